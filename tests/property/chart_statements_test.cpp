// Charts as the chart statements leave them in the book: series and their
// limits, options and defaults, and refusals that change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/work_area.hpp"
#include "model/drawing.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// Each test starts from test::make_open_book(1) and reads chart drawings and chart defaults
// straight from the work area. message() turns the Shift-JIS error text into UTF-8 so it can be
// compared with the literals here.
class ChartStatements : public ::testing::Test {
protected:
    void SetUp() override { book_ = test::make_open_book(1); }
    int put(const std::string& list) { return TOVA_put_values(book_.get(), list.c_str()); }
    std::string message() const { return test::utf8_of_sjis(book_->log.error_info); }
    std::vector<model::DrawingObject>& drawings() { return work_area(*book_)->book.drawings; }
    // Charts are drawing objects, and the newest one is at the back of the list.
    const model::Chart& last_chart() { return drawings().back().chart; }
    model::ChartLook& defaults() { return work_area(*book_)->chart_defaults; }

    test::BookPtr book_;
};

TEST_F(ChartStatements, SeriesFollowTheExtentsOfTheLastBlock) {
    struct Case {
        const char* target;
        bool in_rows;
        size_t series;
        XLS_RECT first;  // the first series' cells
    };
    // A block with fewer rows than columns gives one series per row, and one with more rows gives
    // one per column. A square block goes by rows. For example, A1:D10 is 10 rows by 4 columns, so
    // it gives four column series, the first being A1:A10. With several blocks, the last one sets
    // the direction for all. Here A1:B4 and D1:F1 are both read by rows, giving 4 + 1 = 5 series,
    // the first being A1:B1.
    const Case kCases[] = {
        {"A1:D10", false, 4, {0, 0, 9, 0}},
        {"A1:Z3", true, 3, {0, 0, 0, 25}},
        {"A1:C3", true, 3, {0, 0, 0, 2}},
        {"C100:N102", true, 3, {99, 2, 99, 13}},   // 3 × 12 anywhere: a series per row
        {"C100:E111", false, 3, {99, 2, 110, 2}},  // 12 × 3: a series per column
        {"B2", true, 1, {1, 1, 1, 1}},
        {"(A1:B4,D1:F1)", true, 5, {0, 0, 0, 1}},  // the last block decides for all
        {"A1:IV10", true, 10, {0, 0, 0, 255}},
    };
    for (const Case& c : kCases) {
        ASSERT_EQ(put(std::string(c.target) + ".CHART=LINE"), 0) << c.target << ": " << message();
        const model::Chart& chart = last_chart();
        EXPECT_EQ(chart.series_in_rows, c.in_rows) << c.target;
        ASSERT_EQ(chart.series.size(), c.series) << c.target;
        const XLS_RECT& s = chart.series[0];
        EXPECT_EQ((std::vector<int32_t>{s.first_row, s.first_column, s.last_row, s.last_column}),
                  (std::vector<int32_t>{c.first.first_row, c.first.first_column, c.first.last_row, c.first.last_column}))
            << c.target;
    }
}

// A refused statement leaves the book as it was: no chart, the defaults unchanged.
TEST_F(ChartStatements, RefusalsNameWhatIsWrongAndChangeNothing) {
    struct Case {
        const char* list;
        int code;
        const char* message;
    };
    // A1:IV300 is 300 rows by 256 columns, so it splits into 256 column series, one past the 255
    // allowed. A1:A32001 is one column series of 32001 points, one past 32000. A stock chart
    // refuses five columns, and two columns when the type is given in Japanese. Bad colors return
    // -1, while the other refusals return -3.
    const Case kCases[] = {
        {"A1:B3.CHART=", -3, "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"\")。"},
        {"A1:B3.CHART=BUBBLE", -3, "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"BUBBLE\")。"},
        {"A1:B3.CHART=\"LINE COLOR=RED\"", -3, "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"COLOR\")。"},
        {"A1:B3.CHART=\"LINE TITLE\"", -3, "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"\")。"},
        {"A1:B3.CHART=\"LINE TITLE=\"", -3, "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"\")。"},
        {"A1:B3.CHART=\"LINE 3D_DEPTH=deep\"", -3, "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"deep\")。"},
        {"A1:B3.CHART=\"LINE LOCATION=Z\"", -3, "TOVA-02301 セル範囲指定値が不正です(\"Z\")。"},
        {"A1:B3.CHART=\"LINE BACKCOLOR=NONE\"", -1, "TOVA-02401 色(COLOR)の指定内容が不正です(\"NONE\")。"},
        {"A1:IV300.CHART=LINE", -3, "TOVA-02431 グラフ(GRAPH)の最大系統数を超えました(255)。"},
        {"A1:A32001.CHART=LINE", -3, "TOVA-02432 グラフ(GRAPH)の最大データ要素数を超えました(32000)。"},
        {"A1:E6.CHART=STOCK", -3, "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"A1:E6\")。"},
        {"A1:B6.CHART=株価", -3, "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"A1:B6\")。"},
        {"CHART.LEGEND.POSITION=MIDDLE", -3, "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"MIDDLE\")。"},
        {"CHART.DATA_LABEL=ALL", -3, "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"ALL\")。"},
        {"CHART.GAP_WIDTH=wide", -3, "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"wide\")。"},
        {"CHART.LOCATION=C6", -3, "TOVA-02301 セル範囲指定値が不正です(\"C6\")。"},
        {"CHART.BACK_COLOR=NONE", -1, "TOVA-02401 色(COLOR)の指定内容が不正です(\"NONE\")。"},
        {"CHART.3D_ROTATE_X=x", -3, "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"x\")。"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(put(c.list), c.code) << c.list;
        EXPECT_EQ(message(), c.message) << c.list;
        EXPECT_TRUE(drawings().empty()) << c.list;
    }
    // The refused CHART.* statements must not touch the defaults, which keep their starting
    // values.
    EXPECT_EQ(defaults().legend_position, 0);
    EXPECT_EQ(defaults().gap_width, 150);
    EXPECT_EQ(defaults().background, model::rgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(defaults().location.first_row, 5);
}

TEST_F(ChartStatements, OptionsInEitherSpellingShapeOneChartAndAreClamped) {
    // Options inside a chart statement apply to that chart only. Out-of-range angles and depths
    // are clamped: X rotation 120 becomes 90, Y rotation 400 becomes 360, depth 10 becomes 20 and
    // perspective 300 becomes 240. Font sizes are stored times 100, so 18 gives 1800.
    ASSERT_EQ(put("(A1:C5).CHART=\"LINE TITLE=売上 LEGEND=FALSE TYPE=2 STYLE=7 MAX=100 MIN=-5 LOCATION=B20:H40 "
                  "3D_ROTATE_X=120 3D_ROTATE_Y=400 3D_DEPTH=10 3D_PERSPECTIVE=300 TITLE.FONT.SIZE=18 X.AXIS.SIZE=200 "
                  "BACKCOLOR=GRADATION GRADATIONCOLOR2=RED\""),
              0)
        << message();
    const model::ChartLook& look = last_chart().look;
    EXPECT_EQ(look.title, "売上");
    EXPECT_FALSE(look.legend);
    EXPECT_EQ(look.grouping, 2);
    EXPECT_EQ(look.style, 7);
    EXPECT_EQ(look.maximum, 100);
    EXPECT_EQ(look.minimum, -5);
    EXPECT_EQ(look.rotation_x, 90);
    EXPECT_EQ(look.rotation_y, 360);
    EXPECT_EQ(look.depth_percent, 20);
    EXPECT_EQ(look.perspective, 240);
    EXPECT_EQ(look.title_size, 1800);
    EXPECT_EQ(look.category_axis_size, 1000);  // 200 points is out of range: ignored
    EXPECT_EQ(look.background_mode, model::kBackgroundGradient);
    EXPECT_EQ(look.background, model::rgb(0xE6, 0xE6, 0xE6));
    EXPECT_NE(look.second_color, model::rgb(0x7D, 0x84, 0x96));
    // LOCATION=B20:H40 places the chart from zero-based row 19, column 1 to row 39, column 7.
    EXPECT_EQ((std::vector<int32_t>{drawings().back().row, drawings().back().column, drawings().back().to_row,
                                    drawings().back().to_column}),
              (std::vector<int32_t>{19, 1, 39, 7}));
    // The options changed this chart only.
    EXPECT_TRUE(defaults().legend);
    EXPECT_TRUE(defaults().title.empty());

    // The same kind of options, spelled in Japanese, give type 1100 (the code BAR_HORIZONTAL gives
    // below), grouping 3 and no legend.
    ASSERT_EQ(put("(A1:C5).CHART=\"横棒 タイトル=売上高 凡例=なし タイプ=3 位置=A1:C3 グラデーション色１=BLUE\""), 0)
        << message();
    EXPECT_EQ(last_chart().type, 1100);
    EXPECT_EQ(last_chart().look.grouping, 3);
    EXPECT_FALSE(last_chart().look.legend);
}

// The historic spellings stay beside the correct ones.
TEST_F(ChartStatements, EveryChartTypeWordGivesItsCode) {
    struct Case {
        const char* word;
        int32_t type;
    };
    // Lower-case "pie" is accepted, and 縦棒 gives the same code as BAR_VERTICAL.
    const Case kCases[] = {
        {"LINE", 3000}, {"LINE_3D", 3100}, {"BAR_VERITICAL", 1000}, {"BAR_VERTICAL", 1000}, {"縦棒", 1000},
        {"BAR_3D_VERITICAL", 1010}, {"BAR_3D_VERTICAL", 1010}, {"BAR_CYLINDER", 1020}, {"BAR_CONE", 1030},
        {"BAR_PYRAMLID", 1040}, {"BAR_PYRAMID", 1040}, {"BAR_HORIZONTAL", 1100}, {"BAR_3D_HORIZONTAL", 1110},
        {"BAR_CYLINDER_HORIZONTAL", 1120}, {"BAR_CONE_HORIZONTAL", 1130}, {"BAR_PYRAMLID_HORIZONTAL", 1140},
        {"BAR_PYRAMID_HORIZONTAL", 1140}, {"AREA", 4000}, {"3D面", 4100}, {"pie", 2000}, {"3D円", 2100},
        {"SCATTER", 5000}, {"CONTOUR", 7000}, {"ドーナツ", 8000}, {"RADAR", 10000},
    };
    for (const Case& c : kCases) {
        ASSERT_EQ(put(std::string("A1:C3.CHART=") + c.word), 0) << c.word << ": " << message();
        EXPECT_EQ(last_chart().type, c.type) << c.word;
    }
}

TEST_F(ChartStatements, DefaultsShapeLaterChartsUntilReset) {
    // CHART.* statements with no target change the defaults that later charts copy. CHART.STYLE=49
    // and an axis font size of 0 are out of range and leave those defaults as they were.
    ASSERT_EQ(put("CHART.TITLE=\"月次 売上\" CHART.LEGEND.POSITION=下端 CHART.LEGEND.FONT.SIZE=12 CHART.SERIES_LINE=TRUE "
                  "CHART.MAJOR_UNIT=25% CHART.DATA_LABEL=VALUE CHART.MIN=1 CHART.MAX=9 CHART.GAP_WIDTH=300 CHART.STYLE=49 "
                  "CHART.TYPE=3 CHART.LOCATION=D4:B2 CHART.LEGEND=FALSE CHART.BACK_COLOR=RED CHART.3D_ROTATE_X=30 "
                  "CHART.AXIS_X.FONT.SIZE=9 CHART.AXIS_Y.FONT.SIZE=0 CHART.TITLE.FONT.SIZE=16"),
              0)
        << message();
    ASSERT_EQ(put("A1:B3.CHART=BAR_VERTICAL"), 0) << message();
    const model::ChartLook& look = last_chart().look;
    EXPECT_EQ(look.title, "月次 売上");
    EXPECT_EQ(look.legend_position, 4);
    EXPECT_EQ(look.legend_size, 1200);
    EXPECT_TRUE(look.series_lines);
    // A major unit given as a percent is stored as is, so 25% gives 25. A plain number is stored
    // times 100, so 3 gives 300.
    EXPECT_EQ(look.major_unit, 25);
    EXPECT_EQ(look.data_label, model::kLabelValue);
    EXPECT_EQ(look.gap_width, 300);
    EXPECT_EQ(look.style, 2);  // 49 is out of range: ignored
    EXPECT_EQ(look.grouping, 3);
    EXPECT_FALSE(look.legend);
    EXPECT_EQ(look.rotation_x, 30);
    EXPECT_EQ(look.category_axis_size, 900);
    EXPECT_EQ(look.value_axis_size, 1000);
    EXPECT_EQ(look.title_size, 1600);
    // The corners of D4:B2 are put in order, so the chart spans rows 1 to 3 and columns 1 to 3.
    EXPECT_EQ((std::vector<int32_t>{drawings().back().row, drawings().back().column, drawings().back().to_row,
                                    drawings().back().to_column}),
              (std::vector<int32_t>{1, 1, 3, 3}));
    ASSERT_EQ(put("CHART.MAJOR_UNIT=3 CHART.GAP_WIDTH=999"), 0);
    EXPECT_EQ(defaults().major_unit, 300);
    ASSERT_EQ(put("A1:B3.CHART=LINE"), 0);
    EXPECT_EQ(last_chart().look.gap_width, 500);  // kept as given, clamped on the chart

    // RESET runs before the chart in the same list, so that chart already sees the starting
    // defaults.
    ASSERT_EQ(put("CHART.RESET=TRUE A1:B3.CHART=LINE"), 0) << message();
    EXPECT_TRUE(last_chart().look.legend);
    EXPECT_TRUE(last_chart().look.title.empty());
    EXPECT_EQ(last_chart().look.gap_width, 150);
    EXPECT_EQ(last_chart().look.location.first_row, 5);
}

TEST_F(ChartStatements, SwitchTurnsTheLastChartAndARefusedOneChangesNothing) {
    EXPECT_EQ(put("A1:C6.CHART.SWITCH=TRUE"), 0);  // no chart yet: nothing happens
    EXPECT_TRUE(drawings().empty());
    // A1:C6 is 6 rows by 3 columns and starts as three column series. SWITCH turns the last chart
    // into six row series.
    ASSERT_EQ(put("A1:C6.CHART=LINE A1:C6.CHART.SWITCH=TRUE"), 0) << message();
    EXPECT_TRUE(last_chart().series_in_rows);
    EXPECT_EQ(last_chart().series.size(), 6u);

    ASSERT_EQ(put("A1:D6.CHART=STOCK"), 0) << message();  // four columns
    EXPECT_EQ(put("A1:D6.CHART.SWITCH=TRUE"), -3);           // six rows do not make a stock chart
    EXPECT_EQ(message(), "TOVA-02430 グラフ(GRAPH)の指定内容が不正です(\"A1:D6\")。");
    // The refused switch leaves the stock chart with its four column series.
    EXPECT_FALSE(last_chart().series_in_rows);
    EXPECT_EQ(last_chart().series.size(), 4u);

    ASSERT_EQ(put("A1:IV2.CHART=LINE"), 0);
    EXPECT_EQ(put("A1:IV2.CHART.SWITCH=TRUE"), -3);  // 256 columns are too many series
    // The refused switch also leaves the two row series of this chart in place.
    EXPECT_TRUE(last_chart().series_in_rows);
    EXPECT_EQ(last_chart().series.size(), 2u);
}

}  // namespace
}  // namespace tova
