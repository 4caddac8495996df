// Charts in saved workbooks, judged by the chart schema, by openpyxl (types,
// series, references and caches), by the element order of charts the
// spreadsheet application made, and by LibreOffice printing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/package_parts.hpp"
#include "support/readers.hpp"
#include "support/saved_books.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// Labels in column A, four cities' figures beside them, dates in G.
constexpr const char* kFigures =
    "A1=月 B1=東京 C1=大阪 D1=名古屋 E1=福岡 G1=日付 "
    "A2=1月 B2=10 C2=20 D2=30 E2=25 G2=2024/01/31 "
    "A3=2月 B3=30 C3=40 D3=15 E3=35 G3=2024/02/29 "
    "A4=3月 B4=50 C4=60 D4=45 E4=40 G4=2024/03/31 "
    "A5=4月 B5=20 C5=10 D5=35 E5=30 G5=2024/04/30 "
    "A6=5月 B6=40 C6=30 D6=25 E6=50 G6=2024/05/31";

struct ChartCase {
    const char* statements;  // run on the sheet of figures
    const char* type;        // the chart element openpyxl reads
    int series;
};

// Every chart type, historic and Japanese spellings among them, with and
// without 3-D, legends, labels and axis options.
constexpr ChartCase kCharts[] = {
    {"(A1:E6).CHART=LINE", "lineChart", 4},
    {"(B1:E6).CHART=\"LINE TYPE=2 LEGEND=FALSE\"", "lineChart", 4},
    {"(A1:C6).CHART=\"折れ線 タイプ=3 凡例=なし\"", "lineChart", 2},
    {"(A1:E6).CHART=LINE_3D", "line3DChart", 4},
    {"(A1:E6).CHART=\"3D折れ線 3D角度X=200 3D角度Y=-5 3D透視投影=500\"", "line3DChart", 4},
    {"(A1:E6).CHART=BAR_VERITICAL", "barChart", 4},
    {"(A1:E6).CHART=\"BAR_VERTICAL TYPE=2\"", "barChart", 4},
    {"CHART.SERIES_LINE=TRUE CHART.GAP_WIDTH=900 (A1:E6).CHART=\"縦棒 TYPE=3\" CHART.RESET=TRUE", "barChart", 4},
    {"(A1:E6).CHART=\"BAR_VERTICAL TYPE=4 MAX=80 MIN=-10\"", "barChart", 4},
    {"(A1:E6).CHART=BAR_3D_VERITICAL", "bar3DChart", 4},
    {"(A1:E6).CHART=\"BAR_3D_VERTICAL TYPE=4 3D_DEPTH=5000\"", "bar3DChart", 4},
    {"(A1:E6).CHART=BAR_CYLINDER", "bar3DChart", 4},
    {"(A1:E6).CHART=\"円錐 TYPE=2\"", "bar3DChart", 4},
    {"(A1:E6).CHART=BAR_PYRAMLID", "bar3DChart", 4},
    {"(A1:E6).CHART=BAR_PYRAMID", "bar3DChart", 4},
    {"(A1:E6).CHART=BAR_HORIZONTAL", "barChart", 4},
    {"(A1:E6).CHART=\"BAR_3D_HORIZONTAL TYPE=3\"", "bar3DChart", 4},
    {"(A1:E6).CHART=BAR_CYLINDER_HORIZONTAL", "bar3DChart", 4},
    {"(A1:E6).CHART=BAR_CONE_HORIZONTAL", "bar3DChart", 4},
    {"(A1:E6).CHART=BAR_PYRAMLID_HORIZONTAL", "bar3DChart", 4},
    {"(A1:E6).CHART=BAR_PYRAMID_HORIZONTAL", "bar3DChart", 4},
    {"(A1:E6).CHART=\"AREA TYPE=2\"", "areaChart", 4},
    {"(A1:E6).CHART=AREA_3D", "area3DChart", 4},
    {"CHART.DATA_LABEL=PERCENTAGE (A1:B6).CHART=PIE", "pieChart", 1},
    {"(A1:C6).CHART=\"PIE TYPE=2\"", "pieChart", 2},
    {"(A1:C6).CHART=\"PIE TYPE=3\"", "ofPieChart", 2},
    {"(A1:C6).CHART=\"円 TYPE=4 LEGEND=FALSE\"", "ofPieChart", 2},
    {"(A1:C6).CHART=\"PIE_3D TYPE=2\"", "pie3DChart", 2},
    {"(B2:E6).CHART=SCATTER", "scatterChart", 4},
    {"(B2:B6).CHART=散布図", "scatterChart", 1},
    {"(B1:E6).CHART=STOCK", "stockChart", 4},
    {"(A1:D6).CHART=株価", "stockChart", 3},
    {"(B2:E6).CHART=CONTOUR", "surface3DChart", 4},
    {"(A1:E6).CHART=DOUGHNUT", "doughnutChart", 4},
    {"CHART.DATA_LABEL=VALUE CHART.MAJOR_UNIT=5 CHART.LEGEND.POSITION=BOTTOM (A1:E6).CHART=RADAR", "radarChart", 4},
    {"CHART.DATA_LABEL=CLASS CHART.LEGEND.POSITION=上端 CHART.STYLE=42 (A1:E3).CHART=\"BAR_VERTICAL BACKCOLOR=GRADATION\"",
     "barChart", 2},
    {"CHART.DATA_LABEL=SERIES CHART.LEGEND.POSITION=TOP_RIGHT (G1:G6,B1:B6).CHART=\"LINE BACKCOLOR=FFEECC\"",
     "lineChart", 2},
    {"CHART.MAJOR_UNIT=50% CHART.LEGEND.POSITION=LEFT CHART.AXIS_X.FONT.SIZE=14 CHART.AXIS_Y.FONT.SIZE=8 "
     "CHART.LEGEND.FONT.SIZE=12 CHART.TITLE.FONT.SIZE=20 (A1:E6).CHART=AREA",
     "areaChart", 4},
};

class SavedCharts : public test::SavedBooks {
protected:
    // A book of every case, one chart each, on a sheet whose name needs quoting.
    std::string save_cases() {
        auto book = new_book("charts.xlsx");
        put(book.get(), std::string("SHEET=\"It's 売上\" ") + kFigures);
        for (const ChartCase& c : kCharts) put(book.get(), c.statements);
        return save(book.get());
    }
};

// The chart headers of openpyxl's listing, in drawing order; and whether any cache differs from its cells.
std::vector<std::string> chart_headers(const std::string& listing) {
    std::vector<std::string> headers;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("  ")) headers.push_back(line);
    return headers;
}

TEST_F(SavedCharts, EveryChartTypeValidatesAndReadsBackWithItsSeriesAndCaches) {
    const std::string path = save_cases();
    expect_valid(path);
    const test::PackageParts parts = test::package_parts(path);
    for (size_t n = 1; n <= std::size(kCharts); ++n)
        EXPECT_EQ(parts.count("xl/charts/chart" + std::to_string(n) + ".xml"), 1u) << n;

    auto charts = test::openpyxl_charts(path);
    if (charts.status == 77) GTEST_SKIP() << "openpyxl is missing";
    ASSERT_EQ(charts.status, 0) << charts.output;
    const std::vector<std::string> headers = chart_headers(charts.output);
    ASSERT_EQ(headers.size(), std::size(kCharts)) << charts.output;
    for (size_t i = 0; i < std::size(kCharts); ++i)
        EXPECT_EQ(headers[i], std::string("It's 売上\t") + kCharts[i].type + "\t" + std::to_string(kCharts[i].series))
            << kCharts[i].statements;
    EXPECT_EQ(charts.output.find("differs"), std::string::npos) << charts.output;
}

// The series of a chart as openpyxl reads them: names, categories and values
// follow the target's blocks; labels name the categories and are not drawn.
TEST_F(SavedCharts, SeriesReferToTheirCellsAndCacheThem) {
    struct Case {
        const char* statements;
        const char* listing;
    };
    const Case kCases[] = {
        {"(A1:C3).CHART=BAR_VERTICAL",  // as wide as tall: one series per row, the first naming the categories
         "S\tbarChart\t2\n"
         "  name\t'S'!$A$2\tstr 1\n  cat\t'S'!$B$1:$C$1\tstr 2\n  val\t'S'!$B$2:$C$2\tnum 2\n"
         "  name\t'S'!$A$3\tstr 1\n  cat\t'S'!$B$1:$C$1\tstr 2\n  val\t'S'!$B$3:$C$3\tnum 2\n"},
        {"(B2:C6).CHART=LINE",  // numbers first: the first line is both categories and a series
         "S\tlineChart\t2\n"
         "  name\t-\tnone\n  cat\t'S'!$B$2:$B$6\tnum 5\n  val\t'S'!$B$2:$B$6\tnum 5\n"
         "  name\t-\tnone\n  cat\t'S'!$B$2:$B$6\tnum 5\n  val\t'S'!$C$2:$C$6\tnum 5\n"},
        {"(B1:B6).CHART=PIE",  // one series: no name and no categories
         "S\tpieChart\t1\n  name\t-\tnone\n  cat\t-\tnone\n  val\t'S'!$B$2:$B$6\tnum 5\n"},
        {"(G1:G6,C1:C6).CHART=\"SCATTER LEGEND=FALSE\"",  // dates as X values; no legend, no names
         "S\tscatterChart\t2\n"
         "  name\t-\tnone\n  cat\t'S'!$G$2:$G$6\tnum 5\n  val\t'S'!$G$2:$G$6\tnum 5\n"
         "  name\t-\tnone\n  cat\t'S'!$G$2:$G$6\tnum 5\n  val\t'S'!$C$2:$C$6\tnum 5\n"},
        {"(A1:A2,B1:B2,C1:C2).CHART=LINE",  // blocks in order, 1 × 2 each: columns
         "S\tlineChart\t2\n"
         "  name\t'S'!$B$1\tstr 1\n  cat\t'S'!$A$2\tstr 1\n  val\t'S'!$B$2\tnum 1\n"
         "  name\t'S'!$C$1\tstr 1\n  cat\t'S'!$A$2\tstr 1\n  val\t'S'!$C$2\tnum 1\n"},
    };
    for (const Case& c : kCases) {
        auto book = new_book("series.xlsx");
        put(book.get(), std::string("SHEET=S ") + kFigures);
        put(book.get(), c.statements);
        const std::string path = save(book.get());
        expect_valid(path);
        auto charts = test::openpyxl_charts(path);
        if (charts.status == 77) GTEST_SKIP() << "openpyxl is missing";
        EXPECT_EQ(charts.output, c.listing) << c.statements;
        std::filesystem::remove(path);
    }
}

// Texts of any length are cached whole and escaped, titles escaped too; a
// date series is cached as serial days.
TEST_F(SavedCharts, CachesHoldLongTextsAndDatesAsTheCellsDo) {
    const std::string long_text(3000, 'x');
    auto book = new_book("long.xlsx");
    put(book.get(), "SHEET=S A1=\"" + long_text + "\" A2=\"<a&b>\" B1=2024/01/31 B2=2024/02/29 "
                    "C1=1 C2=2 CHART.TITLE=\"売上 <速報> & 'α'\" (A1:C2).CHART=BAR_HORIZONTAL");
    const std::string path = save(book.get());
    expect_valid(path);
    const std::string chart = test::package_parts(path).at("xl/charts/chart1.xml");
    EXPECT_NE(chart.find("<c:v>" + long_text + "</c:v>"), std::string::npos);
    EXPECT_NE(chart.find("<c:v>&lt;a&amp;b&gt;</c:v>"), std::string::npos);
    EXPECT_NE(chart.find("<a:t>売上 &lt;速報&gt; &amp; &apos;α&apos;</a:t>"), std::string::npos);
    EXPECT_NE(chart.find("<c:formatCode>m/d/yyyy</c:formatCode><c:ptCount val=\"2\"/><c:pt idx=\"0\"><c:v>45322</c:v>"),
              std::string::npos)
        << chart;
    auto charts = test::openpyxl_charts(path);
    if (charts.status == 77) GTEST_SKIP() << "openpyxl is missing";
    EXPECT_EQ(charts.output.find("differs"), std::string::npos) << charts.output;
}

// Charts the spreadsheet application wrote order the children of each
// element as the schema does; ours must agree wherever they share children.
TEST_F(SavedCharts, ElementsComeInTheOrderOfChartsTheApplicationMade) {
    const std::filesystem::path corpus = "/work/shared/corpus/xlsxwriter";
    std::string references;
    if (std::filesystem::is_directory(corpus))
        for (const auto& entry : std::filesystem::directory_iterator(corpus))
            if (entry.path().filename().string().starts_with("chart") && entry.path().extension() == ".xlsx")
                references += " " + test::shell_quote(entry.path().string());
    if (references.empty()) GTEST_SKIP() << "no charts made by the application";
    const std::string path = save_cases();
    auto order = test::run_command("/usr/bin/python3 " TOVA_SOURCE_DIR "/tests/tools/check_xlsx.py chart-order " +
                                   test::shell_quote(path) + references);
    EXPECT_EQ(order.status, 0) << order.output;
    EXPECT_EQ(order.output.find("compared\t0"), std::string::npos) << order.output;
}

// LibreOffice drops a chart it cannot read; every one printed shows its title.
TEST_F(SavedCharts, LibreOfficePrintsEveryChartType) {
    auto book = new_book("printed.xlsx");
    put(book.get(), std::string("SHEET=S ") + kFigures);
    std::vector<std::string> titles;
    int placed = 0;
    for (const ChartCase& c : kCharts) {
        const std::string title = "Chart" + std::to_string(placed) + "Title";
        const int row = 8 + placed * 16;
        put(book.get(), "CHART.TITLE=" + title + " CHART.LOCATION=A" + std::to_string(row) + ":H" +
                        std::to_string(row + 14));
        put(book.get(), c.statements);
        titles.push_back(title);
        ++placed;
    }
    const std::string path = save(book.get());
    auto pdf = test::office_to_pdf(dir_ + "/pdf", path);
    if (pdf.status == 77) GTEST_SKIP() << "LibreOffice or poppler is missing";
    ASSERT_EQ(pdf.status, 0) << pdf.output;
    std::string text;
    for (const auto& [key, value] : test::key_values(pdf.output))
        if (key.ends_with(".text")) text += test::unescaped_field(value);
    for (const std::string& title : titles) EXPECT_NE(text.find(title), std::string::npos) << title;
}

}  // namespace
}  // namespace tova
