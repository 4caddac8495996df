// An autoshape of a drawing part: its anchor, then xdr:sp with the preset
// geometry, fill, line, effects, theme style and text, in the schema's order.
#include <algorithm>
#include <cmath>
#include <string>

#include "model/drawing_tokens.hpp"
#include "writer/drawing_effects.hpp"
#include "writer/drawing_part.hpp"
#include "writer/style_codes.hpp"

namespace tova::writer {
namespace {

using model::Shape;

// This shape code gets a two-cell anchor in write_shape_anchor; every other code gets a one-cell
// anchor.
constexpr int32_t kStraightConnector = 101;
// Codes 302 and 303 both set txBox, and 303 also writes vertical text in the body.
constexpr int32_t kTextBox = 302;
constexpr int32_t kVerticalTextBox = 303;
// There are 914400 EMU per inch and 72 points per inch, which gives 12700 EMU per point.
constexpr int64_t kEmuPerPoint = 12700;
constexpr int64_t kWidestLine = 20116800;  // the schema's largest line width

int64_t millimetres_emu(double millimetres) {
    // The value is truncated toward zero rather than rounded, for negative offsets as well.
    return static_cast<int64_t>(std::trunc(millimetres * model::kEmuPerMillimetre));
}

// Angles in 60000ths of a degree, within one turn where the schema asks for it.
int64_t angle(double degrees) { return static_cast<int64_t>(std::trunc(degrees * 60000)); }
int64_t positive_angle(double degrees) {
    // fmod keeps the sign of its input, so a negative angle is moved up one turn: -90 gives 270,
    // written as 16200000, and 450 gives 90, written as 5400000.
    const double turned = std::fmod(degrees, 360.0);
    return angle(turned < 0 ? turned + 360 : turned);
}

void write_color(XmlOut& out, const model::ColorRef& color) {
    out.raw("<a:srgbClr val=\"").raw(color_hex(color)).raw("\"/>");
}

void write_color_alpha(XmlOut& out, const model::ColorRef& color, int32_t transparency) {
    out.raw("<a:srgbClr val=\"").raw(color_hex(color)).raw("\"><a:alpha val=\"");
    // Transparency is a percentage turned into alpha in thousandths of a percent: 25 gives 75000,
    // and 0 gives 100000.
    out.number(static_cast<int64_t>(100 - transparency) * 1000).raw("\" /></a:srgbClr>");
}

void write_transform(XmlOut& out, const Shape& s, int64_t x, int64_t y) {
    out.raw("<a:xfrm");
    // A rotation of 0 omits rot; any other value uses angle, which is unbounded, not
    // positive_angle.
    if (s.rotation != 0) out.raw(" rot=\"").number(angle(s.rotation)).raw('"');
    if (s.flips & model::kFlipVertical) out.raw(" flipV=\"1\"");
    if (s.flips & model::kFlipHorizontal) out.raw(" flipH=\"1\"");
    out.raw("><a:off x=\"").number(x).raw("\" y=\"").number(y).raw("\"/><a:ext cx=\"").number(s.cx);
    out.raw("\" cy=\"").number(s.cy).raw("\"/></a:xfrm>");
}

// Callouts point where their two adjustments say.
void write_geometry(XmlOut& out, const Shape& s, std::string_view preset) {
    out.raw("<a:prstGeom prst=\"").raw(preset).raw("\">");
    // Codes 531-534 are treated as callouts. Any other code, or a callout whose two adjustments
    // are both 0, keeps the preset's default guides.
    const bool callout = s.code >= 531 && s.code <= 534;
    if (!callout || (s.adjust_x == 0 && s.adjust_y == 0)) {
        out.raw("<a:avLst/></a:prstGeom>");
        return;
    }
    // Each adjustment is multiplied by 2620 and truncated, so an adjust_x of 10 writes val 26200.
    out.raw("<a:avLst><a:gd name=\"adj1\" fmla=\"val ").number(static_cast<int64_t>(std::trunc(s.adjust_x * 2620)));
    out.raw("\" /><a:gd name=\"adj2\" fmla=\"val ").number(static_cast<int64_t>(std::trunc(s.adjust_y * 2620))).raw("\" />");
    // Only code 532 gets a third guide, fixed at 16667.
    if (s.code == 532) out.raw("<a:gd name=\"adj3\" fmla=\"val 16667\" />");
    out.raw("</a:avLst></a:prstGeom>");
}

void write_gradient_path(XmlOut& out, const Shape& s) {
    // Path codes 1, 2 and 3 write the circle, rect and shape paths. Any other code writes a linear
    // fill at gradient_angle, so -45 becomes ang 18900000, that is 315 degrees.
    switch (s.gradient_path) {
        case 1:
            out.raw("<a:path path=\"circle\"><a:fillToRect l=\"50000\" t=\"50000\" r=\"50000\" b=\"50000\" /></a:path><a:tileRect />");
            break;
        case 2:
            out.raw("<a:path path=\"rect\"><a:fillToRect l=\"100000\" t=\"100000\" /></a:path>"
                    "<a:tileRect r=\"-100000\" b=\"-100000\" />");
            break;
        case 3:
            out.raw("<a:path path=\"shape\"><a:fillToRect l=\"50000\" t=\"50000\" r=\"50000\" b=\"50000\" /></a:path><a:tileRect />");
            break;
        default:
            out.raw("<a:lin ang=\"").number(positive_angle(s.gradient_angle)).raw("\" scaled=\"").number(s.scaled ? 1 : 0);
            out.raw("\" /><a:tileRect />");
    }
}

// A transparency of 100 is the unset value: an opaque fill.
void write_fill(XmlOut& out, const Shape& s) {
    // A gradient runs from fill_color2 at position 0 to fill_color at 100000, and only a solid
    // fill applies transparency. Any fill kind other than solid or gradient writes noFill.
    switch (s.fill_kind) {
        case model::kSolidFill:
            out.raw("<a:solidFill>");
            if (s.transparency == model::kOpaque) write_color(out, s.fill_color);
            else write_color_alpha(out, s.fill_color, s.transparency);
            out.raw("</a:solidFill>");
            return;
        case model::kGradientFill:
            out.raw("<a:gradFill flip=\"none\" rotWithShape=\"").number(s.rotate_with_shape ? 1 : 0).raw("\"><a:gsLst>");
            out.raw("<a:gs pos=\"0\">");
            write_color(out, s.fill_color2);
            out.raw("</a:gs><a:gs pos=\"100000\">");
            write_color(out, s.fill_color);
            out.raw("</a:gs></a:gsLst>");
            write_gradient_path(out, s);
            out.raw("</a:gradFill>");
            return;
        default:
            out.raw("<a:noFill/>");
    }
}

// Code 1 maps to sm and 3 to lg; every other code, 0 and 2 included, maps to med.
std::string_view arrow_size(uint8_t code) { return code == 1 ? "sm" : code == 3 ? "lg" : "med"; }

void write_line_end(XmlOut& out, std::string_view element, uint8_t type, uint8_t width, uint8_t length) {
    out.raw("<a:").raw(element).raw(" w=\"").raw(arrow_size(width)).raw("\" len=\"").raw(arrow_size(length));
    // A type code missing from the arrow-head tokens writes type none.
    out.raw("\" type=\"").raw(model::token_of(model::arrow_heads(), type).value_or("none")).raw("\"/>");
}

void write_line(XmlOut& out, const Shape& s) {
    // The no-line dash code replaces the whole outline with noFill, so width, colour and arrows
    // are not written.
    if (s.line_dash == model::kNoShapeLine) {
        out.raw("<a:ln><a:noFill /></a:ln>");
        return;
    }
    // A width of 0 or less becomes 0.5 pt, which is 6350 EMU. The EMU value is then capped, so
    // 2000 pt (25400000) is written as 20116800.
    const double points = s.line_width > 0 ? s.line_width : 0.5;
    const int64_t width = std::min(static_cast<int64_t>(std::trunc(points * kEmuPerPoint)), kWidestLine);
    out.raw("<a:ln w=\"").number(width).raw("\"><a:solidFill>");
    write_color(out, s.line_color);
    // A dash code with no token falls back to solid.
    out.raw("</a:solidFill><a:prstDash val=\"").raw(model::token_of(model::line_dashes(), s.line_dash).value_or("solid"));
    out.raw("\"/>");
    // If either end has an arrow, both end elements are written, and the plain end keeps its own
    // type token. If neither end has one, both are left out.
    if (s.head_type != model::kNoArrow || s.tail_type != model::kNoArrow) {
        write_line_end(out, "headEnd", s.head_type, s.head_width, s.head_length);
        write_line_end(out, "tailEnd", s.tail_type, s.tail_width, s.tail_length);
    }
    out.raw("</a:ln>");
}

int64_t points_emu(double points) { return static_cast<int64_t>(std::trunc(points * kEmuPerPoint)); }

// The inner shadow takes only blurRad, dist and dir.
void write_shadow(XmlOut& out, const Shape& s) {
    // shadow_kind 1 is the outer shadow and any other value the inner one; write_effects calls
    // this only for 1 or 2.
    const bool outer = s.shadow_kind == 1;
    const std::string_view element = outer ? "outerShdw" : "innerShdw";
    // A negative blur is clamped to 0. Distance and angle are written only when positive, so an
    // angle of 0 leaves dir out.
    out.raw("<a:").raw(element).raw(" blurRad=\"").number(std::max<int64_t>(points_emu(s.shadow_blur), 0)).raw('"');
    if (s.shadow_distance > 0) out.raw(" dist=\"").number(points_emu(s.shadow_distance)).raw('"');
    if (s.shadow_angle > 0) out.raw(" dir=\"").number(positive_angle(s.shadow_angle)).raw('"');
    if (outer) {
        // An alignment code that shadow_alignment does not know leaves algn out.
        if (auto align = shadow_alignment(s.shadow_align)) out.raw(" algn=\"").raw(*align).raw('"');
        out.raw(" rotWithShape=\"0\"");
    }
    out.raw('>');
    // The shadow colour always carries alpha, even at transparency 0, where it is 100000.
    write_color_alpha(out, s.shadow_color, s.shadow_transparency);
    out.raw("</a:").raw(element).raw('>');
}

void write_effects(XmlOut& out, const Shape& s) {
    const bool shadow = s.shadow_kind == 1 || s.shadow_kind == 2;
    // effectLst appears only when there is a shadow or a soft edge. The 3-D preset comes after it
    // and outside it, because spPr orders the effect list before scene3d and sp3d.
    if (shadow || s.soft_edge > 0) {
        out.raw("<a:effectLst>");
        if (shadow) write_shadow(out, s);
        if (s.soft_edge > 0) out.raw("<a:softEdge rad=\"").number(points_emu(s.soft_edge)).raw("\"/>");
        out.raw("</a:effectLst>");
    }
    write_3d_preset(out, s.effect);
}

// The theme style of presets 1-6, in the theme colour of the accent.
void write_style(XmlOut& out, const Shape& s) {
    struct StyleRow {
        int line, fill, effect;
        std::string_view line_color, fill_color, effect_color, font_color;
    };
    // "accent" and "shade" (the accent at half its brightness) stand for the shape's accent.
    static constexpr StyleRow kStyles[] = {
        {2, 1, 0, "accent", "lt1", "accent", "dk1"},   {2, 1, 0, "shade", "accent", "accent", "lt1"},
        {3, 1, 1, "lt1", "accent", "accent", "lt1"},   {1, 2, 1, "accent", "accent", "accent", "dk1"},
        {1, 3, 2, "accent", "accent", "accent", "lt1"}, {0, 3, 3, "accent", "accent", "accent", "lt1"},
    };
    // A style preset outside 1-6 writes no xdr:style at all.
    if (s.style_preset < 1 || s.style_preset > 6) return;
    const StyleRow& row = kStyles[s.style_preset - 1];
    // Accents 1-6 become accent1 to accent6, and any other value falls back to dk1. For example,
    // style 2 with accent 3 writes lnRef idx 2 with accent3 shaded to 50000, fillRef idx 1 with
    // accent3, effectRef idx 0 with accent3, and fontRef with lt1.
    const std::string accent = s.accent >= 1 && s.accent <= 6 ? "accent" + std::to_string(s.accent) : "dk1";
    auto scheme = [&](std::string_view name) {
        if (name == "shade") {
            out.raw("<a:schemeClr val=\"").raw(accent).raw("\"><a:shade val=\"50000\" /></a:schemeClr>");
            return;
        }
        // Names other than accent and shade, such as lt1 and dk1, are written as given.
        out.raw("<a:schemeClr val=\"").raw(name == "accent" ? std::string_view(accent) : name).raw("\"/>");
    };
    out.raw("<xdr:style><a:lnRef idx=\"").number(row.line).raw("\">");
    scheme(row.line_color);
    out.raw("</a:lnRef><a:fillRef idx=\"").number(row.fill).raw("\">");
    scheme(row.fill_color);
    out.raw("</a:fillRef><a:effectRef idx=\"").number(row.effect).raw("\">");
    scheme(row.effect_color);
    out.raw("</a:effectRef><a:fontRef idx=\"minor\">");
    scheme(row.font_color);
    out.raw("</a:fontRef></xdr:style>");
}

std::string_view vertical_anchor(int32_t align) {
    // The tens digit of text_align picks the vertical anchor and the units digit the horizontal
    // alignment: 32 gives anchor b and algn ctr, while 0 or 11 give t and l.
    switch (align / 10) {
        case 2: return "ctr";
        case 3: return "b";
        default: return "t";
    }
}
std::string_view horizontal_align(int32_t align) {
    switch (align % 10) {
        case 2: return "ctr";
        case 3: return "r";
        default: return "l";
    }
}

// One paragraph a line; the text is data, escaped, whatever it holds.
void write_text_body(XmlOut& out, const Shape& s) {
    // Empty text writes no txBody.
    if (s.text.empty()) return;
    // The font size in points becomes hundredths of a point, rounded, so 10.5 gives sz 1050.
    const int64_t size = std::llround(s.font_size * 100);
    const std::string_view font = font_name(s.font_code);
    out.raw("<xdr:txBody><a:bodyPr vertOverflow=\"clip\" wrap=\"square\" ");
    if (s.code == kVerticalTextBox) out.raw("vert=\"wordArtVertRtl\" ");
    out.raw("horzOverflow=\"clip\" rtlCol=\"0\" anchor=\"").raw(vertical_anchor(s.text_align)).raw("\" /><a:lstStyle />");
    std::string_view rest = s.text;
    // Each pass writes one paragraph up to the next newline. When find returns npos, the rest is
    // the last line and the loop ends. The text "a\r\nb\n" gives paragraphs a and b and one empty
    // paragraph, with the trailing \r dropped.
    while (true) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.raw("<a:p><a:pPr algn=\"").raw(horizontal_align(s.text_align)).raw("\" rtl=\"0\"><a:defRPr sz=\"");
        // Every paragraph repeats the same run properties; the text is never split into runs by
        // style.
        out.number(size).raw("\" /></a:pPr><a:r><a:rPr lang=\"ja-JP\" altLang=\"en-US\" sz=\"").number(size);
        out.raw("\" b=\"").number((s.font_style & model::kBold) ? 1 : 0);
        out.raw("\" i=\"").number((s.font_style & model::kItalic) ? 1 : 0);
        out.raw("\" u=\"").raw((s.font_style & model::kUnderline) ? "sng" : "none");
        out.raw("\" strike=\"noStrike\" baseline=\"0\"><a:solidFill>");
        write_color(out, s.font_color);
        out.raw("</a:solidFill><a:latin typeface=\"").escaped(font, enc::XML_ESCAPE).raw("\" /><a:ea typeface=\"");
        out.escaped(font, enc::XML_ESCAPE).raw("\" /></a:rPr><a:t>").escaped(line, enc::XML_ESCAPE).raw("</a:t></a:r></a:p>");
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    out.raw("</xdr:txBody>");
}

void write_shape(XmlOut& out, const model::DrawingObject& object, const DrawnObject& drawn, std::string_view preset,
                 bool with_effects) {
    const Shape& s = object.shape;
    out.raw("<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"").number(drawn.id).raw("\" name=\"");
    // The name is the shape's token from the name table, or a fixed fallback, followed by a space
    // and id-1.
    out.escaped(model::token_of(model::shape_names(), s.code).value_or("図"), enc::XML_ESCAPE).raw(' ');
    out.number(drawn.id - 1).raw("\"/><xdr:cNvSpPr");
    if (s.code == kTextBox || s.code == kVerticalTextBox) out.raw(" txBox=\"1\"");
    // spPr's children are written in schema order: xfrm, geometry, fill, line, then effects.
    out.raw("><a:spLocks noChangeArrowheads=\"1\"/></xdr:cNvSpPr></xdr:nvSpPr><xdr:spPr bwMode=\"auto\">");
    write_transform(out, s, millimetres_emu(object.offset_x), millimetres_emu(object.offset_y));
    write_geometry(out, s, preset);
    write_fill(out, s);
    write_line(out, s);
    // With effects off, no shadow, soft edge or 3-D elements are written, but fill, line, style
    // and text are kept.
    if (with_effects) write_effects(out, s);
    out.raw("</xdr:spPr>");
    // The style and text body follow spPr, as xdr:sp requires.
    write_style(out, s);
    write_text_body(out, s);
    out.raw("</xdr:sp>");
}

}  // namespace

// A straight connector spans from its cell to its end cell; other shapes
// keep their own extent from their cell.
void write_shape_anchor(XmlOut& out, const model::DrawingObject& object, const DrawnObject& drawn,
                        bool with_effects) {
    const auto preset = model::token_of(model::shape_presets(), object.shape.code);
    // A shape code with no preset token writes nothing, not even an anchor.
    if (!preset) return;
    const int64_t x = millimetres_emu(object.offset_x), y = millimetres_emu(object.offset_y);
    if (object.shape.code == kStraightConnector) {
        out.raw("<xdr:twoCellAnchor>");
        // write_anchor_cell takes the row offset first, so y comes before x.
        write_anchor_cell(out, "from", object.row, object.column, y, x);
        // The end cell uses the connector's own end offsets in millimetres, converted the same
        // way.
        write_anchor_cell(out, "to", object.to_row, object.to_column, millimetres_emu(object.end_offset_y),
                          millimetres_emu(object.end_offset_x));
        write_shape(out, object, drawn, *preset, with_effects);
        out.raw("<xdr:clientData /></xdr:twoCellAnchor>");
        return;
    }
    out.raw("<xdr:oneCellAnchor>");
    write_anchor_cell(out, "from", object.row, object.column, y, x);
    // The extent comes straight from the shape's cx and cy, which also size its transform.
    out.raw("<xdr:ext cx=\"").number(object.shape.cx).raw("\" cy=\"").number(object.shape.cy).raw("\"/>");
    write_shape(out, object, drawn, *preset, with_effects);
    out.raw("<xdr:clientData/></xdr:oneCellAnchor>");
}

}  // namespace tova::writer
