// The axes of a chart's plot area: category (or, for scatter charts, X value),
// value and series axes, each element in the order of its schema sequence.
#include "writer/chart_elements.hpp"

namespace tova::writer {
namespace {

using model::ChartFamily;

// Writes an empty element with the id in val. It serves both an axis's own axId and the crossAx
// that names the axis it crosses.
void write_axis_id(XmlOut& out, std::string_view element, int32_t id) {
    out.raw("<c:").raw(element).raw(" val=\"").number(id).raw("\"/>");
}

// Bounds are written only when a look is passed and its optional is set. The max element goes
// before min, and delete follows scaling, keeping the schema sequence order.
void write_scaling(XmlOut& out, const model::ChartLook* bounds) {
    out.raw("<c:scaling><c:orientation val=\"minMax\"/>");
    if (bounds && bounds->maximum) out.raw("<c:max val=\"").real(*bounds->maximum).raw("\"/>");
    if (bounds && bounds->minimum) out.raw("<c:min val=\"").real(*bounds->minimum).raw("\"/>");
    out.raw("</c:scaling><c:delete val=\"0\"/>");
}

void write_ticks(XmlOut& out) {
    out.raw("<c:majorTickMark val=\"out\"/><c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/>");
}

const char* kGeneralNumbers = "<c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>";

// The category axis always takes first_axis_id, crosses the value axis at first_axis_id + 1, and
// never carries bounds.
void write_category_axis(XmlOut& out, const ChartPlan& plan, const model::ChartLook& look, std::string_view position) {
    out.raw("<c:catAx>");
    write_axis_id(out, "axId", plan.first_axis_id);
    write_scaling(out, nullptr);
    out.raw("<c:axPos val=\"").raw(position).raw("\"/>").raw(kGeneralNumbers);
    write_ticks(out);
    write_chart_text_properties(out, look.category_axis_size);
    write_axis_id(out, "crossAx", plan.first_axis_id + 1);
    out.raw("<c:crosses val=\"autoZero\"/><c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/><c:lblOffset val=\"100\"/>");
    out.raw("<c:tickLblSkip val=\"1\"/><c:noMultiLvlLbl val=\"0\"/></c:catAx>");
}

// A value axis; the chart's bounds, gridlines and major unit go on the one that shows the values.
struct ValueAxis {
    int32_t id;
    // The id of the axis this one crosses.
    int32_t crosses;
    std::string_view position;
    bool shows_values;
    int32_t size;
    // The crossBetween value: "midCat" or "between".
    std::string_view between;
};

// Only an axis with shows_values gets the look's bounds, major gridlines and major unit. The other
// value axis of a scatter chart stays plain.
void write_value_axis(XmlOut& out, const model::ChartLook& look, const ValueAxis& axis) {
    out.raw("<c:valAx>");
    write_axis_id(out, "axId", axis.id);
    write_scaling(out, axis.shows_values ? &look : nullptr);
    out.raw("<c:axPos val=\"").raw(axis.position).raw("\"/>");
    if (axis.shows_values) out.raw("<c:majorGridlines/>");
    out.raw(kGeneralNumbers);
    write_ticks(out);
    write_chart_text_properties(out, axis.size);
    write_axis_id(out, "crossAx", axis.crosses);
    out.raw("<c:crosses val=\"autoZero\"/><c:crossBetween val=\"").raw(axis.between).raw("\"/>");
    // The major unit is divided by 100, so a major_unit of 250 writes 2.5. Zero or a negative
    // value writes no majorUnit.
    if (axis.shows_values && look.major_unit > 0) out.raw("<c:majorUnit val=\"").real(look.major_unit / 100.0).raw("\"/>");
    out.raw("</c:valAx>");
}

// The series axis takes the third id, first_axis_id + 2, and crosses the value axis.
// write_axis_ids lists that same third id in the chart type element.
void write_series_axis(XmlOut& out, const ChartPlan& plan) {
    out.raw("<c:serAx>");
    write_axis_id(out, "axId", plan.first_axis_id + 2);
    write_scaling(out, nullptr);
    out.raw("<c:axPos val=\"b\"/>");
    write_ticks(out);
    write_axis_id(out, "crossAx", plan.first_axis_id + 1);
    out.raw("<c:crosses val=\"autoZero\"/></c:serAx>");
}

}  // namespace

bool has_series_axis(ChartFamily family) {
    return family == ChartFamily::Line3D || family == ChartFamily::Area3D || family == ChartFamily::Surface;
}

bool has_axes(ChartFamily family) {
    return family != ChartFamily::Pie && family != ChartFamily::Pie3D && family != ChartFamily::Doughnut;
}

void write_chart_axes(XmlOut& out, const ChartPlan& plan, const model::Chart& chart) {
    const model::ChartKind& kind = model::chart_kind(chart.type);
    const model::ChartLook& look = chart.look;
    if (!has_axes(kind.family)) return;
    // These ids must match the ones write_axis_ids puts inside the chart type element: category is
    // first_axis_id, value is the next id.
    const int32_t category = plan.first_axis_id, value = plan.first_axis_id + 1;
    // Scatter charts get two value axes that cross each other. The bottom one reuses the category
    // id and only the left one shows values.
    if (kind.family == ChartFamily::Scatter) {
        write_value_axis(out, look, {category, value, "b", false, look.category_axis_size, "midCat"});
        write_value_axis(out, look, {value, category, "l", true, look.value_axis_size, "midCat"});
        return;
    }
    // Horizontal bars swap the sides: with bar_direction "bar" the category axis goes left ("l")
    // and the value axis goes to the bottom ("b").
    const bool horizontal = kind.bar_direction == "bar";
    write_category_axis(out, plan, look, horizontal ? "l" : "b");
    // Surface charts cross at midCat; every other family with a category axis uses "between".
    const std::string_view between = kind.family == ChartFamily::Surface ? "midCat" : "between";
    write_value_axis(out, look, {value, category, horizontal ? "b" : "l", true, look.value_axis_size, between});
    if (has_series_axis(kind.family)) write_series_axis(out, plan);
}

}  // namespace tova::writer
