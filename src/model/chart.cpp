/*
 * Maps chart type codes to the family of elements they are drawn with, splits selected blocks of
 * cells into series of one row or column each, and keeps a chart's look within range. The kind
 * lookup scans a fixed table and falls back to its first entry. chart_series expects blocks whose
 * first row and column come before their last ones, which order_corners gives, and series_in_rows
 * picks the direction it is called with.
 */
#include "model/chart.hpp"

#include <algorithm>
#include <span>
#include <utility>

namespace tova::model {
namespace {

// The 3-D bar codes have no named constant: their hundreds pick the direction as the column and
// bar codes do (10xx col, 11xx bar), and their tens pick the shape.
constexpr ChartKind kChartKinds[] = {
    {kChartLine, ChartFamily::Line, {}, {}},
    {kChartLine3D, ChartFamily::Line3D, {}, {}},
    {kChartBarColumn, ChartFamily::Bar, "col", {}},
    {1010, ChartFamily::Bar3D, "col", "box"},
    {1020, ChartFamily::Bar3D, "col", "cylinder"},
    {1030, ChartFamily::Bar3D, "col", "cone"},
    {1040, ChartFamily::Bar3D, "col", "pyramid"},
    {kChartBarBar, ChartFamily::Bar, "bar", {}},
    {1110, ChartFamily::Bar3D, "bar", "box"},
    {1120, ChartFamily::Bar3D, "bar", "cylinder"},
    {1130, ChartFamily::Bar3D, "bar", "cone"},
    {1140, ChartFamily::Bar3D, "bar", "pyramid"},
    {kChartArea, ChartFamily::Area, {}, {}},
    {kChartArea3D, ChartFamily::Area3D, {}, {}},
    {kChartPie, ChartFamily::Pie, {}, {}},
    {kChartPie3D, ChartFamily::Pie3D, {}, {}},
    {kChartScatter, ChartFamily::Scatter, {}, {}},
    {kChartStock, ChartFamily::Stock, {}, {}},
    {kChartContour, ChartFamily::Surface, {}, {}},
    {kChartDoughnut, ChartFamily::Doughnut, {}, {}},
    {kChartRadar, ChartFamily::Radar, {}, {}},
};

}  // namespace

const ChartKind& chart_kind(int32_t code) {
    for (const ChartKind& kind : kChartKinds)
        if (kind.code == code) return kind;
    // An unknown code such as 0 or 1050 gets the first entry, so it is drawn as a line chart; that
    // is why the line kind must stay first.
    return kChartKinds[0];
}

std::span<const ChartKind> chart_kinds() { return kChartKinds; }

void order_corners(XLS_RECT& rect) {
    if (rect.first_row > rect.last_row) std::swap(rect.first_row, rect.last_row);
    if (rect.first_column > rect.last_column) std::swap(rect.first_column, rect.last_column);
}

bool series_in_rows(const XLS_RECT& block) {
    // Ties go to rows: a 3 by 3 block gives 2 >= 2, rows; a block 4 rows tall and 2 columns wide
    // gives 1 >= 3, false, so columns.
    return block.last_column - block.first_column >= block.last_row - block.first_row;
}

SeriesFit chart_series(std::span<const XLS_RECT> blocks, bool in_rows, std::vector<XLS_RECT>& series) {
    std::vector<XLS_RECT> lines;
    for (const XLS_RECT& b : blocks) {
        // Both counts are computed in int64_t, so the difference and the +1 cannot overflow for a
        // rectangle spanning the whole range.
        const int64_t count = in_rows ? int64_t{b.last_row} - b.first_row + 1 : int64_t{b.last_column} - b.first_column + 1;
        const int64_t points = in_rows ? int64_t{b.last_column} - b.first_column + 1 : int64_t{b.last_row} - b.first_row + 1;
        // The series count runs across all blocks so far: two 200-row blocks split in rows fail at
        // the second, as 200 + 200 > 255.
        if (static_cast<int64_t>(lines.size()) + count > kMaxChartSeries) return SeriesFit::TooManySeries;
        if (points > kMaxChartPoints) return SeriesFit::TooManyPoints;
        for (int32_t i = 0; i < count; ++i)
            lines.push_back(in_rows ? XLS_RECT{b.first_row + i, b.first_column, b.first_row + i, b.last_column}
                                    : XLS_RECT{b.first_row, b.first_column + i, b.last_row, b.first_column + i});
    }
    // series is assigned only on success, so a failing call leaves the caller's vector as it was.
    series = std::move(lines);
    return SeriesFit::Fits;
}

void clamp_chart_look(ChartLook& look) {
    // Only these six numbers are clamped; title, sizes, colours and the other fields pass through
    // unchanged.
    look.rotation_x = std::clamp(look.rotation_x, -90, 90);
    look.rotation_y = std::clamp(look.rotation_y, 0, 360);
    look.depth_percent = std::clamp(look.depth_percent, 20, 2000);
    look.perspective = std::clamp(look.perspective, 0, 240);
    look.gap_width = std::clamp(look.gap_width, 0, 500);
    look.style = std::clamp(look.style, 1, 48);
}

}  // namespace tova::model
