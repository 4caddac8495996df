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

// The font a text's phonetic reading is shown in, which a template's styles,
// or a book's read from a file, need not have.
constexpr size_t kPhoneticFont = 1;

bool names_phonetic_font(const model::Workbook& book, const Plan& plan) {
    return !plan.settings.template_mode && book.styles.fonts.records().size() > kPhoneticFont;
}

void write_si(XmlOut& out, std::string_view text, bool phonetic) {
    out.raw(needs_preserve(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>");
    out.escaped(text, enc::XML_ESCAPE_KEEP_NL);
    out.raw(phonetic ? "</t><phoneticPr fontId=\"1\"/></si>" : "</t></si>");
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
    if (int rc = write_string_items(out, book, plan, 0, log)) return rc;
    out.raw("</sst>");
    return 0;
}

int write_string_items(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t first_place, XLS_LOG& log) {
    const StringPlaces& places = plan.strings;
    int32_t next = first_place;
    const bool phonetic = names_phonetic_font(book, plan);
    return for_each_string(book.strings, plan.settings.strings_streamed, log, [&](int32_t i, std::string_view text) {
        if (places.written(i) != next) return;
        write_si(out, text, phonetic);
        ++next;
    });
}

}  // namespace tova::writer
