// xl/charts/chart%d.xml: one chart, written in the order of the chart
// schema's sequences (chartSpace, chart, plotArea, the chart type's element,
// its series, axes and legend), since a reader drops a chart that breaks them.
#include "writer/chart_elements.hpp"
#include "writer/drawing_part.hpp"
#include "writer/package_parts.hpp"
#include "writer/style_codes.hpp"

namespace tova::writer {
namespace {

using model::ChartFamily;
using model::ChartLook;

// This typeface goes in the latin, east Asian and complex script slots of every text properties
// block.
constexpr std::string_view kChartFont = "ＭＳ Ｐゴシック";

// Also takes bools through conversion to int64_t, so true writes val="1" and false writes val="0".
void write_value(XmlOut& out, std::string_view element, int64_t value) {
    out.raw("<c:").raw(element).raw(" val=\"").number(value).raw("\"/>");
}

// With no title, autoTitleDeleted is written in place of a title element. Otherwise title_size is
// set both as the paragraph default and on the run, and the title text is escaped.
void write_title(XmlOut& out, const ChartLook& look) {
    if (look.title.empty()) {
        out.raw("<c:autoTitleDeleted val=\"1\"/>");
        return;
    }
    out.raw("<c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:defRPr sz=\"").number(look.title_size);
    out.raw("\"/></a:pPr><a:r><a:rPr lang=\"ja-JP\" altLang=\"en-US\" sz=\"").number(look.title_size).raw("\"/><a:t>");
    out.escaped(look.title).raw("</a:t></a:r></a:p></c:rich></c:tx><c:layout/><c:overlay val=\"0\"/></c:title>");
}

void write_view_3d(XmlOut& out, const model::ChartKind& kind, const ChartLook& look) {
    const bool bars = kind.family == ChartFamily::Bar3D;
    // Perspective applies to standard-grouped Bar3D and to Pie3D, Line3D, Area3D and Surface.
    // Bar3D with any other grouping still gets a view3D, without perspective. Families outside
    // both cases write none.
    const bool perspective = (bars && look.grouping == model::kGroupStandard) || kind.family == ChartFamily::Pie3D ||
                             kind.family == ChartFamily::Line3D || kind.family == ChartFamily::Area3D ||
                             kind.family == ChartFamily::Surface;
    if (!bars && !perspective) return;
    out.raw("<c:view3D>");
    write_value(out, "rotX", look.rotation_x);
    write_value(out, "rotY", look.rotation_y);
    // Each branch keeps the schema order rotX, rotY, depthPercent, rAngAx, perspective.
    // Perspective views turn right-angle axes off; other bars write depthPercent and turn
    // right-angle axes on.
    if (perspective) {
        out.raw("<c:rAngAx val=\"0\"/>");
        write_value(out, "perspective", look.perspective);
    } else {
        write_value(out, "depthPercent", look.depth_percent);
        out.raw("<c:rAngAx val=\"1\"/>");
    }
    out.raw("</c:view3D>");
    // Only Pie3D and Surface get the floor and both walls, each with zero thickness.
    if (kind.family == ChartFamily::Pie3D || kind.family == ChartFamily::Surface)
        out.raw("<c:floor><c:thickness val=\"0\"/></c:floor><c:sideWall><c:thickness val=\"0\"/></c:sideWall>"
                "<c:backWall><c:thickness val=\"0\"/></c:backWall>");
}

// Any grouping code other than the three named ones, including an unknown code, gives "clustered".
std::string_view bar_grouping(int32_t grouping) {
    switch (grouping) {
        case model::kGroupStacked: return "stacked";
        case model::kGroupPercentStacked: return "percentStacked";
        case model::kGroupStandard: return "standard";
        default: return "clustered";
    }
}

// Lines and areas: 2 or 5 stacked, 3 or 6 percent stacked.
std::string_view line_grouping(int32_t grouping) {
    // Only Line and Area use this; for example a grouping of 5 gives "stacked" and 4 gives
    // "standard".
    if (grouping == 2 || grouping == 5) return "stacked";
    if (grouping == 3 || grouping == 6) return "percentStacked";
    return "standard";
}

void write_grouping(XmlOut& out, std::string_view grouping, bool vary_colors) {
    out.raw("<c:grouping val=\"").raw(grouping).raw("\"/>");
    write_value(out, "varyColors", vary_colors);
}

// At most one show flag is 1, chosen by comparing the label code. A code that matches none writes
// all four as 0.
void write_data_labels(XmlOut& out, int32_t label) {
    out.raw("<c:dLbls><c:showLegendKey val=\"0\"/>");
    write_value(out, "showVal", label == model::kLabelValue);
    write_value(out, "showCatName", label == model::kLabelCategory);
    write_value(out, "showSerName", label == model::kLabelSeriesName);
    write_value(out, "showPercent", label == model::kLabelPercent);
    out.raw("<c:showBubbleSize val=\"0\"/><c:showLeaderLines val=\"0\"/></c:dLbls>");
}

// The ids must match the axes write_chart_axes writes. Both use has_axes and has_series_axis, so
// pies and doughnuts list none and series-axis families list three.
void write_axis_ids(XmlOut& out, const ChartPlan& plan, ChartFamily family) {
    if (!has_axes(family)) return;
    write_value(out, "axId", plan.first_axis_id);
    write_value(out, "axId", plan.first_axis_id + 1);
    if (has_series_axis(family)) write_value(out, "axId", plan.first_axis_id + 2);
}

// A Pie whose grouping is pie-of-pie or bar-of-pie becomes ofPieChart. The value after the switch
// covers a family outside the enumerators.
std::string_view chart_element(const model::ChartKind& kind, int32_t grouping) {
    switch (kind.family) {
        case ChartFamily::Bar: return "barChart";
        case ChartFamily::Bar3D: return "bar3DChart";
        case ChartFamily::Line: return "lineChart";
        case ChartFamily::Line3D: return "line3DChart";
        case ChartFamily::Area: return "areaChart";
        case ChartFamily::Area3D: return "area3DChart";
        case ChartFamily::Pie:
            return grouping == model::kPieOfPie || grouping == model::kBarOfPie ? "ofPieChart" : "pieChart";
        case ChartFamily::Pie3D: return "pie3DChart";
        case ChartFamily::Scatter: return "scatterChart";
        case ChartFamily::Stock: return "stockChart";
        case ChartFamily::Surface: return "surface3DChart";
        case ChartFamily::Doughnut: return "doughnutChart";
        case ChartFamily::Radar: return "radarChart";
    }
    return "lineChart";
}

// What comes before the series.
void write_chart_head(XmlOut& out, const model::ChartKind& kind, const ChartLook& look) {
    // Writes the elements the type element needs before its series.
    switch (kind.family) {
        case ChartFamily::Bar:
        case ChartFamily::Bar3D:
            out.raw("<c:barDir val=\"").raw(kind.bar_direction).raw("\"/>");
            write_grouping(out, bar_grouping(look.grouping), false);
            return;
        case ChartFamily::Line:
        case ChartFamily::Area: {
            const std::string_view grouping = line_grouping(look.grouping);
            // varyColors is on only for percent stacked lines and areas; for example grouping 6
            // gives "percentStacked" and varyColors 1.
            write_grouping(out, grouping, grouping == "percentStacked");
            return;
        }
        case ChartFamily::Line3D:
        case ChartFamily::Area3D: write_grouping(out, "standard", false); return;
        case ChartFamily::Pie:
            // ofPieType names the second plot: "pie" for pie-of-pie, "bar" for bar-of-pie.
            if (look.grouping == model::kPieOfPie || look.grouping == model::kBarOfPie)
                out.raw("<c:ofPieType val=\"").raw(look.grouping == model::kPieOfPie ? "pie" : "bar").raw("\"/>");
            out.raw("<c:varyColors val=\"1\"/>");
            return;
        case ChartFamily::Pie3D:
        case ChartFamily::Doughnut: out.raw("<c:varyColors val=\"1\"/>"); return;
        case ChartFamily::Scatter: out.raw("<c:scatterStyle val=\"lineMarker\"/><c:varyColors val=\"0\"/>"); return;
        // Stock charts need nothing before their series.
        case ChartFamily::Stock: return;
        case ChartFamily::Surface: out.raw("<c:wireframe val=\"0\"/>"); return;
        case ChartFamily::Radar: out.raw("<c:radarStyle val=\"marker\"/><c:varyColors val=\"0\"/>"); return;
    }
}

// A patterned black-on-white series line, written only for percent stacked 2D bars whose look asks
// for series lines.
const char* kSeriesLines =
    "<c:serLines><c:spPr><a:ln><a:pattFill prst=\"pct50\"><a:fgClr><a:srgbClr val=\"000000\"/></a:fgClr><a:bgClr>"
    "<a:srgbClr val=\"FFFFFF\"/></a:bgClr></a:pattFill><a:prstDash val=\"solid\"/></a:ln></c:spPr></c:serLines>";

// What comes after the series and their data labels, before the axis ids.
void write_chart_tail(XmlOut& out, const model::ChartKind& kind, const ChartLook& look) {
    // Writes the family's elements that follow the data labels; families not listed, such as
    // Line3D, Area3D, Pie3D, Scatter and Radar, write nothing here.
    switch (kind.family) {
        case ChartFamily::Bar: {
            write_value(out, "gapWidth", look.gap_width);
            // Stacked and percent stacked bars overlap fully (100), so each series' segment sits
            // on the previous one.
            const bool stacked = look.grouping == model::kGroupStacked || look.grouping == model::kGroupPercentStacked;
            if (stacked) out.raw("<c:overlap val=\"100\"/>");
            if (look.grouping == model::kGroupPercentStacked && look.series_lines) out.raw(kSeriesLines);
            return;
        }
        case ChartFamily::Bar3D:
            write_value(out, "gapWidth", look.gap_width);
            out.raw("<c:shape val=\"").raw(kind.bar_shape).raw("\"/>");
            return;
        case ChartFamily::Line: out.raw("<c:marker val=\"1\"/>"); return;
        case ChartFamily::Pie:
            // Of-pie charts take a gap width, a second plot at 75 and empty series lines; plain
            // pies only set the first slice angle.
            if (look.grouping == model::kPieOfPie || look.grouping == model::kBarOfPie) {
                write_value(out, "gapWidth", look.gap_width);
                out.raw("<c:secondPieSize val=\"75\"/><c:serLines/>");
            } else {
                out.raw("<c:firstSliceAng val=\"0\"/>");
            }
            return;
        case ChartFamily::Doughnut: out.raw("<c:firstSliceAng val=\"0\"/><c:holeSize val=\"50\"/>"); return;
        case ChartFamily::Stock:
            out.raw("<c:hiLowLines/><c:upDownBars>");
            write_value(out, "gapWidth", look.gap_width);
            out.raw("<c:upBars/><c:downBars/></c:upDownBars>");
            return;
        case ChartFamily::Surface: out.raw("<c:bandFmts/>"); return;
        default: return;
    }
}

// The type element holds the head, series, data labels, tail and axis ids in that order. The axes
// come after it closes, as its siblings inside plotArea.
void write_plot(XmlOut& out, const model::Workbook& book, const ChartPlan& plan, const model::Chart& chart) {
    const model::ChartKind& kind = model::chart_kind(chart.type);
    const std::string_view element = chart_element(kind, chart.look.grouping);
    out.raw("<c:plotArea><c:layout/><c:").raw(element).raw('>');
    write_chart_head(out, kind, chart.look);
    write_chart_series(out, book, plan, chart);
    // Surface charts carry no data labels.
    if (kind.family != ChartFamily::Surface) write_data_labels(out, chart.look.data_label);
    write_chart_tail(out, kind, chart.look);
    write_axis_ids(out, plan, kind.family);
    out.raw("</c:").raw(element).raw('>');
    write_chart_axes(out, plan, chart);
    out.raw("</c:plotArea>");
}

// Codes 1 to 4 map to left, top, top right and bottom; 0 and any other code give right.
std::string_view legend_position(int32_t code) {
    switch (code) {
        case 1: return "l";
        case 2: return "t";
        case 3: return "tr";
        case 4: return "b";
        default: return "r";
    }
}

void write_legend(XmlOut& out, const ChartLook& look) {
    // With legend off, no legend element is written at all.
    if (!look.legend) return;
    out.raw("<c:legend><c:legendPos val=\"").raw(legend_position(look.legend_position));
    out.raw("\"/><c:layout/><c:overlay val=\"0\"/>");
    write_chart_text_properties(out, look.legend_size);
    out.raw("</c:legend>");
}

void write_colour(XmlOut& out, const model::ColorRef& colour) {
    out.raw("<a:srgbClr val=\"").raw(color_hex(colour)).raw("\"/>");
}

void write_gradient_stop(XmlOut& out, int32_t position, const model::ColorRef& colour) {
    out.raw("<a:gs pos=\"").number(position).raw("\">");
    write_colour(out, colour);
    out.raw("</a:gs>");
}

// A mode other than solid or gradient writes no spPr, leaving the chart area's fill to the reader.
void write_chart_area_fill(XmlOut& out, const ChartLook& look) {
    if (look.background_mode == model::kBackgroundSolid) {
        out.raw("<c:spPr><a:solidFill>");
        write_colour(out, look.background);
        out.raw("</a:solidFill></c:spPr>");
    } else if (look.background_mode == model::kBackgroundGradient) {
        out.raw("<c:spPr><a:gradFill><a:gsLst>");
        // Six stops from white at 0, then background and second colour alternating, ending on the
        // background colour at 100000.
        write_gradient_stop(out, 0, model::rgb(0xFF, 0xFF, 0xFF));
        write_gradient_stop(out, 7001, look.background);
        write_gradient_stop(out, 32001, look.second_color);
        write_gradient_stop(out, 47000, look.background);
        write_gradient_stop(out, 85001, look.second_color);
        write_gradient_stop(out, 100000, look.background);
        out.raw("</a:gsLst><a:lin ang=\"5400000\" scaled=\"0\"/></a:gradFill></c:spPr>");
    }
}

}  // namespace

// size goes straight into sz. The text is black, not bold, italic, underlined or struck, in
// kChartFont.
void write_chart_text_properties(XmlOut& out, int32_t size) {
    out.raw("<c:txPr><a:bodyPr/><a:lstStyle/><a:p><a:pPr><a:defRPr sz=\"").number(size);
    out.raw("\" b=\"0\" i=\"0\" u=\"none\" strike=\"noStrike\" baseline=\"0\"><a:solidFill><a:srgbClr val=\"000000\"/>");
    out.raw("</a:solidFill><a:latin typeface=\"").raw(kChartFont).raw("\"/><a:ea typeface=\"").raw(kChartFont);
    out.raw("\"/><a:cs typeface=\"").raw(kChartFont).raw("\"/></a:defRPr></a:pPr><a:endParaRPr lang=\"ja-JP\"/></a:p></c:txPr>");
}

void write_chart_part(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t number) {
    // number counts from 1: chart 1 uses plan.charts[0]. It must lie between 1 and the number of
    // planned charts.
    const ChartPlan& chart_plan = plan.charts[static_cast<size_t>(number) - 1];
    const model::Chart& chart = book.drawings[chart_plan.object].chart;
    const ChartLook& look = chart.look;
    out.raw(kXmlDeclaration);
    out.raw("<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"");
    out.raw(kRelationshipsNamespace).raw("\"><c:lang val=\"ja-JP\"/><c:roundedCorners val=\"0\"/>");
    // style comes before the chart element, as the chartSpace sequence puts it.
    write_value(out, "style", look.style);
    out.raw("<c:chart>");
    write_title(out, look);
    // view3D follows the title and comes before plotArea; the legend follows the plot.
    write_view_3d(out, model::chart_kind(chart.type), look);
    write_plot(out, book, chart_plan, chart);
    write_legend(out, look);
    out.raw("<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart>");
    // The chart area fill goes after the chart element and before printSettings.
    write_chart_area_fill(out, look);
    out.raw("<c:printSettings><c:headerFooter/><c:pageMargins b=\"0.75\" l=\"0.7\" r=\"0.7\" t=\"0.75\" header=\"0.3\" "
            "footer=\"0.3\"/><c:pageSetup/></c:printSettings></c:chartSpace>");
}

}  // namespace tova::writer
