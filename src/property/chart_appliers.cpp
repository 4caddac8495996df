// Charts: CHART makes one from the book's chart defaults over the statement's
// target, with options after the chart type; SWITCH turns the series of the
// chart made last; the other chart statements change the defaults.
#include <string>
#include <vector>

#include "book/work_area.hpp"
#include "kernel/arglist.hpp"
#include "model/chart.hpp"
#include "model/drawing.hpp"
#include "platform/encoding.hpp"
#include "property/applier_support.hpp"
#include "property/chart_look.hpp"
#include "property/statement_table.hpp"

namespace tova::property {
namespace {

using model::Chart;

// Turns a LookField into the int the keyword table stores, so the index that find_keyword returns
// can be cast straight back to a LookField in read_options.
constexpr auto id(LookField field) { return static_cast<int>(field); }

// The options a CHART value may give after its type.
constexpr args::Keyword kChartOptions[] = {
    {id(LookField::Title), "TITLE", {"タイトル"}},
    {id(LookField::TitleSize), "TITLE.FONT.SIZE", {"タイトル.フォント.サイズ"}},
    {id(LookField::CategoryAxisSize), "X.AXIS.SIZE", {"X軸.フォント.サイズ"}},
    {id(LookField::ValueAxisSize), "Y.AXIS.SIZE", {"Y軸.フォント.サイズ"}},
    {id(LookField::Legend), "LEGEND", {"凡例"}},
    {id(LookField::RotationX), "3D_ROTATE_X", {"3D角度X"}},
    {id(LookField::RotationY), "3D_ROTATE_Y", {"3D角度Y"}},
    {id(LookField::Depth), "3D_DEPTH", {"3D深さ"}},
    {id(LookField::Perspective), "3D_PERSPECTIVE", {"3D透視投影"}},
    {id(LookField::Grouping), "TYPE", {"タイプ"}},
    {id(LookField::Style), "STYLE", {"スタイル"}},
    {id(LookField::Location), "LOCATION", {"位置"}},
    {id(LookField::Maximum), "MAX", {"最大"}},
    {id(LookField::Minimum), "MIN", {"最小"}},
    {id(LookField::BackColor), "BACKCOLOR", {"背景色"}},
    {id(LookField::GradationColor1), "GRADATIONCOLOR1", {"グラデーション色1", "グラデーション色１"}},
    {id(LookField::GradationColor2), "GRADATIONCOLOR2", {"グラデーション色2", "グラデーション色２"}},
};

// The statements that change the chart defaults.
struct DefaultStatement {
    int32_t code;
    // The field that set_look changes when a statement with this code is applied.
    LookField field;
};
// Searched by apply_chart_default for the statement's code; any code routed there that is not
// listed here ends in internal_error.
constexpr DefaultStatement kDefaultStatements[] = {
    {stmt::kChartTitle, LookField::Title},
    {stmt::kChartLegendPosition, LookField::LegendPosition},
    {stmt::kChartLegendFontSize, LookField::LegendSize},
    {stmt::kChartSeriesLine, LookField::SeriesLine},
    {stmt::kChartMajorUnit, LookField::MajorUnit},
    {stmt::kChartDataLabel, LookField::DataLabel},
    {stmt::kChartMin, LookField::Minimum},
    {stmt::kChartMax, LookField::Maximum},
    {stmt::kChartGapWidth, LookField::GapWidth},
    {stmt::kChartStyle, LookField::Style},
    {stmt::kChartType, LookField::Grouping},
    {stmt::kChartLocation, LookField::Location},
    {stmt::kChartLegend, LookField::Legend},
    {stmt::kChartBackColor, LookField::BackColor},
    {stmt::kChartGradationColor1, LookField::GradationColor1},
    {stmt::kChartGradationColor2, LookField::GradationColor2},
    {stmt::kChartRotateX, LookField::RotationX},
    {stmt::kChartRotateY, LookField::RotationY},
    {stmt::kChartDepth, LookField::Depth},
    {stmt::kChartPerspective, LookField::Perspective},
    {stmt::kChartAxisXFontSize, LookField::CategoryAxisSize},
    {stmt::kChartAxisYFontSize, LookField::ValueAxisSize},
    {stmt::kChartTitleFontSize, LookField::TitleSize},
    {stmt::kChartReset, LookField::Reset},
};

// Reports BadGraph with the given text as the message argument; callers pass the word at fault, or
// an empty text when no single word is to blame.
int refuse_graph(StatementContext& c, std::string_view sjis) {
    return fail(c.book, kBadArgument, Msg::BadGraph, {sjis});
}

// The rectangles of the target, each with its corners in order.
std::vector<XLS_RECT> target_blocks(const StatementContext& c) {
    const XLS_RANGE_LIST& t = c.key.target;
    // A target with a row or column set, or with no ranges, falls back to the statement's own
    // rectangle, so the result is never empty.
    if (t.row >= 0 || t.column >= 0 || t.count <= 0) return {c.rect};
    std::vector<XLS_RECT> blocks(t.ranges, t.ranges + t.count);
    // Only the listed ranges are reordered here; the c.rect fallback is returned as it is.
    for (XLS_RECT& block : blocks) model::order_corners(block);
    return blocks;
}

// The chart's series, one per row or column of the blocks; the chart is left
// as it was when they do not fit.
int set_series(StatementContext& c, Chart& chart, const std::vector<XLS_RECT>& blocks, bool in_rows) {
    std::vector<XLS_RECT> series;
    // chart_series fills series; only Fits goes on, and each refusal names the limit that was
    // exceeded.
    switch (model::chart_series(blocks, in_rows, series)) {
        case model::SeriesFit::TooManySeries:
            return fail(c.book, kBadArgument, Msg::TooManySeries, {static_cast<long long>(model::kMaxChartSeries)});
        case model::SeriesFit::TooManyPoints:
            return fail(c.book, kBadArgument, Msg::TooManyDataPoints, {static_cast<long long>(model::kMaxChartPoints)});
        case model::SeriesFit::Fits: break;
    }
    // Stock charts also need a series count that fits their family, and are refused naming the
    // target as it was written.
    if (model::chart_kind(chart.type).family == model::ChartFamily::Stock &&
        !model::stock_series_count_fits(series.size()))
        return refuse_graph(c, c.shown_target);
    // The chart is changed only after every check has passed, which is what leaves it untouched on
    // failure.
    chart.series = std::move(series);
    chart.series_in_rows = in_rows;
    return 0;
}

// Reads "KEY = VALUE" options after the type until the value ends.
int read_options(StatementContext& c, std::string_view list, size_t position, model::ChartLook& look) {
    // Keys and values are read in the value's own charset, while keys are converted to Shift JIS
    // to match kChartOptions.
    const int charset = c.value.charset();
    std::string key, equals, value;
    for (;;) {
        const int rc = args::next_argument(charset, list, position, key);
        // Reaching the end of the value is success, so a CHART that gives only its type reads no
        // options.
        if (rc == kNothing) return 0;
        if (rc == kTooLong) return args::fail_too_long(c.book.log, charset, list, position, args::kArgumentMax);
        const std::string key_sjis = enc::conv_charset(charset, enc::kShiftJis, key);
        const int field = args::find_keyword(key_sjis, kChartOptions);
        if (field < 0) return refuse_graph(c, key_sjis);
        // Each option must be exactly the three arguments KEY, "=", VALUE; any other shape is
        // refused with no word named.
        if (args::next_argument(charset, list, position, equals) != 0 || equals != "=" ||
            args::next_argument(charset, list, position, value) != 0)
            return refuse_graph(c, "");
        args::remove_quotes(value);
        // A copy of the context with only the value replaced, so set_look reads an option exactly
        // as it reads a default statement's own value.
        StatementContext option = c;
        option.value = vocab::ValueText(charset, value);
        // A failure may leave look partly changed, but look belongs to the local chart that
        // apply_chart then drops, so the book's defaults are not touched.
        if (int failed = set_look(option, static_cast<LookField>(field), look)) return failed;
    }
}

// Reads the chart type, then the options, then the series, and only then adds the chart as a
// drawing; a failure at any step adds nothing.
int apply_chart(StatementContext& c) {
    const int charset = c.value.charset();
    const std::string_view list = c.value.written();
    size_t position = 0;
    std::string word;
    const int rc = args::next_argument(charset, list, position, word);
    if (rc == kTooLong) return args::fail_too_long(c.book.log, charset, list, position, args::kArgumentMax);
    // A missing first argument is refused; a too long one gets its own failure above.
    if (rc != 0) return refuse_graph(c, "");
    const std::string word_sjis = enc::conv_charset(charset, enc::kShiftJis, word);
    auto type = vocab::lookup(vocab::Vocab::ChartType, word_sjis);
    if (!type) return refuse_graph(c, word_sjis);

    WorkArea& area = *work_area(c.book);
    Chart chart;
    chart.type = *type;
    // A copy, so options change this chart only and never the defaults that later CHART statements
    // start from.
    chart.look = area.chart_defaults;
    if (int failed = read_options(c, list, position, chart.look)) return failed;
    const std::vector<XLS_RECT> blocks = target_blocks(c);
    // blocks always has at least one rectangle (see target_blocks), so back() is safe; the last
    // block decides whether series run in rows.
    if (int failed = set_series(c, chart, blocks, model::series_in_rows(blocks.back()))) return failed;
    // Clamped after the options have been applied, so the clamp covers both the defaults and this
    // chart's own options.
    model::clamp_chart_look(chart.look);

    model::DrawingObject object;
    object.kind = model::kDrawChart;
    object.sheet = c.sheet;
    // The drawing is placed at the look's location rectangle, not over the target; the target only
    // supplies the data.
    object.row = chart.look.location.first_row;
    object.column = chart.look.location.first_column;
    object.to_row = chart.look.location.last_row;
    object.to_column = chart.look.location.last_column;
    object.chart = std::move(chart);
    // Appended last, which is how apply_chart_switch finds it.
    area.book.drawings.push_back(std::move(object));
    return 0;
}

// Turns the series of the chart made last, when the last object is a chart, over the target's blocks.
int apply_chart_switch(StatementContext& c) {
    auto& drawings = work_area(c.book)->book.drawings;
    // When nothing has been drawn, or the last drawing is not a chart, the statement does nothing
    // and still succeeds.
    if (drawings.empty() || drawings.back().kind != model::kDrawChart) return 0;
    Chart& chart = drawings.back().chart;
    // A copy is changed, so a refused series leaves the chart as it was.
    Chart turned = chart;
    // The orientation is flipped from the chart's current one, and the blocks come from this
    // statement's own target.
    if (int rc = set_series(c, turned, target_blocks(c), !chart.series_in_rows)) return rc;
    chart = std::move(turned);
    return 0;
}

// The defaults change only when the statement succeeds.
int apply_chart_default(StatementContext& c) {
    // These defaults live in the work area and are copied into each later CHART.
    model::ChartLook& defaults = work_area(c.book)->chart_defaults;
    for (const DefaultStatement& statement : kDefaultStatements) {
        if (statement.code != c.code) continue;
        model::ChartLook changed = defaults;
        if (int rc = set_look(c, statement.field, changed)) return rc;
        defaults = std::move(changed);
        return 0;
    }
    // Reached only by a code that the table entry below routes here but that kDefaultStatements
    // does not list.
    return internal_error(c.book, "apply_chart_default() code=" + std::to_string(c.code));
}

// Each entry pairs a first and last statement code with an applier; the third entry spans
// kChartTitle to kChartReset.
constexpr ApplierEntry kChartAppliers[] = {
    {stmt::kChart, stmt::kChart, apply_chart},
    {stmt::kChartSwitch, stmt::kChartSwitch, apply_chart_switch},
    {stmt::kChartTitle, stmt::kChartReset, apply_chart_default},
};

}  // namespace

std::span<const ApplierEntry> chart_appliers() { return kChartAppliers; }

}  // namespace tova::property
