#include "writer/shared_strings_part.hpp"

#include "writer/string_table.hpp"

namespace tova::writer {
namespace {

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Readers drop white space at the ends of a text unless told to keep it.
bool needs_preserve(std::string_view text) {
    if (text.empty()) return false;
    return text.find(' ') != std::string_view::npos || is_xml_space(text.front()) || is_xml_space(text.back());
}

void write_si(XmlOut& out, std::string_view text) {
    out.raw(needs_preserve(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>");
    out.escaped(text, enc::XML_ESCAPE_KEEP_NL);
    out.raw("</t><phoneticPr fontId=\"1\"/></si>");
}

}  // namespace

int write_shared_strings_part(XmlOut& out, const model::Workbook& book, const Plan& plan, XLS_LOG& log) {
    const StringPlaces& places = plan.strings;
    out.raw(kXmlDeclaration);
    out.raw("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"")
        .number(book.strings.references())
        .raw("\" uniqueCount=\"")
        .number(places.unique)
        .raw("\">");
    int32_t next = 0;
    int rc = for_each_string(book.strings, plan.settings.strings_streamed, log, [&](int32_t i, std::string_view text) {
        if (places.written(i) != next) return;
        write_si(out, text);
        ++next;
    });
    if (rc != 0) return rc;
    out.raw("</sst>");
    return 0;
}

}  // namespace tova::writer
