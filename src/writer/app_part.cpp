// docProps/app.xml: the extended document properties, with the parts of the
// book the application lists: its worksheets and their print titles.
#include <algorithm>

#include "writer/package_parts.hpp"
#include "writer/sheet_reference.hpp"

namespace tova::writer {
namespace {

// Counts the plan's sheets that carry print titles. Each one adds a heading and an entry in the
// titles of parts, so both vector sizes must be built from this same count.
int32_t titled_sheets(const Plan& plan) {
    return static_cast<int32_t>(
        std::count_if(plan.sheets.begin(), plan.sheets.end(), [](const SheetPlan& s) { return !s.print_titles.empty(); }));
}

// Writes one heading pair as two variants, the heading text and then its count. The pair takes two
// slots in the vector, which is why the size written by write_heading_pairs counts variants and
// not pairs.
void write_heading_pair(XmlOut& out, std::string_view heading, int32_t count) {
    out.raw("<vt:variant><vt:lpstr>").raw(heading).raw("</vt:lpstr></vt:variant>");
    out.raw("<vt:variant><vt:i4>").number(count).raw("</vt:i4></vt:variant>");
}

void write_heading_pairs(XmlOut& out, int32_t sheets, int32_t titled) {
    // The size is 2 for the worksheet heading alone, or 4 when the second heading follows. For
    // example, titled 0 writes size 2 and titled 3 writes size 4.
    out.raw("<HeadingPairs><vt:vector size=\"").number(titled > 0 ? 4 : 2).raw("\" baseType=\"variant\">");
    write_heading_pair(out, "ワークシート", sheets);
    if (titled > 0) write_heading_pair(out, "名前付き一覧", titled);
    out.raw("</vt:vector></HeadingPairs>");
}

// The sheets by their generic names, then each print titles name.
void write_titles_of_parts(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t titled) {
    const int32_t sheets = static_cast<int32_t>(plan.sheets.size());
    // The size must equal the entries written below: one per sheet plus one per titled sheet. For
    // example, 3 sheets with 1 titled gives size 4.
    out.raw("<TitlesOfParts><vt:vector size=\"").number(sheets + titled).raw("\" baseType=\"lpstr\">");
    // Sheets are listed by position as Sheet1, Sheet2 and so on, numbered from 1, not by the
    // book's own names.
    for (int32_t i = 1; i <= sheets; ++i) out.raw("<vt:lpstr>Sheet").number(i).raw("</vt:lpstr>");
    for (const SheetPlan& sheet : plan.sheets) {
        if (sheet.print_titles.empty()) continue;
        // Print titles entries use the sheet's real name, quoted as a reference needs and then XML
        // escaped. They follow plan.sheets order and skip the same sheets that titled_sheets
        // skips.
        out.raw("<vt:lpstr>").escaped(quoted_sheet_name(book.sheets[sheet.index].name), enc::XML_ESCAPE);
        out.raw("!Print_Titles</vt:lpstr>");
    }
    out.raw("</vt:vector></TitlesOfParts>");
}

}  // namespace

void write_app_part(XmlOut& out, const model::Workbook& book, const Plan& plan) {
    const SaveSettings& settings = plan.settings;
    const int32_t titled = titled_sheets(plan);
    out.raw(kXmlDeclaration)
        .raw("<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\" "
             "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">");
    out.raw("<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity><ScaleCrop>false</ScaleCrop>");
    write_heading_pairs(out, static_cast<int32_t>(plan.sheets.size()), titled);
    write_titles_of_parts(out, book, plan, titled);
    // Manager is written only when set, while Company is written even when it is empty.
    if (!settings.manager.empty()) out.text_element("Manager", settings.manager);
    out.text_element("Company", settings.company);
    out.raw("<LinksUpToDate>false</LinksUpToDate><SharedDoc>false</SharedDoc><HyperlinksChanged>false</HyperlinksChanged>");
    // Only a target_version of 30 gives 14.0000; any other value gives 12.0000.
    out.raw(settings.target_version == 30 ? "<AppVersion>14.0000</AppVersion>" : "<AppVersion>12.0000</AppVersion>");
    out.raw("</Properties>");
}

}  // namespace tova::writer
