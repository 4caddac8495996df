// xl/drawings/drawing%d.xml: the pictures and autoshapes of a sheet, each in
// an anchor element; and its relationships part, xl/drawings/_rels/drawing%d.xml.rels.
#include "writer/drawing_part.hpp"

#include <cmath>

#include "model/sheet.hpp"
#include "writer/package_parts.hpp"

namespace tova::writer {
namespace {

// A picture's offset in EMU, and the same offset as its anchor cell measures it.
int64_t picture_offset(double offset) { return static_cast<int64_t>(std::trunc(offset * model::kPictureOffsetEmu)); }
int64_t picture_cell_offset(double offset) {
    // The offset is converted to EMU and truncated first, then divided by
    // model::kPictureCellOffsetDivisor and truncated again, so the cell offset comes from the
    // already truncated EMU value.
    return static_cast<int64_t>(std::trunc(static_cast<double>(picture_offset(offset)) / model::kPictureCellOffsetDivisor));
}

void write_hyperlink_click(XmlOut& out, int32_t relationship) {
    // The root wsDr declares only the xdr and a prefixes, so r is declared on this element itself;
    // the blip and chart elements do the same.
    out.raw("<a:hlinkClick r:id=\"rId").number(relationship).raw("\" xmlns:r=\"").raw(kRelationshipsNamespace).raw("\"/>");
}

void write_picture_name(XmlOut& out, const DrawnObject& drawn) {
    out.raw("<xdr:cNvPr id=\"").number(drawn.id).raw("\" name=\"Picture ").number(drawn.id - 1).raw('"');
    // A hyperlink_id of 0 means no link, so cNvPr closes empty. Otherwise it wraps an a:hlinkClick
    // pointing at rId<hyperlink_id>. Names count from one below the id, so id 3 gives "Picture 2".
    if (drawn.hyperlink_id == 0) {
        out.raw("/>");
        return;
    }
    out.raw('>');
    write_hyperlink_click(out, drawn.hyperlink_id);
    out.raw("</xdr:cNvPr>");
}

void write_picture_anchor(XmlOut& out, const model::DrawingObject& picture, const DrawnObject& drawn) {
    // If picture_extent gives no value, the extent falls back to 1 EMU. The same cx and cy pair
    // goes into both xdr:ext and a:xfrm below.
    const int64_t cx = model::picture_extent(picture.width, picture.scale).value_or(1);
    const int64_t cy = model::picture_extent(picture.height, picture.scale).value_or(1);
    out.raw("<xdr:oneCellAnchor>");
    // write_anchor_cell takes the row offset before the column offset, which is why offset_y is
    // passed first.
    write_anchor_cell(out, "from", picture.row, picture.column, picture_cell_offset(picture.offset_y),
                      picture_cell_offset(picture.offset_x));
    out.raw("<xdr:ext cx=\"").number(cx).raw("\" cy=\"").number(cy).raw("\"/>");
    out.raw("<xdr:pic><xdr:nvPicPr>");
    write_picture_name(out, drawn);
    out.raw("<xdr:cNvPicPr preferRelativeResize=\"0\"><a:picLocks/></xdr:cNvPicPr></xdr:nvPicPr>");
    // r:embed names the image relationship that write_drawing_rels_part writes under the same
    // target_id.
    out.raw("<xdr:blipFill><a:blip xmlns:r=\"").raw(kRelationshipsNamespace).raw("\" r:embed=\"rId").number(drawn.target_id);
    out.raw("\" cstate=\"print\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>");
    // The transform carries the offset as plain EMU, not the cell-relative value used in the
    // anchor.
    out.raw("<xdr:spPr><a:xfrm><a:off x=\"").number(picture_offset(picture.offset_x)).raw("\" y=\"");
    out.number(picture_offset(picture.offset_y)).raw("\"/><a:ext cx=\"").number(cx).raw("\" cy=\"").number(cy);
    out.raw("\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>");
}

// Charts span the cells of their location.
void write_chart_anchor(XmlOut& out, const model::DrawingObject& chart, const DrawnObject& drawn) {
    out.raw("<xdr:twoCellAnchor>");
    write_anchor_cell(out, "from", chart.row, chart.column, 0, 0);
    write_anchor_cell(out, "to", chart.to_row, chart.to_column, 0, 0);
    out.raw("<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"").number(drawn.id);
    out.raw("\" name=\"Chart ").number(drawn.id - 1).raw("\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr>");
    // The frame's own offset and extent are zero, so the chart's place and size come only from its
    // from and to cells.
    out.raw("<xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic>");
    out.raw("<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart r:id=\"rId");
    out.number(drawn.target_id).raw("\" xmlns:r=\"").raw(kRelationshipsNamespace);
    out.raw("\" xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"/></a:graphicData></a:graphic>");
    out.raw("</xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>");
}

const std::vector<DrawnObject>& drawing_objects(const Plan& plan, int32_t number) {
    // Drawing numbers start at 1, so drawing 1 reads plan.drawings.drawings[0]; number must be at
    // least 1 and within the plan.
    return plan.drawings.drawings[static_cast<size_t>(number) - 1];
}

}  // namespace

void write_anchor_cell(XmlOut& out, std::string_view element, int32_t row, int32_t column, int64_t row_offset,
                       int64_t column_offset) {
    // The children are written as col, colOff, row, rowOff, the sequence the schema fixes for
    // xdr:from and xdr:to.
    out.raw("<xdr:").raw(element).raw("><xdr:col>").number(column).raw("</xdr:col><xdr:colOff>").number(column_offset);
    out.raw("</xdr:colOff><xdr:row>").number(row).raw("</xdr:row><xdr:rowOff>").number(row_offset);
    out.raw("</xdr:rowOff></xdr:").raw(element).raw('>');
}

void write_drawing_part(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t number) {
    out.raw(kXmlDeclaration);
    out.raw("<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">");
    // Effects are left out for the application's 2003 version (target version 11).
    const bool with_effects = plan.settings.target_version != 11;
    // Objects are written in the plan's order for this drawing, and drawn.object indexes
    // book.drawings.
    for (const DrawnObject& drawn : drawing_objects(plan, number)) {
        const model::DrawingObject& object = book.drawings[drawn.object];
        switch (object.kind) {
            case model::kDrawPicture: write_picture_anchor(out, object, drawn); break;
            case model::kDrawChart: write_chart_anchor(out, object, drawn); break;
            // Every kind other than a picture or a chart goes to the shape writer, and only shapes
            // receive with_effects.
            default: write_shape_anchor(out, object, drawn, with_effects); break;
        }
    }
    out.raw("</xdr:wsDr>");
}

void write_drawing_rels_part(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t number) {
    out.raw(kXmlDeclaration);
    write_relationships_open(out);
    for (const DrawnObject& drawn : drawing_objects(plan, number)) {
        const model::DrawingObject& object = book.drawings[drawn.object];
        // Each linked object gets its own external hyperlink relationship, whose id matches the
        // hlinkClick in the drawing part. The address is found through the object's sheet and
        // hyperlink index, and is XML-escaped.
        if (drawn.hyperlink_id > 0) {
            const std::string& address = book.sheets[object.sheet].hyperlinks[object.hyperlink].address;
            out.raw("<Relationship Id=\"rId").number(drawn.hyperlink_id).raw("\" Type=\"").raw(kOfficeRelationship);
            out.raw("hyperlink\" Target=\"").escaped(address, enc::XML_ESCAPE).raw("\" TargetMode=\"External\"/>");
        }
        // A target_id of 0 means the object has no chart or image relationship, so nothing more is
        // written for it.
        if (drawn.target_id == 0) continue;
        // Chart and media numbers come from the plan and are keyed by object index; a chart
        // numbered 4, for example, targets ../charts/chart4.xml.
        if (object.kind == model::kDrawChart)
            write_relationship(out, drawn.target_id, kOfficeRelationship, "chart",
                               "../charts/chart" + std::to_string(plan.drawings.charts[drawn.object]) + ".xml");
        else
            write_relationship(out, drawn.target_id, kOfficeRelationship, "image",
                               "../" + media_part_name(object.image_type, plan.drawings.media[drawn.object]));
    }
    out.raw("</Relationships>");
}

}  // namespace tova::writer
