// What a worksheet says of its form controls, tables and sparklines, after
// its drawings.
#include "writer/annotation_parts.hpp"
#include "writer/sheet_reference.hpp"
#include "writer/style_codes.hpp"
#include "writer/worksheet_part.hpp"

namespace tova::writer {
namespace {

// This is the markup-compatibility namespace that the AlternateContent wrapper declares for mc.
constexpr std::string_view kMarkupCompatibility = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// Readers that know the 2010 controls take the choice; others pass over it.
void open_x14_choice(XmlOut& out) {
    out.raw("<mc:AlternateContent xmlns:mc=\"").raw(kMarkupCompatibility).raw("\"><mc:Choice Requires=\"x14\">");
}
void close_x14_choice(XmlOut& out) { out.raw("</mc:Choice></mc:AlternateContent>"); }

// The control's position and look are its VML shape's; its element ties the
// shape to its properties part. (The application's own anchor markers stand
// in its main namespace where the schema has the drawing's.)
void write_control(XmlOut& out, int32_t shape_id, int32_t relationship) {
    // Each control gets its own Choice wrapper, nested inside the one write_controls opens around
    // the whole <controls> list.
    open_x14_choice(out);
    out.raw("<control shapeId=\"").number(shape_id).raw("\" r:id=\"rId").number(relationship).raw("\"/>");
    close_x14_choice(out);
}

// The colours in the order the group's elements take them.
struct SparklineColorElement {
    model::SparklineColor color;
    std::string_view element;
};
// Each colour is written as rgb with an FF alpha byte in front of its hex value.
constexpr SparklineColorElement kSparklineColors[] = {
    {model::kSparkSeriesColor, "colorSeries"}, {model::kSparkNegativeColor, "colorNegative"},
    {model::kSparkAxisColor, "colorAxis"},     {model::kSparkMarkersColor, "colorMarkers"},
    {model::kSparkFirstColor, "colorFirst"},   {model::kSparkLastColor, "colorLast"},
    {model::kSparkHighColor, "colorHigh"},     {model::kSparkLowColor, "colorLow"},
};

struct SparklinePointAttribute {
    model::SparklinePoint point;
    std::string_view attribute;
};
// Each attribute already carries its leading space. They are appended in table order, one for each
// bit set in group.points.
constexpr SparklinePointAttribute kSparklinePoints[] = {
    {model::kSparkMarkers, " markers=\"1\""}, {model::kSparkHigh, " high=\"1\""},
    {model::kSparkLow, " low=\"1\""},         {model::kSparkFirst, " first=\"1\""},
    {model::kSparkLast, " last=\"1\""},       {model::kSparkNegative, " negative=\"1\""},
};

void write_sparkline_group(XmlOut& out, const model::SparklineGroup& group) {
    out.raw("<x14:sparklineGroup ");
    // Column groups and win/loss groups (written as "stacked") name their type. Any other kind
    // writes no type attribute and keeps the schema's default.
    if (group.kind == model::kSparkColumn) out.raw("type=\"column\" ");
    if (group.kind == model::kSparkWinLoss) out.raw("type=\"stacked\" ");
    out.raw("displayEmptyCellsAs=\"gap\"");
    for (const SparklinePointAttribute& p : kSparklinePoints)
        if (group.points & p.point) out.raw(p.attribute);
    out.raw('>');
    for (const SparklineColorElement& c : kSparklineColors)
        out.raw("<x14:").raw(c.element).raw(" rgb=\"FF").raw(color_hex(group.colors[c.color])).raw("\"/>");
    out.raw("<x14:sparklines>");
    for (const model::Sparkline& line : group.sparklines) {
        // This builds the data reference: the quoted sheet name, "!", and the first cell with its
        // zero-based row plus one. The ":" and the last cell are added only when the range covers
        // more than one cell. So first_row 2 to last_row 11 in one column ends in rows 3 and 12.
        std::string data = quoted_sheet_name(line.data_sheet) + '!';
        append_column_letters(data, line.data.first_column);
        data += std::to_string(int64_t{line.data.first_row} + 1);
        if (line.data.first_row != line.data.last_row || line.data.first_column != line.data.last_column) {
            data += ':';
            append_column_letters(data, line.data.last_column);
            data += std::to_string(int64_t{line.data.last_row} + 1);
        }
        out.raw("<x14:sparkline><xm:f>").escaped(data, enc::XML_ESCAPE).raw("</xm:f><xm:sqref>");
        // The sqref is the cell the sparkline is drawn in.
        out.cell_ref(line.row, line.column).raw("</xm:sqref></x14:sparkline>");
    }
    out.raw("</x14:sparklines></x14:sparklineGroup>");
}

}  // namespace

// Nothing is written for a sheet without controls. The shape ids skip past the notes' ids because
// the VML part numbers notes first. The relationship ids are taken by position from control_ids,
// in the same order as objects.controls.
void write_controls(XmlOut& out, const Plan& plan, size_t position) {
    const AnnotationNumbering::SheetObjects& objects = plan.annotations.sheets[position];
    if (objects.controls.empty()) return;
    const SheetPlan& sheet = plan.sheets[position];
    open_x14_choice(out);
    out.raw("<controls>");
    for (size_t i = 0; i < objects.controls.size(); ++i)
        write_control(out, objects.shape_id(objects.comments.size() + i), sheet.relationships.control_ids[i]);
    out.raw("</controls>");
    close_x14_choice(out);
}

void write_table_parts(XmlOut& out, const SheetRelationships& rels) {
    if (rels.table_ids.empty()) return;
    // The count is the number of table relationship ids, and one tablePart follows for each.
    out.raw("<tableParts count=\"").number(static_cast<int64_t>(rels.table_ids.size())).raw("\">");
    for (int32_t id : rels.table_ids) out.raw("<tablePart r:id=\"rId").number(id).raw("\"/>");
    out.raw("</tableParts>");
}

// Every group in the book is scanned, and only those whose sheet equals sheet_index are kept. The
// extLst wrapper opens at the first match and closes only if one was written, so a sheet without
// sparklines gets no extension at all.
void write_sparkline_groups(XmlOut& out, const model::Workbook& book, int32_t sheet_index) {
    bool any = false;
    for (const model::SparklineGroup& group : book.sparklines) {
        if (group.sheet != sheet_index) continue;
        if (!any)
            out.raw("<extLst><ext uri=\"{05C60535-1F16-4fd2-B633-F4F36F0B64E0}\" "
                    "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">"
                    "<x14:sparklineGroups xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">");
        any = true;
        write_sparkline_group(out, group);
    }
    if (any) out.raw("</x14:sparklineGroups></ext></extLst>");
}

}  // namespace tova::writer
