// What the chart statements and the options of CHART set in a chart's look:
// one setter per field, shared by both.
#pragma once

#include <cstdint>

#include "model/chart.hpp"
#include "property/appliers.hpp"

namespace tova::property {

enum class LookField : uint8_t {
    Title, TitleSize, CategoryAxisSize, ValueAxisSize, LegendSize, Legend, LegendPosition,
    RotationX, RotationY, Depth, Perspective, Grouping, Style, Location, Maximum, Minimum,
    BackColor, GradationColor1, GradationColor2, SeriesLine, MajorUnit, DataLabel, GapWidth, Reset,
};

// Sets one field from the context's value: 0, or the failure with the look
// as it may have been changed (callers change a copy).
int set_look(StatementContext& c, LookField field, model::ChartLook& look);

}  // namespace tova::property
