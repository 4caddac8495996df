/*
 * For each chart drawing in the workbook, builds a plan of the cells that its series, their names
 * and its categories refer to, plus a first axis id and the quoted sheet name. plan_charts walks
 * the drawings in order and hands each chart's index to plan_chart. plan_chart resolves the
 * drawing's sheet and runs plan_series on each line. With several series, the first series' values
 * become the categories, and holds_text decides whether they are labels.
 */
#include "writer/chart_plan.hpp"

#include "model/cell_store.hpp"
#include "writer/sheet_reference.hpp"

namespace tova::writer {
namespace {

// Axis ids are 40000001 onwards, a hundred apart per place in the drawing list.
constexpr int32_t kFirstAxisId = 40000001;
constexpr int32_t kAxisIdStep = 100;

// A line's first cell names it when it holds a text and cells follow it.
ChartSeriesPlan plan_series(const model::Sheet& sheet, const XLS_RECT& line, bool in_rows) {
    ChartSeriesPlan series{.values = line};
    // Only a line longer than one cell can be named, so the values never lose their only cell;
    // e.g. row line A1:D1 with text in A1 gives name A1 and values B1:D1.
    const bool longer = in_rows ? line.last_column > line.first_column : line.last_row > line.first_row;
    if (!longer || !holds_text(sheet, line.first_row, line.first_column)) return series;
    series.named = true;
    series.name_row = line.first_row;
    series.name_column = line.first_column;
    (in_rows ? series.values.first_column : series.values.first_row) += 1;
    return series;
}

ChartPlan plan_chart(const model::Workbook& book, int32_t object) {
    const model::DrawingObject& drawing = book.drawings[object];
    const model::Chart& chart = drawing.chart;
    const model::Sheet& sheet = book.sheets[drawing.sheet];
    ChartPlan plan;
    plan.object = object;
    // Uses the drawing's index, not its rank among charts, e.g. drawing 2 gets 40000201.
    plan.first_axis_id = kFirstAxisId + object * kAxisIdStep;
    plan.sheet = quoted_sheet_name(sheet.name);
    for (const XLS_RECT& line : chart.series) plan.series.push_back(plan_series(sheet, line, chart.series_in_rows));
    if (plan.series.size() == 1) {
        // The values keep the shift made in plan_series, so the name cell stays out of them.
        plan.series[0].named = false;
    } else if (!plan.series.empty()) {
        plan.has_categories = true;
        // Copied after plan_series has shifted the values, so the categories start past any name
        // cell.
        plan.categories = plan.series[0].values;
        plan.text_categories = holds_text(sheet, plan.categories.first_row, plan.categories.first_column);
        // Labels have no values to draw: their line names the categories only.
        if (plan.text_categories) plan.series.erase(plan.series.begin());
    }
    return plan;
}

}  // namespace

bool holds_text(const model::Sheet& sheet, int32_t row, int32_t column) {
    const model::Cell* cell = model::find_cell(sheet, row, column);
    // Only literal and shared-string cells count; a formula cell never does, even when its result
    // is text.
    return cell != nullptr && (cell->kind == model::kLiteralText || cell->kind == model::kSharedString);
}

std::vector<ChartPlan> plan_charts(const model::Workbook& book) {
    std::vector<ChartPlan> charts;
    for (size_t i = 0; i < book.drawings.size(); ++i)
        if (book.drawings[i].kind == model::kDrawChart) charts.push_back(plan_chart(book, static_cast<int32_t>(i)));
    return charts;
}

}  // namespace tova::writer
