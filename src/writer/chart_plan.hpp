// The chart parts of a save: which cells each chart's series, names and
// categories refer to, as the cells stand when the book is saved.
#pragma once

#include <vector>

#include "model/workbook.hpp"
#include "writer/plan.hpp"

namespace tova::writer {

// One per chart object, in object order.
std::vector<ChartPlan> plan_charts(const model::Workbook& book);

// Whether the cell holds a text.
bool holds_text(const model::Sheet& sheet, int32_t row, int32_t column);

}  // namespace tova::writer
