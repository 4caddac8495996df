#include "writer/styles_part.hpp"

#include <string_view>

#include "writer/styles_sections.hpp"

namespace tova::writer {
namespace {

constexpr std::string_view kStyleSheetOpen =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

// The normal and hyperlink cell styles; registry cell formats name them by xfId.
// A book read from a file may hold fewer fonts than the hyperlink font's place:
// its hyperlink style then takes the default font, so that no font is named
// that the part lacks.
void write_cell_style_xfs(XmlOut& out, const model::StyleRegistry& registry) {
    constexpr int64_t kHyperlinkFont = 2;
    const bool has_hyperlink_font = static_cast<int64_t>(registry.fonts.records().size()) > kHyperlinkFont;
    out.raw("<cellStyleXfs count=\"2\">"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"><alignment vertical=\"center\"/></xf>"
            "<xf numFmtId=\"0\"")
        .attribute("fontId", has_hyperlink_font ? kHyperlinkFont : 0)
        .raw(" fillId=\"0\" borderId=\"0\"><alignment vertical=\"center\"/></xf></cellStyleXfs>");
}

constexpr std::string_view kCellStyles =
    "<cellStyles count=\"2\">"
    "<cellStyle name=\"ハイパーリンク\" xfId=\"1\" builtinId=\"8\"/>"
    "<cellStyle name=\"標準\" xfId=\"0\" builtinId=\"0\"/>"
    "</cellStyles>";

constexpr std::string_view kTail =
    "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" defaultPivotStyle=\"PivotStyleLight16\"/>"
    "</styleSheet>";

}  // namespace

void write_styles_part(XmlOut& out, const model::Workbook& book, const Plan& plan) {
    const model::StyleRegistry& registry = book.styles;
    out.raw(kXmlDeclaration).raw(kStyleSheetOpen);
    styles::write_num_fmts(out, registry.numfmts, plan.number_format_ids);
    styles::write_fonts(out, registry.fonts.records());
    styles::write_fills(out, registry);
    styles::write_borders(out, registry.borders.records());
    write_cell_style_xfs(out, registry);
    styles::write_cell_xfs(out, registry, plan.number_format_ids);
    out.raw(kCellStyles);
    styles::write_dxfs(out, plan.dxfs.formats);
    out.raw(kTail);
}

}  // namespace tova::writer
