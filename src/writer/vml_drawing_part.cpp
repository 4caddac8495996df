// xl/drawings/vmlDrawing%d.vml: the shapes the application shows a sheet's
// notes and form controls by. Each shape's id is the number the worksheet's
// control element and the drawing's idmap refer to.
#include "writer/annotation_parts.hpp"
#include "writer/style_codes.hpp"

namespace tova::writer {
namespace {

// Converts pixels to points at 0.75 points per pixel and appends the unit, so 64 pixels is written
// as 48pt.
void write_points(XmlOut& out, int64_t pixels) { out.real(static_cast<double>(pixels) * 0.75).raw("pt"); }

// Opens the root <xml> element, which write_vml_drawing_part closes. The idmap's data lists one
// number per shape block, starting at first_shape_block and separated by commas. For example,
// first_shape_block 3 with two blocks gives "3,4". With no blocks the data is empty.
void write_shape_layout(XmlOut& out, const AnnotationNumbering::SheetObjects& objects) {
    out.raw("<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
            "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"");
    for (int32_t block = 0; block < objects.shape_blocks; ++block) {
        if (block > 0) out.raw(',');
        out.number(objects.first_shape_block + block);
    }
    out.raw("\"/></o:shapelayout>");
}

// A note beside its cell, shown when the pointer rests on the cell.
void write_note(XmlOut& out, const model::Comment& comment, int32_t shape_id, size_t z_index) {
    // The anchor starts one row above the note's cell. For row 0 it is clamped to 0, so the first
    // row never gives -1.
    const int32_t top = comment.row == 0 ? 0 : comment.row - 1;
    // The id continues the _x0000_s numbering, and the type points to the _x0000_t202 shapetype
    // that write_vml_drawing_part writes before the first note. The margins are the same for every
    // note. Where the note sits comes from the anchor below.
    out.raw("<v:shape id=\"_x0000_s").number(shape_id).raw("\" type=\"#_x0000_t202\" style='position:absolute; "
            "margin-left:173.25pt;margin-top:19.5pt;width:156pt;height:90.75pt;z-index:").number(static_cast<int64_t>(z_index));
    out.raw("; visibility:hidden' fillcolor=\"#ffffe1\" o:insetmode=\"auto\"><v:fill color2=\"#ffffe1\"/>"
            "<v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/>"
            "<v:textbox style='mso-direction-alt:auto'><div style='text-align:left'></div></v:textbox>"
            "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>");
    // The anchor gives from-column, its offset, from-row and its offset, then the same four for
    // the far corner. A note on row 5, column 2 gives "3, 15, 4, 10, 5, 15, 8, 4". A note on row
    // 0, column 0 gives "1, 15, 0, 2, 3, 15, 3, 16".
    out.number(int64_t{comment.column} + 1).raw(", 15, ").number(top).raw(comment.row == 0 ? ", 2, " : ", 10, ");
    out.number(int64_t{comment.column} + 3).raw(", 15, ").number(int64_t{top} + (comment.row == 0 ? 3 : 4));
    out.raw(comment.row == 0 ? ", 16" : ", 4").raw("</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>");
    // Row and Column are written as the model stores them, without the +1 that the anchor adds to
    // the column.
    out.number(comment.row).raw("</x:Row><x:Column>").number(comment.column).raw("</x:Column></x:ClientData></v:shape>");
}

// The position comes from control_anchor in pixels and is written in points. The anchor's eight
// numbers are written in ControlAnchor's order: first column, left, first row, top, last column,
// right, last row, bottom. The kind decides whether a text label is written and supplies the
// ObjectType and the extra ClientData markup.
void write_control(XmlOut& out, const model::Control& control, const ControlKind& kind, const model::Sheet& sheet,
                   int32_t shape_id, size_t z_index) {
    const ControlAnchor at = control_anchor(sheet, control);
    out.raw("<v:shape id=\"_x0000_s").number(shape_id).raw("\" type=\"#_x0000_t201\" style='position:absolute;margin-left:");
    write_points(out, at.x);
    out.raw(";margin-top:");
    write_points(out, at.y);
    out.raw(";width:");
    // Width and height are at least one pixel, so a zero or negative size gives 0.75pt.
    write_points(out, std::max(control.width, 1));
    out.raw(";height:");
    write_points(out, std::max(control.height, 1));
    // Rotation is written only when it is nonzero.
    if (control.rotation != 0) out.raw(";rotation:").number(control.rotation);
    out.raw(";z-index:").number(static_cast<int64_t>(z_index)).raw(";mso-wrap-style:tight' filled=\"f\" fillcolor=\"window [65]\" "
            "stroked=\"f\" strokecolor=\"windowText [64]\" o:insetmode=\"auto\"><v:path shadowok=\"t\" strokeok=\"t\" "
            "fillok=\"t\"/><o:lock v:ext=\"edit\" rotation=\"t\"/>");
    if (kind.labelled) {
        out.raw("<v:textbox style='mso-direction-alt:auto' o:singleclick=\"f\"><div style='text-align:left'><font face=\"");
        out.raw(font_name(model::kDefaultFontCode)).raw("\" size=\"180\" color=\"auto\">");
        // The label is free text and is escaped. Only kinds marked labelled carry it.
        out.escaped(control.text, enc::XML_ESCAPE).raw("</font></div></v:textbox>");
    }
    out.raw("<x:ClientData ObjectType=\"").raw(kind.shape_type).raw("\"><x:Anchor>");
    out.number(at.first_column).raw(", ").number(at.left).raw(", ").number(at.first_row).raw(", ").number(at.top);
    out.raw(", ").number(at.last_column).raw(", ").number(at.right).raw(", ").number(at.last_row).raw(", ").number(at.bottom);
    out.raw("</x:Anchor><x:AutoFill>False</x:AutoFill><x:AutoLine>False</x:AutoLine>").raw(kind.shape_data);
    // Checked is written only for a checked control, and NoThreeD only when three_d is off.
    if (control.checked) out.raw("<x:Checked>1</x:Checked>");
    if (!control.three_d) out.raw("<x:NoThreeD/>");
    out.raw("</x:ClientData></v:shape>");
}

}  // namespace

// Notes come first, then controls, and one counter runs across both. Notes take shape_id(0) to
// shape_id(n-1) and controls continue from shape_id(n). write_controls depends on this order when
// it offsets by comments.size(). z-index is the counter plus one, so two notes and one control get
// 1, 2 and 3.
void write_vml_drawing_part(XmlOut& out, const model::Workbook& book, const Plan& plan, size_t position) {
    const AnnotationNumbering::SheetObjects& objects = plan.annotations.sheets[position];
    write_shape_layout(out, objects);
    size_t shape = 0;
    // Each shapetype is written only when at least one shape uses it.
    if (!objects.comments.empty())
        out.raw("<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
                "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/>"
                "<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>");
    for (int32_t comment : objects.comments) {
        write_note(out, book.comments[comment], objects.shape_id(shape), shape + 1);
        ++shape;
    }
    if (!objects.controls.empty())
        out.raw("<v:shapetype id=\"_x0000_t201\" coordsize=\"21600,21600\" o:spt=\"201\" "
                "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path shadowok=\"f\" "
                "o:extrusionok=\"f\" strokeok=\"f\" fillok=\"f\" o:connecttype=\"rect\"/>"
                "<o:lock v:ext=\"edit\" shapetype=\"t\"/></v:shapetype>");
    // The position is the sheet's place in package order. plan.sheets maps it to the sheet's index
    // in the book.
    const model::Sheet& sheet = book.sheets[plan.sheets[position].index];
    for (int32_t index : objects.controls) {
        const model::Control& control = book.controls[index];
        write_control(out, control, *control_kind(control.kind), sheet, objects.shape_id(shape), shape + 1);
        ++shape;
    }
    out.raw("</xml>");
}

}  // namespace tova::writer
