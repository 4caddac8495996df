// xl/_rels/workbook.xml.rels: the worksheets (sheet i is rId i), then the
// shared strings, styles and theme.
#include "writer/package_parts.hpp"

namespace tova::writer {

// Sheet i gets rId i, matching the r:id that the workbook's sheet list gives it. The sheets are
// listed from the highest id down. Theme, styles and shared strings then take n+1, n+2 and n+3,
// written in reverse. With two sheets that gives rId2, rId1, then sharedStrings rId5, styles rId4,
// theme rId3.
void write_workbook_rels_part(XmlOut& out, const model::Workbook&, const Plan& plan) {
    const int32_t sheets = static_cast<int32_t>(plan.sheets.size());
    out.raw(kXmlDeclaration);
    write_relationships_open(out);
    std::string target;
    for (int32_t i = sheets; i >= 1; --i) {
        target.assign("worksheets/sheet").append(std::to_string(i)).append(".xml");
        write_relationship(out, i, kOfficeRelationship, "worksheet", target);
    }
    write_relationship(out, sheets + 3, kOfficeRelationship, "sharedStrings", "sharedStrings.xml");
    write_relationship(out, sheets + 2, kOfficeRelationship, "styles", "styles.xml");
    write_relationship(out, sheets + 1, kOfficeRelationship, "theme", "theme/theme1.xml");
    out.raw("</Relationships>");
}

}  // namespace tova::writer
