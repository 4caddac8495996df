// <dxfs>: the differential formats conditional rules apply, in the numbering of the plan.
#include "writer/style_codes.hpp"
#include "writer/styles_sections.hpp"

namespace tova::writer::styles {
namespace {

void write_color(XmlOut& out, std::string_view element, const model::ColorRef& color) {
    out.raw('<').raw(element).raw(" rgb=\"FF").raw(color_hex(color)).raw("\"/>");
}

void write_dxf_font(XmlOut& out, const model::DifferentialFormat& f) {
    if (!f.font_color && !f.font_style) return;
    out.raw("<font>");
    if (f.font_style) {
        // The regular style turns off what the cell's own font may have.
        if (*f.font_style == 0) out.raw("<b val=\"0\"/><i val=\"0\"/>");
        if (*f.font_style & model::kBold) out.raw("<b/>");
        if (*f.font_style & model::kItalic) out.raw("<i/>");
        if (*f.font_style & model::kUnderline) {
            if (f.underline == model::UnderlineKind::Single) out.raw("<u/>");
            else out.raw("<u val=\"").raw(model::underline_name(f.underline)).raw("\"/>");
        }
    }
    if (f.font_color) write_color(out, "color", *f.font_color);
    out.raw("</font>");
}

// A solid fill: readers take a differential fill's colour from its background
// colour, some from its foreground colour; both carry it.
void write_dxf_fill(XmlOut& out, const model::DifferentialFormat& f) {
    if (!f.fill_color) return;
    out.raw("<fill><patternFill patternType=\"solid\">");
    write_color(out, "fgColor", *f.fill_color);
    write_color(out, "bgColor", *f.fill_color);
    out.raw("</patternFill></fill>");
}

// A border colour draws thin lines around each cell in that colour.
void write_dxf_border(XmlOut& out, const model::DifferentialFormat& f) {
    if (!f.border_color) return;
    out.raw("<border>");
    for (std::string_view side : {"left", "right", "top", "bottom"}) {
        out.raw('<').raw(side).raw(" style=\"thin\">");
        write_color(out, "color", *f.border_color);
        out.raw("</").raw(side).raw('>');
    }
    out.raw("</border>");
}

}  // namespace

void write_dxfs(XmlOut& out, const std::vector<model::DifferentialFormat>& formats) {
    out.raw("<dxfs").attribute("count", static_cast<int64_t>(formats.size()));
    if (formats.empty()) {
        out.raw("/>");
        return;
    }
    out.raw('>');
    for (const model::DifferentialFormat& format : formats) {
        out.raw("<dxf>");
        write_dxf_font(out, format);
        write_dxf_fill(out, format);
        write_dxf_border(out, format);
        out.raw("</dxf>");
    }
    out.raw("</dxfs>");
}

}  // namespace tova::writer::styles
