// The series of a chart: references to the cells of the chart's sheet and
// caches of their values as they stand, so that a reader shows the chart
// before it computes anything.
#include <charconv>
#include <string>

#include "model/cell_store.hpp"
#include "writer/chart_elements.hpp"
#include "writer/chart_plan.hpp"

namespace tova::writer {
namespace {

using model::ChartFamily;

// 'Sheet'!$A$1 or 'Sheet'!$A$1:$B$9
std::string reference(const ChartPlan& plan, const XLS_RECT& cells) {
    // plan.sheet is already quoted, and rows are stored from zero, so row 0 is written as 1.
    std::string text = plan.sheet + "!$";
    append_column_letters(text, cells.first_column);
    text += "$" + std::to_string(cells.first_row + 1);
    // A single cell gives a plain reference with no range part.
    if (cells.first_row == cells.last_row && cells.first_column == cells.last_column) return text;
    text += ":$";
    append_column_letters(text, cells.last_column);
    return text + "$" + std::to_string(cells.last_row + 1);
}

int32_t cell_count(const XLS_RECT& cells) {
    // Counts every position of the rectangle, filled or not; e.g. B2:D3 gives 2 × 3 = 6. ptCount
    // uses this size even when fewer points are written.
    return (cells.last_row - cells.first_row + 1) * (cells.last_column - cells.first_column + 1);
}

// Calls visit(index, cell) for every cell the sheet holds in the line, in order.
template <class Visit>
void for_each_cell(const model::Sheet& sheet, const XLS_RECT& line, Visit visit) {
    int32_t index = 0;
    // index advances for every position in row-major order, absent cells included, so a point's
    // idx is its place in the rectangle and gaps stay gaps.
    for (int32_t row = line.first_row; row <= line.last_row; ++row)
        for (int32_t column = line.first_column; column <= line.last_column; ++column, ++index)
            if (const model::Cell* cell = model::find_cell(sheet, row, column)) visit(index, *cell);
}

// The number a cell shows in a chart, as the text the part writes it with; empty for none.
std::string number_text(const model::Cell& cell) {
    // Integer and number cells use their value text. A formula result counts only when the whole
    // text parses as a double: "12.5" passes, but "12 kg" stops early and gives no point.
    if (cell.kind == model::kInteger || model::holds_number(cell.kind)) return model::cell_value_text(cell);
    if (cell.kind == model::kFormulaResult) {
        const std::string_view result = cell.formula_result();
        double value = 0;
        auto [end, ec] = std::from_chars(result.data(), result.data() + result.size(), value);
        if (ec == std::errc() && end == result.data() + result.size()) return std::string(result);
    }
    return {};
}

std::string shown_text(const model::Workbook& book, const model::Cell& cell) {
    if (cell.kind == model::kSharedString) return std::string(book.strings.at(cell.value.string_index));
    if (cell.kind == model::kFormulaResult) return std::string(cell.formula_result());
    return model::cell_value_text(cell);
}

void write_point(XmlOut& out, int32_t index, std::string_view text) {
    out.raw("<c:pt idx=\"").number(index).raw("\"><c:v>").escaped(text).raw("</c:v></c:pt>");
}

void write_number_cache(XmlOut& out, const model::Sheet& sheet, const XLS_RECT& cells) {
    const model::Cell* first = model::find_cell(sheet, cells.first_row, cells.first_column);
    // The date format is chosen from the first cell's kind alone and applies to every point in the
    // cache.
    const bool dates = first && (first->kind == model::kDate || first->kind == model::kDateTime);
    out.raw("<c:numCache><c:formatCode>").raw(dates ? "m/d/yyyy" : "General").raw("</c:formatCode><c:ptCount val=\"");
    out.number(cell_count(cells)).raw("\"/>");
    for_each_cell(sheet, cells, [&](int32_t index, const model::Cell& cell) {
        const std::string text = number_text(cell);
        // An empty text writes no point, leaving that idx missing rather than zero.
        if (!text.empty()) write_point(out, index, text);
    });
    out.raw("</c:numCache>");
}

void write_string_cache(XmlOut& out, const model::Workbook& book, const model::Sheet& sheet, const XLS_RECT& cells) {
    out.raw("<c:strCache><c:ptCount val=\"").number(cell_count(cells)).raw("\"/>");
    for_each_cell(sheet, cells, [&](int32_t index, const model::Cell& cell) {
        // The text cache writes every present cell whose shown text is not empty, whatever its
        // kind.
        const std::string text = shown_text(book, cell);
        if (!text.empty()) write_point(out, index, text);
    });
    out.raw("</c:strCache>");
}

void write_number_reference(XmlOut& out, const ChartPlan& plan, const model::Sheet& sheet, const XLS_RECT& cells) {
    // The reference is escaped because a quoted sheet name may hold characters that XML reserves.
    out.raw("<c:numRef><c:f>").escaped(reference(plan, cells)).raw("</c:f>");
    write_number_cache(out, sheet, cells);
    out.raw("</c:numRef>");
}

void write_string_reference(XmlOut& out, const model::Workbook& book, const ChartPlan& plan, const model::Sheet& sheet,
                            const XLS_RECT& cells) {
    out.raw("<c:strRef><c:f>").escaped(reference(plan, cells)).raw("</c:f>");
    write_string_cache(out, book, sheet, cells);
    out.raw("</c:strRef>");
}

// Scatter and stock series show their points without joining them.
bool draws_points_only(ChartFamily family) { return family == ChartFamily::Scatter || family == ChartFamily::Stock; }

bool exploded(const model::Chart& chart, ChartFamily family) {
    return (family == ChartFamily::Pie || family == ChartFamily::Pie3D) && chart.look.grouping == model::kPieExploded;
}

}  // namespace

void write_chart_series(XmlOut& out, const model::Workbook& book, const ChartPlan& plan, const model::Chart& chart) {
    const model::Sheet& sheet = book.sheets[book.drawings[plan.object].sheet];
    const ChartFamily family = model::chart_kind(chart.type).family;
    const bool scatter = family == ChartFamily::Scatter;
    for (size_t k = 0; k < plan.series.size(); ++k) {
        const ChartSeriesPlan& series = plan.series[k];
        // idx and order are both the plan position, so series are numbered from 0 in plan order,
        // after any label series has been removed.
        out.raw("<c:ser><c:idx val=\"").number(static_cast<int64_t>(k)).raw("\"/><c:order val=\"");
        out.number(static_cast<int64_t>(k)).raw("\"/>");
        // A named series gets its name only when the chart shows a legend.
        if (series.named && chart.look.legend) {
            out.raw("<c:tx>");
            write_string_reference(out, book, plan, sheet,
                                   {series.name_row, series.name_column, series.name_row, series.name_column});
            out.raw("</c:tx>");
        }
        // Within each series the line properties come before the explosion, the categories and the
        // values.
        if (draws_points_only(family)) out.raw("<c:spPr><a:ln w=\"28575\"><a:noFill/></a:ln></c:spPr>");
        if (exploded(chart, family)) out.raw("<c:explosion val=\"25\"/>");
        if (plan.has_categories) {
            // Scatter charts take xVal and yVal in place of cat and val. The same category range
            // is repeated in every series.
            out.raw(scatter ? "<c:xVal>" : "<c:cat>");
            if (plan.text_categories) write_string_reference(out, book, plan, sheet, plan.categories);
            else write_number_reference(out, plan, sheet, plan.categories);
            out.raw(scatter ? "</c:xVal>" : "</c:cat>");
        }
        out.raw(scatter ? "<c:yVal>" : "<c:val>");
        // Values always go through the number cache, so text cells among them get no point.
        write_number_reference(out, plan, sheet, series.values);
        out.raw(scatter ? "</c:yVal></c:ser>" : "</c:val></c:ser>");
    }
}

}  // namespace tova::writer
