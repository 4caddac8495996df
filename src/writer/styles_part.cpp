#include "writer/styles_part.hpp"

#include <string_view>

#include "writer/styles_sections.hpp"

namespace tova::writer {
namespace {

constexpr std::string_view kStyleSheetOpen =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

// The normal and hyperlink cell styles; registry cell formats name them by xfId.
constexpr std::string_view kCellStyleXfs =
    "<cellStyleXfs count=\"2\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"><alignment vertical=\"center\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"2\" fillId=\"0\" borderId=\"0\"><alignment vertical=\"center\"/></xf>"
    "</cellStyleXfs>";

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
    out.raw(kCellStyleXfs);
    styles::write_cell_xfs(out, registry, plan.number_format_ids);
    out.raw(kCellStyles);
    styles::write_dxfs(out, plan.dxfs.formats);
    out.raw(kTail);
}

}  // namespace tova::writer
