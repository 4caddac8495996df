// Charts: what a chart shows and how, as the chart statements leave it; the
// chart kinds each type code stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/styles.hpp"
#include "tova_api.h"

namespace tova::model {

constexpr int32_t kMaxChartSeries = 255;
constexpr int32_t kMaxChartPoints = 32000;
constexpr int32_t kChartTitleMax = 301;  // bytes of UTF-8

// Chart type codes.
enum ChartType : int32_t {
    kChartBarColumn = 1000,
    kChartBarBar = 1100,
    kChartPie = 2000,
    kChartPie3D = 2100,
    kChartLine = 3000,
    kChartLine3D = 3100,
    kChartArea = 4000,
    kChartArea3D = 4100,
    kChartScatter = 5000,
    kChartStock = 6000,
    kChartContour = 7000,
    kChartDoughnut = 8000,
    kChartRadar = 10000,
};

// Grouping codes: bars 2 stacked, 3 percent stacked, 4 standard (others
// clustered); pies 2 exploded, 3 pie of pie, 4 bar of pie.
constexpr int32_t kGroupStacked = 2;
constexpr int32_t kGroupPercentStacked = 3;
constexpr int32_t kGroupStandard = 4;
constexpr int32_t kPieExploded = 2;
constexpr int32_t kPieOfPie = 3;
constexpr int32_t kBarOfPie = 4;

// Data label codes.
enum DataLabel : int32_t { kLabelNone = -1, kLabelSeriesName = 1, kLabelCategory = 2, kLabelValue = 3, kLabelPercent = 4 };

constexpr int32_t kBackgroundSolid = 1;
constexpr int32_t kBackgroundGradient = 2;

// How a chart looks. The book keeps one as the defaults that CHART copies.
struct ChartLook {
    int32_t grouping = 0;
    std::string title;             // UTF-8; empty for none
    int32_t title_size = 1000;     // hundredths of a point
    int32_t style = 2;             // 1-48
    int32_t background_mode = kBackgroundSolid;
    ColorRef background = rgb(0xFF, 0xFF, 0xFF);
    ColorRef second_color = rgb(0xFF, 0xFF, 0xFF);
    bool legend = true;
    bool series_lines = false;     // percent-stacked bars join their series
    int32_t legend_position = 0;   // 0 right, 1 left, 2 top, 3 top right, 4 bottom
    int32_t legend_size = 1000;
    int32_t category_axis_size = 1000;
    int32_t value_axis_size = 1000;
    int32_t gap_width = 150;       // 0-500
    int32_t major_unit = -1;       // hundredths; not above 0 when not set
    int32_t data_label = kLabelNone;
    int32_t rotation_x = 15;       // -90..90
    int32_t rotation_y = 25;       // 0..360
    int32_t depth_percent = 100;   // 20..2000
    int32_t perspective = 30;      // 0..240
    std::optional<double> minimum, maximum;
    XLS_RECT location{5, 2, 30, 10};  // the cells the chart spans, C6 to K31
};

// A chart: its type, its look, and its series, each one line (a row or a
// column) of cells of the chart's sheet.
struct Chart {
    int32_t type = kChartLine;
    ChartLook look;
    bool series_in_rows = false;
    std::vector<XLS_RECT> series;
};

// What family of chart elements a type code is drawn with.
enum class ChartFamily : uint8_t { Bar, Bar3D, Line, Line3D, Area, Area3D, Pie, Pie3D, Scatter, Stock, Surface, Doughnut, Radar };

struct ChartKind {
    int32_t code;
    ChartFamily family;
    std::string_view bar_direction;  // "col" or "bar"; empty for other families
    std::string_view bar_shape;      // the 3-D bar shape; empty for other families
};

// The kind of a type code; a code not known is a line chart.
const ChartKind& chart_kind(int32_t code);

// Every chart kind, for tests that cover them all.
std::span<const ChartKind> chart_kinds();

// A stock chart draws three series (high, low, close) or four (open first).
constexpr bool stock_series_count_fits(size_t count) { return count == 3 || count == 4; }

// Puts the rectangle's first row and column before its last ones.
void order_corners(XLS_RECT& rect);

// Series run along the rows of a block at least as wide as it is tall, else
// along its columns.
bool series_in_rows(const XLS_RECT& block);

enum class SeriesFit : uint8_t { Fits, TooManySeries, TooManyPoints };

// One series per row (or column) of each block, in order; rectangles with
// first <= last. Nothing is kept when a limit is passed.
SeriesFit chart_series(std::span<const XLS_RECT> blocks, bool in_rows, std::vector<XLS_RECT>& series);

// Clamps a look's numbers into the ranges a chart part holds.
void clamp_chart_look(ChartLook& look);

}  // namespace tova::model
