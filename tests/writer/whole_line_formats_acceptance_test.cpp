// Formats over whole rows, whole columns and the whole sheet, as openpyxl and
// LibreOffice see them on every cell: cells written before the statements,
// cells written after them and cells never written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/readers.hpp"
#include "support/saved_books.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

using WholeLineFormats = test::SavedBooks;

struct Shown {
    const char* cell;
    const char* font_size;  // 11.0 by default
    const char* fill;       // the fill colour; 00000000 without a fill
    const char* bottom;     // the bottom line, empty without one
};

// Rows 1-5 across every column at 12 points, columns A-C down every row in
// yellow, then the whole sheet with a bottom line; cells written before and
// after the statements.
constexpr const char* kStatements[] = {
    "A1=before B7=before",
    "(A1:XFD5).FONT.SIZE=12 (A1:C1048576).FILL.COLOR=YELLOW (A1:XFD1048576).BORDER.BOTTOM=thin",
    "C3=after D4=after B1000=after H6=after",
};

constexpr Shown kShown[] = {
    {"Data!A1", "12.0", "FFFFFF00", "thin"},  // written before: row, column and sheet
    {"Data!B7", "11.0", "FFFFFF00", "thin"},
    {"Data!C3", "12.0", "FFFFFF00", "thin"},  // written after, where a row and a column meet
    {"Data!D4", "12.0", "00000000", "thin"},
    {"Data!B1000", "11.0", "FFFFFF00", "thin"},
    {"Data!H6", "11.0", "00000000", "thin"},
    {"Data!C5", "12.0", "FFFFFF00", "thin"},  // never written
    {"Data!XFD2", "12.0", "00000000", "thin"},
    {"Data!A1048576", "11.0", "FFFFFF00", "thin"},
    {"Data!E10", "11.0", "00000000", "thin"},
    {"Data!XFD1048576", "11.0", "00000000", "thin"},
};

void expect_shown(const test::CommandResult& result, const std::string& reader) {
    if (result.status == 77) GTEST_SKIP() << reader << " is not available";
    ASSERT_EQ(result.status, 0) << result.output;
    auto values = test::key_values(result.output);
    for (const Shown& shown : kShown) {
        const std::string cell = shown.cell;
        EXPECT_EQ(values[cell + ".font.size"], shown.font_size) << reader << " " << cell;
        EXPECT_EQ(values[cell + ".fill.fg"], shown.fill) << reader << " " << cell;
        EXPECT_EQ(values[cell + ".border.bottom"], shown.bottom) << reader << " " << cell;
    }
}

TEST_F(WholeLineFormats, EveryCellShowsItsRowsAndColumnsFormat) {
    auto book = new_book("whole_lines.xlsx");
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Data"), 0);
    for (const char* statements : kStatements) put(book.get(), statements);
    EXPECT_EQ(TOVA_row_num(book.get()), 1000);  // formats of rows and columns are no cells in use
    EXPECT_EQ(TOVA_column_num(book.get(), 5), 8);
    const std::string path = save(book.get());
    expect_valid(path);

    std::vector<std::string> cells;
    for (const Shown& shown : kShown) cells.push_back(shown.cell);
    expect_shown(test::openpyxl_shown_formats(path, cells), "openpyxl");
    const std::string office_dir = dir_ + "/office";
    std::filesystem::create_directories(office_dir);
    expect_shown(test::office_shown_formats(office_dir, path, cells), "LibreOffice");
}

}  // namespace
}  // namespace tova
