// _rels/.rels: the package's own relationships, to the workbook and the
// document properties.
#include "writer/package_parts.hpp"

namespace tova::writer {

// Writes the package's own relationships part, with ids from highest to lowest. The workbook is
// rId1, the core properties rId2 and the application properties rId3. A listed thumbnail takes
// rId4. Custom properties take rId5 when there is a thumbnail and rId4 when there is none, so the
// ids always run on without a gap.
void write_package_rels_part(XmlOut& out, const model::Workbook&, const Plan& plan) {
    const PackageListing& listing = plan.listing;
    out.raw(kXmlDeclaration);
    write_relationships_open(out);
    if (listing.custom_properties)
        write_relationship(out, listing.thumbnail ? 5 : 4, kOfficeRelationship, "custom-properties", "docProps/custom.xml");
    if (listing.thumbnail)
        write_relationship(out, 4, kPackageRelationship, "metadata/thumbnail", "docProps/thumbnail.jpeg");
    write_relationship(out, 3, kOfficeRelationship, "extended-properties", "docProps/app.xml");
    write_relationship(out, 2, kPackageRelationship, "metadata/core-properties", "docProps/core.xml");
    write_relationship(out, 1, kOfficeRelationship, "officeDocument", "xl/workbook.xml");
    out.raw("</Relationships>");
}

}  // namespace tova::writer
