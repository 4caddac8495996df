// xl/comments%d.xml: a sheet's notes, each the author's name in bold and the
// text after it, in the note's font.
#include "writer/annotation_parts.hpp"
#include "writer/style_codes.hpp"

namespace tova::writer {
namespace {

void write_run_properties(XmlOut& out, const model::Comment& comment, bool bold) {
    // A comment whose code is kOwnFontName carries its own font name; otherwise the name is looked
    // up from the code.
    const std::string_view font = comment.font_code == model::kOwnFontName ? std::string_view(comment.font_name)
                                                                            : font_name(comment.font_code);
    out.raw("<rPr>");
    if (bold) out.raw("<b/>");
    out.raw("<sz val=\"").real(comment.font_size).raw("\"/><color indexed=\"81\"/><rFont val=\"");
    out.escaped(font, enc::XML_ESCAPE).raw("\"/><family val=\"3\"/><charset val=\"128\"/></rPr>");
}

void write_comment(XmlOut& out, const model::Comment& comment, std::string_view author) {
    // authorId is always 0, matching the single author written in write_comments_part.
    out.raw("<comment ref=\"").cell_ref(comment.row, comment.column).raw("\" authorId=\"0\"><text>");
    // With an empty author, no bold run and no line break are written, and the note is its text
    // alone.
    if (!author.empty()) {
        out.raw("<r>");
        write_run_properties(out, comment, true);
        out.raw("<t>").escaped(author, enc::XML_ESCAPE).raw(":</t></r>");
    }
    out.raw("<r>");
    write_run_properties(out, comment, false);
    out.raw("<t xml:space=\"preserve\">");
    // The line break sits at the start of the text run, putting the note's text below the author
    // line.
    if (!author.empty()) out.raw("\r\n");
    out.escaped(comment.text, enc::XML_ESCAPE_KEEP_NL).raw("</t></r></text></comment>");
}

}  // namespace

void write_comments_part(XmlOut& out, const model::Workbook& book, const Plan& plan, size_t position) {
    const std::string& author = plan.settings.creator;
    out.raw(kXmlDeclaration).raw("<comments xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    out.raw("<authors><author>").escaped(author, enc::XML_ESCAPE).raw("</author></authors><commentList>");
    // plan.annotations lists, for each sheet position, the indices into book.comments of that
    // sheet's notes, which are written in that order.
    for (int32_t comment : plan.annotations.sheets[position].comments) write_comment(out, book.comments[comment], author);
    out.raw("</commentList></comments>");
}

}  // namespace tova::writer
