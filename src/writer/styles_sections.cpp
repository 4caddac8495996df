/*
 * Writes each section of the styles part from the style registry's records into an XmlOut, one
 * element per record. Registry codes become XML values through the style_codes helpers: colours as
 * hex with an FF prefix, pattern and border names, and font names. Number format ids come from the
 * span that number_format_ids builds, so that span must run in step with the registry's number
 * format list: write_num_fmts and num_fmt_id both read ids[i] for entry i. Borders and cell
 * formats each write a fixed element first and count it. For each fill, write_fill writes either a
 * kept gradient, a gradient built from shape codes, or a pattern fill.
 */
#include "writer/styles_sections.hpp"

#include <string>
#include <string_view>

#include "model/gradient_shapes.hpp"
#include "writer/style_codes.hpp"

namespace tova::writer::styles {
namespace {

using model::XLS_BORDER;
using model::XLS_FILL;
using model::XLS_FONT;
using model::XLS_NUMFMT;
using model::XLS_XF;

// An elapsed-time entry stands for this built-in format.
constexpr uint16_t kElapsedTimeKind = 404;
// An elapsed-time entry without its own text refers to this built-in id rather than to an id from
// the custom list.
constexpr int32_t kElapsedTimeNumFmtId = 46;

// <color rgb="FF..."/> of fonts and borders.
void write_color(XmlOut& out, const model::ColorRef& color) {
    out.raw("<color rgb=\"FF").raw(color_hex(color)).raw("\"/>");
}

std::string_view font_name_of(const XLS_FONT& font) {
    // A font carrying the own-name code writes its stored name; any other code is looked up, and
    // unknown codes give the default font name.
    return font.code == model::kOwnFontName ? font.name.view() : font_name(font.code);
}

// A gradient's colours are its RGB bytes, whatever their codes say.
void write_stop(XmlOut& out, std::string_view position, const model::ColorRef& color) {
    out.raw("<stop position=\"").raw(position).raw("\"><color rgb=\"FF").raw(color_hex(color)).raw("\" /></stop>");
}

// Where a path gradient starts, from 0 (the side itself, the default) to 1.
void write_path_side(XmlOut& out, std::string_view side, double at) {
    // Zero is the default and is left out; other values are written as reals, so left 0.5 writes
    // left="0.5".
    if (at != 0) out.raw(' ').raw(side).raw("=\"").real(at).raw('"');
}

// <gradientFill ...> with the attributes of its direction.
void write_gradient_start(XmlOut& out, const model::GradientShape& shape) {
    out.raw("<gradientFill");
    // A path gradient writes its type and sides and never a degree; a linear one writes a degree
    // only when it is non-zero.
    if (shape.path) {
        out.raw(" type=\"path\"");
        write_path_side(out, "left", shape.left);
        write_path_side(out, "right", shape.right);
        write_path_side(out, "top", shape.top);
        write_path_side(out, "bottom", shape.bottom);
    } else if (shape.degree != 0) {
        out.raw(" degree=\"").real(shape.degree).raw('"');
    }
    out.raw('>');
}

// <color> of a kept stop, as the file gave it.
void write_file_color(XmlOut& out, const model::FileColor& color) {
    using Kind = model::FileColor::Kind;
    out.raw("<color");
    // Unsaid writes a bare <color/>, and a theme colour writes its tint only when the tint is
    // non-zero.
    switch (color.kind) {
        case Kind::Unsaid:
            break;
        case Kind::Automatic:
            out.raw(" auto=\"1\"");
            break;
        case Kind::Rgb:
            out.raw(" rgb=\"").raw(argb_hex(color.value)).raw('"');
            break;
        case Kind::Indexed:
            out.attribute("indexed", int64_t{color.value});
            break;
        case Kind::Theme:
            out.attribute("theme", int64_t{color.value});
            if (color.tint != 0) out.raw(" tint=\"").real(color.tint).raw('"');
            break;
    }
    out.raw("/>");
}

// A pointer to the border's line-code member, so one loop can write the four sides in the order
// left, right, top, bottom.
struct BorderSide {
    uint8_t XLS_BORDER::*line;
    std::string_view element;
};
constexpr BorderSide kBorderSides[] = {
    {&XLS_BORDER::left, "left"},
    {&XLS_BORDER::right, "right"},
    {&XLS_BORDER::top, "top"},
    {&XLS_BORDER::bottom, "bottom"},
};

void write_border_line(XmlOut& out, std::string_view element, uint8_t line, const model::ColorRef& color) {
    out.raw('<').raw(element).raw(" style=\"").raw(border_style_name(line)).raw("\">");
    // Colour code 0 writes an automatic colour instead of palette colour 0; every line of a border
    // uses that border's single colour.
    if (color.code == 0)
        out.raw("<color auto=\"1\"/>");
    else
        write_color(out, color);
    out.raw("</").raw(element).raw('>');
}

int32_t num_fmt_id(const XLS_XF& xf, const std::vector<XLS_NUMFMT>& numfmts, std::span<const uint16_t> ids) {
    // Quoted text always takes id 0; other kinds that are not table indexes, and table indexes
    // below 1, pass the stored number through as the id.
    if (xf.numfmt_kind == model::kNumFmtQuotedText) return 0;
    if (xf.numfmt_kind != model::kNumFmtTableIndex || xf.numfmt < 1) return xf.numfmt;
    // Table indexes count from 1: numfmt 3 is list entry 2 and takes ids[2].
    const size_t index = static_cast<size_t>(xf.numfmt) - 1;
    if (index >= numfmts.size()) return 0;  // not an entry of this book: General
    const XLS_NUMFMT& numfmt = numfmts[index];
    // An elapsed-time entry with its own text was read from a file and keeps its custom id.
    return numfmt.kind == kElapsedTimeKind && numfmt.text.view().empty() ? kElapsedTimeNumFmtId : ids[index];
}

// By the alignment code's tens and units (units 0, general, writes none); a
// code outside 10..33 writes vertical top only.
constexpr std::string_view kVerticalAttributes[] = {" vertical=\"top\"", " vertical=\"center\"", ""};
constexpr std::string_view kHorizontalAttributes[] = {"", " horizontal=\"left\"", " horizontal=\"center\"",
                                                      " horizontal=\"right\""};

}  // namespace

void write_num_fmts(XmlOut& out, const std::vector<XLS_NUMFMT>& numfmts, std::span<const uint16_t> ids) {
    out.raw("<numFmts").attribute("count", static_cast<int64_t>(numfmts.size())).raw('>');
    for (size_t i = 0; i < numfmts.size(); ++i) write_num_fmt(out, numfmts[i], ids[i]);
    out.raw("</numFmts>");
}

void write_num_fmt(XmlOut& out, const XLS_NUMFMT& numfmt, uint16_t id) {
    if (!numfmt.text.view().empty()) {  // a book's own format, as its file wrote it
        out.raw("<numFmt").attribute("numFmtId", id).attribute("formatCode", numfmt.text.view()).raw("/>");
        return;
    }
    const auto code = number_format_code(numfmt.kind, numfmt.decimals);
    // Built-in kinds write no element, yet write_num_fmts still counts them.
    if (!code) return;
    out.raw("<numFmt").attribute("numFmtId", id).attribute("formatCode", code->code);
    out.raw(code->spaced_close ? " />" : "/>");
}

void write_fonts(XmlOut& out, const std::vector<XLS_FONT>& fonts) {
    out.raw("<fonts").attribute("count", static_cast<int64_t>(fonts.size())).raw('>');
    for (const XLS_FONT& font : fonts) write_font(out, font);
    out.raw("</fonts>");
}

void write_font(XmlOut& out, const XLS_FONT& font) {
    // The hyperlink look adds an underline and, when there is no explicit colour, the theme colour
    // written below.
    const bool hyperlink = (font.style & model::kHyperlinkLook) != 0;
    out.raw("<font>");
    if (font.style & model::kBold) out.raw("<b/>");
    if (font.style & model::kItalic) out.raw("<i/>");
    // A non-single underline names its kind; a single underline, or the hyperlink look on its own,
    // writes a plain <u/>. A hyperlink font with a double underline therefore stays double.
    if ((font.style & model::kUnderline) && font.underline != model::UnderlineKind::Single)
        out.raw("<u val=\"").raw(model::underline_name(font.underline)).raw("\"/>");
    else if ((font.style & model::kUnderline) || hyperlink)
        out.raw("<u/>");
    out.raw("<sz val=\"").real(font.size).raw("\"/>");
    // An explicit colour wins over the hyperlink colour.
    if (font.color.code != 0)
        write_color(out, font.color);
    else if (hyperlink)
        out.raw("<color theme=\"10\"/>");
    // Escaped because an own-name font writes its stored name text.
    out.raw("<name val=\"").escaped(font_name_of(font), enc::XML_ESCAPE_KEEP_NL).raw("\"/>");
    out.raw("<family val=\"3\"/><charset val=\"128\"/></font>");
}

void write_fills(XmlOut& out, const model::StyleRegistry& styles) {
    const std::vector<XLS_FILL>& fills = styles.fills.records();
    out.raw("<fills").attribute("count", static_cast<int64_t>(fills.size())).raw('>');
    // kept_gradient_of gives null for a fill with no kept gradient, and write_fill then decides by
    // the pattern code.
    for (const XLS_FILL& fill : fills) write_fill(out, fill, model::kept_gradient_of(styles, fill));
    out.raw("</fills>");
}

void write_fill(XmlOut& out, const XLS_FILL& fill, const model::KeptGradient* kept) {
    out.raw("<fill>");
    // A kept gradient wins even over the gradient pattern code, so the stops as read are written
    // instead of being rebuilt from two colours.
    if (kept != nullptr)
        write_kept_gradient(out, *kept);
    else if (fill.pattern == model::kPatternGradient)
        write_gradient_fill(out, fill);
    else
        write_pattern_fill(out, fill);
    out.raw("</fill>");
}

void write_pattern_fill(XmlOut& out, const XLS_FILL& fill) {
    const bool has_pattern_color = fill.pattern_color.code != 0;
    const bool has_color = fill.color.code != 0;
    out.raw("<patternFill patternType=\"").raw(pattern_name(fill.pattern)).raw('"');
    // With neither colour set, the element closes empty and carries only the pattern type.
    if (!has_pattern_color && !has_color) {
        out.raw("/>");
        return;
    }
    out.raw('>');
    if (has_pattern_color)
        out.raw("<fgColor rgb=\"FF").raw(color_hex(fill.pattern_color)).raw("\" />");
    if (has_color) {
        // Without a pattern colour the fill colour is the pattern's foreground, as a solid fill needs.
        const std::string hex = color_hex(fill.color);
        if (has_pattern_color)
            out.raw("<bgColor rgb=\"FF").raw(hex).raw("\"/>");
        else
            out.raw("<fgColor rgb=\"FF").raw(hex).raw("\"/><bgColor indexed=\"64\"/>");
    }
    out.raw("</patternFill>");
}

void write_gradient_fill(XmlOut& out, const XLS_FILL& fill) {
    const model::GradientShape shape = model::gradient_shape(fill.gradient_kind, fill.gradient_variation);
    write_gradient_start(out, shape);
    write_stop(out, "0", fill.color);
    // A three-stop shape runs colour, second colour, colour at 0, 0.5 and 1; a two-stop shape runs
    // from colour to second colour.
    if (shape.three_stops) {
        write_stop(out, "0.5", fill.second_color);
        write_stop(out, "1", fill.color);
    } else {
        write_stop(out, "1", fill.second_color);
    }
    out.raw("</gradientFill>");
}

void write_kept_gradient(XmlOut& out, const model::KeptGradient& gradient) {
    write_gradient_start(out, gradient.shape);
    for (const model::GradientStop& stop : gradient.stops) {
        out.raw("<stop position=\"").real(stop.position).raw("\">");
        write_file_color(out, stop.color);
        out.raw("</stop>");
    }
    out.raw("</gradientFill>");
}

void write_borders(XmlOut& out, const std::vector<XLS_BORDER>& borders) {
    // The count includes the fixed empty border written first.
    out.raw("<borders").attribute("count", static_cast<int64_t>(borders.size()) + 1).raw('>');
    out.raw("<border><left/><right/><top/><bottom/><diagonal/></border>");
    for (const XLS_BORDER& border : borders) write_border(out, border);
    out.raw("</borders>");
}

void write_border(XmlOut& out, const XLS_BORDER& border) {
    out.raw("<border");
    if (border.diagonal_up != 0) out.raw(" diagonalUp=\"1\"");
    if (border.diagonal_down != 0) out.raw(" diagonalDown=\"1\"");
    out.raw('>');
    for (const BorderSide& side : kBorderSides)
        if (border.*side.line != 0) write_border_line(out, side.element, border.*side.line, border.color);
    if (border.diagonal_up == 0 && border.diagonal_down == 0) {
        out.raw("<diagonal/></border>");
        return;
    }
    // Only one diagonal line is written: when both directions are set, the up line's code serves
    // both flags.
    const uint8_t diagonal = border.diagonal_up != 0 ? border.diagonal_up : border.diagonal_down;
    write_border_line(out, "diagonal", diagonal, border.color);
    out.raw("</border>");
}

void write_cell_xfs(XmlOut& out, const model::StyleRegistry& styles, std::span<const uint16_t> numfmt_ids) {
    // The count includes the fixed default format written first.
    out.raw("<cellXfs").attribute("count", static_cast<int64_t>(styles.xfs.size()) + 1).raw('>');
    out.raw("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"><alignment vertical=\"center\"/></xf>");
    for (const XLS_XF& xf : styles.xfs.records()) write_xf(out, xf, styles.numfmts, numfmt_ids);
    out.raw("</cellXfs>");
}

void write_xf(XmlOut& out, const XLS_XF& xf, const std::vector<XLS_NUMFMT>& numfmts,
              std::span<const uint16_t> numfmt_ids) {
    out.raw("<xf")
        .attribute("numFmtId", num_fmt_id(xf, numfmts, numfmt_ids))
        .attribute("fontId", xf.font)
        .attribute("fillId", xf.fill)
        .attribute("borderId", xf.border);
    // applyBorder is set for any non-zero border id, applyFill only from fill id 2 up.
    if (xf.border >= 1) out.raw(" applyBorder=\"1\"");
    out.attribute("xfId", xf.style_id);
    if (xf.fill >= 2) out.raw(" applyFill=\"1\"");
    // Table-indexed formats from 1 up set applyNumberFormat; quoted text sets quotePrefix instead,
    // with id 0 from num_fmt_id.
    if (xf.numfmt_kind == model::kNumFmtTableIndex && xf.numfmt >= 1)
        out.raw(" applyNumberFormat=\"1\"");
    else if (xf.numfmt_kind == model::kNumFmtQuotedText)
        out.raw(" quotePrefix=\"1\" applyAlignment=\"1\"");
    if (xf.unlocked != 0) out.raw(" applyProtection=\"1\"");
    out.raw('>');
    write_alignment(out, xf);
    // An unlocked cell writes this child after the alignment and sets applyProtection in the
    // attributes above.
    if (xf.unlocked != 0) out.raw("<protection locked=\"0\"/>");
    out.raw("</xf>");
}

void write_alignment(XmlOut& out, const XLS_XF& xf) {
    // The tens pick the vertical value and the units the horizontal: 23 gives vertical center with
    // horizontal right, and 31 gives no vertical attribute with horizontal left.
    const int vertical = xf.alignment / 10;
    const int horizontal = xf.alignment % 10;
    out.raw("<alignment");
    if (vertical >= 1 && vertical <= 3 && horizontal <= 3)
        out.raw(kVerticalAttributes[vertical - 1]).raw(kHorizontalAttributes[horizontal]);
    else
        out.raw(kVerticalAttributes[0]);
    // A rotation wins over vertical text; vertical text on its own writes rotation 255.
    if (xf.rotation != 0)
        out.attribute("textRotation", xf.rotation);
    else if (xf.text_control & model::kVerticalText)
        out.raw(" textRotation=\"255\"");
    if (xf.indent != 0) out.attribute("indent", xf.indent);
    if (xf.text_control & model::kWrapText) out.raw(" wrapText=\"1\"");
    if (xf.text_control & model::kShrinkToFit) out.raw(" shrinkToFit=\"1\"");
    out.raw("/>");
}

}  // namespace tova::writer::styles
