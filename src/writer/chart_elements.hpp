// The pieces of a chart part (xl/charts/chart%d.xml) that its writer files share.
#pragma once

#include <cstdint>

#include "model/chart.hpp"
#include "model/workbook.hpp"
#include "writer/plan.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer {

// <c:txPr>: black text of `size` hundredths of a point in the book's Japanese font.
void write_chart_text_properties(XmlOut& out, int32_t size);

// Every <c:ser> of the chart, with references and caches of the cells.
void write_chart_series(XmlOut& out, const model::Workbook& book, const ChartPlan& plan, const model::Chart& chart);

// The plot area's axes, none for pies and doughnuts.
void write_chart_axes(XmlOut& out, const ChartPlan& plan, const model::Chart& chart);

// Whether the chart's family draws a series axis (a third axis id).
bool has_series_axis(model::ChartFamily family);
// Whether the chart's family has axes at all.
bool has_axes(model::ChartFamily family);

}  // namespace tova::writer
