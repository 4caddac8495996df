// xl/worksheets/_rels/sheet%d.xml.rels: a worksheet's relationships, with the
// ids the plan gave them (the worksheet part refers to the same ids).
#include "writer/package_parts.hpp"

namespace tova::writer {
namespace {

// The address is escaped, unlike the targets given to write_relationship. TargetMode External
// marks it as lying outside the package.
void write_hyperlink_relationship(XmlOut& out, int32_t id, std::string_view address) {
    out.raw("<Relationship Id=\"rId").number(id).raw("\" Type=\"").raw(kOfficeRelationship).raw("hyperlink\" Target=\"");
    out.escaped(address, enc::XML_ESCAPE).raw("\" TargetMode=\"External\"/>");
}

// Its comments, the VML drawing of its notes and controls, its tables and its controls' properties.
void write_annotation_relationships(XmlOut& out, const Plan& plan, size_t position) {
    // Both vectors are indexed by sheet position, and number_annotations fills them in the same
    // order.
    const SheetRelationships& ids = plan.sheets[position].relationships;
    const AnnotationNumbering::SheetObjects& objects = plan.annotations.sheets[position];
    // An id of 0 means the sheet has no such part. Part numbers count over the whole book, so the
    // second sheet with comments points at comments2.xml.
    if (ids.comments_id > 0)
        write_relationship(out, ids.comments_id, kOfficeRelationship, "comments",
                           "../comments" + std::to_string(objects.comments_part) + ".xml");
    if (ids.vml_id > 0)
        write_relationship(out, ids.vml_id, kOfficeRelationship, "vmlDrawing",
                           "../drawings/vmlDrawing" + std::to_string(objects.vml_part) + ".vml");
    // table_ids[i] was given to objects.tables[i], so one index reads both.
    for (size_t i = 0; i < objects.tables.size(); ++i)
        write_relationship(out, ids.table_ids[i], kOfficeRelationship, "table",
                           "../tables/table" + std::to_string(plan.annotations.table_numbers[objects.tables[i]]) + ".xml");
    for (size_t i = 0; i < objects.controls.size(); ++i)
        write_relationship(out, ids.control_ids[i], kOfficeRelationship, "ctrlProp",
                           "../ctrlProps/ctrlProp" + std::to_string(plan.annotations.control_numbers[objects.controls[i]]) +
                               ".xml");
}

}  // namespace

// Entries are written in a fixed order: hyperlinks, printer settings, background image, drawing,
// then annotations. The ids are the ones the plan gave, and the worksheet part refers to them too.
void write_sheet_rels_part(XmlOut& out, const model::Workbook& book, const Plan& plan, size_t position) {
    const SheetPlan& sheet = plan.sheets[position];
    const SheetRelationships& ids = sheet.relationships;
    const std::vector<model::Hyperlink>& links = book.sheets[sheet.index].hyperlinks;
    out.raw(kXmlDeclaration);
    write_relationships_open(out);
    // hyperlink_ids is indexed like the sheet's hyperlinks, and a link given id 0 gets no
    // relationship.
    for (size_t i = 0; i < links.size(); ++i)
        if (ids.hyperlink_ids[i] != 0) write_hyperlink_relationship(out, ids.hyperlink_ids[i], links[i].address);
    // Every sheet gets a printer settings relationship, named by its position from 1, so position
    // 0 gives printerSettings1.bin.
    const std::string printer_settings = "../printerSettings/printerSettings" + std::to_string(position + 1) + ".bin";
    write_relationship(out, ids.printer_settings_id, kOfficeRelationship, "printerSettings", printer_settings);
    if (ids.background_id > 0) {
        // backgrounds is indexed by sheet position and gives a drawing index. The part name comes
        // from that drawing's image type and its planned media number.
        const int32_t background = plan.drawings.backgrounds[position];
        write_relationship(out, ids.background_id, kOfficeRelationship, "image",
                           "../" + media_part_name(book.drawings[background].image_type, plan.drawings.media[background]));
    }
    if (ids.drawing_id > 0)
        write_relationship(out, ids.drawing_id, kOfficeRelationship, "drawing",
                           "../drawings/drawing" + std::to_string(plan.drawings.sheet_drawings[position]) + ".xml");
    write_annotation_relationships(out, plan, position);
    out.raw("</Relationships>");
}

}  // namespace tova::writer
