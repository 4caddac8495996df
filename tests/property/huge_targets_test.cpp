// Statements on targets as large as the sheet: each ends with its code at once,
// makes only the cells it needs, and what it states lands in the saved file as
// row and column records, which the book saves in a moment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/work_area.hpp"
#include "kernel/messages.hpp"
#include "support/package_parts.hpp"
#include "support/readers.hpp"
#include "support/saved_books.hpp"
#include "support/test_support.hpp"

namespace tova {
namespace {

struct Shown {
    const char* cell;   // on the case's sheet
    const char* key;    // a key of the probe: source, font.size, font.bold, fill.fg, border.bottom, number_format
    const char* value;
};

struct HugeTarget {
    const char* sheet;
    const char* statements;  // after A1=head B3=5; {dir} stands for the scratch directory
    int code;                // of the last statement, the ones before it succeed
    const char* message;     // the start of the message of a failure
    int64_t most_cells;      // in the book, and as openpyxl reads the saved sheet
    std::vector<std::pair<const char*, const char*>> settings;  // sheet settings openpyxl reads
    std::vector<Shown> shown;
};

const std::vector<HugeTarget>& huge_targets() {
    static const std::vector<HugeTarget> table = {
        {"Filter", "A1:XFD1048576.FILTER=TRUE", 0, "", 2, {{"autofilter", "A1:XFD1048576"}}, {}},
        {"Validation",
         "A1:XFD1048576.VALIDATION.KIND=WHOLE A1:XFD1048576.VALIDATION.MIN=1 A1:XFD1048576.VALIDATION.MAX=10", 0, "",
         2, {{"validation", "A1:XFD1048576|whole|None|1|10"}}, {}},
        {"Height", "A1:XFD1048576.HEIGHT=20", 0, "", 2, {{"default_row_height", "20.0"}}, {}},
        {"HeightBelow", "A2:Z1048576.HEIGHT=20", 0, "", 2,
         {{"default_row_height", "20.0"}, {"row_height.1", "13.5"}}, {}},
        {"Width", "A1:XFD1048576.WIDTH=20", 0, "", 2,
         {{"column_width.A", "20.625"}, {"column_width.XFD", "20.625"}}, {}},
        {"Break", "A1:XFD1048576.NEWPAGE=TRUE", -3, "TOVA-02100", 2, {}, {}},
        {"Link", "A1:XFD1048576.HYPERLINK=https://example.com", -3, "TOVA-02100", 2, {}, {}},
        {"LastColumn", "(XFD1:XFD1048576).FONT.SIZE=12", 0, "", 2, {},
         {{"XFD7", "source", "column"}, {"XFD7", "font.size", "12.0"}, {"XFC7", "source", "none"}}},
        {"BelowHeading", "A2:Z1048576.FILL.COLOR=YELLOW", 0, "", 27, {},
         {{"C5", "fill.fg", "FFFFFF00"}, {"C5", "source", "column"}, {"B3", "fill.fg", "FFFFFF00"},
          {"A1", "fill.fg", "00000000"}, {"Z1", "source", "cell"}, {"Z1", "fill.fg", "00000000"},
          {"AA5", "source", "none"}}},
        {"BelowAndRight", "B2:XFD1048576.FONT.STYLE=bold", 0, "", 16385, {},
         {{"C2", "font.bold", "True"}, {"C2", "source", "column"}, {"XFD1", "source", "cell"},
          {"XFD1", "font.bold", "False"}, {"A5", "source", "none"}}},
        {"RightOfColumnB", "C1:XFD5.FONT.SIZE=14", 0, "", 11, {},
         {{"D3", "font.size", "14.0"}, {"D3", "source", "row"}, {"A2", "font.size", "11.0"},
          {"B3", "font.size", "11.0"}, {"C6", "source", "none"}}},
        {"Amounts", "A2:Z1048576.FORMAT=カンマ", 0, "", 27, {},
         {{"C9", "number_format", "#,##0_ "}, {"C9", "source", "column"}, {"C1", "number_format", "General"}}},
        {"Grid", "A1:XFD1048576.BORDER=thin D4=1", 0, "", 3, {},
         {{"D4", "border.bottom", "thin"}, {"D4", "source", "cell"}, {"Q9", "border.bottom", "thin"}}},
        {"WholeColumns", "B:C.FONT.STYLE=bold", 0, "", 2, {},
         {{"B3", "font.bold", "True"}, {"C9", "font.bold", "True"}, {"C9", "source", "column"},
          {"D9", "source", "none"}, {"A1", "font.bold", "False"}}},
        {"WholeRows", "4:5.FILL.COLOR=YELLOW", 0, "", 2, {},
         {{"H5", "fill.fg", "FFFFFF00"}, {"H5", "source", "row"}, {"H6", "source", "none"},
          {"B3", "fill.fg", "00000000"}}},
        {"Load", "A1:XFD1048576.CSV=\"{dir}/rows.csv\"", 0, "", 5, {}, {}},
        {"TooManyCells", "A1:Z700000.FONT.SIZE=12", -3, "TOVA-02102 セル範囲指定(RANGE)が大きすぎます(\"A1:Z700000\")", 2,
         {}, {}},
        {"TooManyToMerge", "A1:Z700000.MERGE=TRUE", -3, "TOVA-02102", 2, {}, {}},
    };
    return table;
}

std::string with_dir(std::string text, const std::string& dir) {
    for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
    return text;
}

int64_t cells_of(XLS_BOOK& book, int sheet) {
    int64_t count = 0;
    for (const model::Row& row : work_area(book)->book.sheets[sheet].rows) count += static_cast<int64_t>(row.cells.size());
    return count;
}

// "SHEET<tab>ATTRIBUTE" -> the values, from the settings lines.
std::multimap<std::string, std::string> parse_settings(const std::string& output) {
    std::multimap<std::string, std::string> settings;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t second_tab = line.find('\t', line.find('\t') + 1);
        if (second_tab != std::string::npos) settings.emplace(line.substr(0, second_tab), line.substr(second_tab + 1));
    }
    return settings;
}

class HugeTargets : public test::SavedBooks {
protected:
    // Runs every case, or only those that show formats, each on a sheet of its
    // own of a new book, and saves it: the path.
    std::string run_cases(const std::string& name, bool shown_only) {
        std::ofstream(dir_ + "/rows.csv") << "x,y\n1,2\n";
        auto book = new_book(name);
        int sheet = 0;
        for (const HugeTarget& t : huge_targets()) {
            if (shown_only && t.shown.empty()) continue;
            SCOPED_TRACE(t.sheet);
            EXPECT_EQ(TOVA_open_sheet(book.get(), (std::string("SHEET_NAME=") + t.sheet).c_str()), 0);
            put(book.get(), "A1=head B3=5");
            EXPECT_EQ(TOVA_put_values(book.get(), with_dir(t.statements, dir_).c_str()), t.code);
            EXPECT_EQ(test::utf8_of_sjis(book->log.error_info).rfind(t.message, 0), 0u)
                << test::utf8_of_sjis(book->log.error_info);
            EXPECT_LE(cells_of(*book, sheet++), t.most_cells);
        }
        const std::string path = save(book.get());
        EXPECT_LT(std::filesystem::file_size(path), 200'000u);
        expect_valid(path);
        return path;
    }

    static std::vector<std::string> probes() {
        std::vector<std::string> cells;
        for (const HugeTarget& t : huge_targets())
            for (const Shown& s : t.shown) cells.push_back(std::string(t.sheet) + "!" + s.cell);
        return cells;
    }

    // `with_source`: also where each format comes from (a reader that saves
    // the book again may store the same look in other records).
    static void expect_shown(const test::CommandResult& result, const std::string& reader, bool with_source) {
        if (result.status == 77) GTEST_SKIP() << reader << " is not available";
        ASSERT_EQ(result.status, 0) << result.output;
        auto shown = test::key_values(result.output);
        for (const HugeTarget& t : huge_targets())
            for (const Shown& s : t.shown) {
                if (!with_source && std::string_view(s.key) == "source") continue;
                const std::string key = std::string(t.sheet) + "!" + s.cell + "." + s.key;
                EXPECT_EQ(shown[key], s.value) << reader << " " << key;
            }
    }
};

TEST_F(HugeTargets, EachStatementEndsWithFewCellsAndLandsInTheFile) {
    const std::string path = run_cases("huge.xlsx", false);
    auto settings_read = test::openpyxl_settings(path);
    if (settings_read.status == 77) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(settings_read.status, 0) << settings_read.output;
    const auto settings = parse_settings(settings_read.output);
    for (const HugeTarget& t : huge_targets()) {
        SCOPED_TRACE(t.sheet);
        const std::string sheet = t.sheet;
        auto cells = settings.find(sheet + "\tcells");
        ASSERT_NE(cells, settings.end());
        EXPECT_LE(std::stoll(cells->second), t.most_cells);
        for (const auto& [attribute, value] : t.settings) {
            auto [first, last] = settings.equal_range(sheet + "\t" + attribute);
            bool found = false;
            for (auto it = first; it != last; ++it) found = found || it->second == value;
            EXPECT_TRUE(found) << attribute << " " << value;
        }
    }
    expect_shown(test::openpyxl_shown_formats(path, probes()), "openpyxl", true);
}

// LibreOffice keeps the cells that stand for the part of a row or column a
// format does not cover only when they name the default format.
TEST_F(HugeTargets, LibreOfficeShowsTheFormatsAlike) {
    const std::string path = run_cases("shown.xlsx", true);
    const std::string office_dir = dir_ + "/office";
    std::filesystem::create_directories(office_dir);
    expect_shown(test::office_shown_formats(office_dir, path, probes()), "LibreOffice", false);
}

// openpyxl makes an object for every cell a merge covers, so the merge of the
// whole sheet is judged in the worksheet part itself.
TEST_F(HugeTargets, AMergeOfTheWholeSheetIsOneRecord) {
    auto book = new_book("merged.xlsx");
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Merge"), 0);
    put(book.get(), "A1=head A1:XFD1048576.MERGE=TRUE");
    EXPECT_EQ(cells_of(*book, 0), 1);
    const std::string path = save(book.get());
    expect_valid(path);
    const std::string sheet = test::package_parts(path)["xl/worksheets/sheet1.xml"];
    EXPECT_NE(sheet.find("<mergeCells count=\"1\"><mergeCell ref=\"A1:XFD1048576\"/></mergeCells>"), std::string::npos)
        << sheet;
}

}  // namespace
}  // namespace tova
