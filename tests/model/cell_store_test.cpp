/*
 * Checks the cell store. ensure_sheet and ensure_cell create sheets, rows and cells inside a
 * Workbook only when asked for them, and find_cell looks them up. store_value writes a typed Value
 * into a Cell, and cell_value_text reads its text back. Each row keeps its cells in column order,
 * and a new cell takes its starting style or kind from the sheet's row and column format ranges.
 * The last two tests cover the shared string table, where tob_add_sst reuses indices, and named
 * variables, where tob_put_resource enforces length limits and reports errors through an XLS_LOG.
 */
#include "model/cell_store.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "book/work_area.hpp"
#include "support/test_support.hpp"

namespace tova::model {
namespace {

// Touching row 4, column 2 creates rows 0 to 4, so rows_in_use is 5, but only row 4 gets a cell.
// columns_in_use is the last column plus one (2 + 1 = 3), and the column widths grow to cover it.
// An index equal to kMaxRowRecords or kMaxCellRecords, or a negative index, gives nullptr. Row
// 1048575 with column 16383 is still accepted.
TEST(CellStore, RowsAndCellsAreMadeOnlyWhenTouched) {
    Workbook book;
    Sheet& sheet = ensure_sheet(book, 0);
    EXPECT_EQ(sheet.rows_in_use(), 0);
    ASSERT_NE(ensure_cell(sheet, 4, 2), nullptr);
    EXPECT_EQ(sheet.rows_in_use(), 5);
    EXPECT_TRUE(sheet.rows[3].cells.empty());
    ASSERT_EQ(sheet.rows[4].cells.size(), 1u);
    EXPECT_EQ(sheet.rows[4].cells[0].kind, kEmpty);
    EXPECT_EQ(sheet.rows[4].columns_in_use(), 3);
    EXPECT_GE(sheet.column_widths.size(), 3u);

    // The limit constants themselves are one past the last usable index, so they are refused.
    EXPECT_EQ(ensure_cell(sheet, kMaxRowRecords, 0), nullptr);
    EXPECT_EQ(ensure_cell(sheet, 0, kMaxCellRecords), nullptr);
    EXPECT_EQ(ensure_cell(sheet, -1, 0), nullptr);
    EXPECT_NE(ensure_cell(sheet, 1048575, 16383), nullptr);
}

TEST(CellStore, ARowHoldsOnlyItsCellsInColumnOrder) {
    Workbook book;
    Sheet& sheet = ensure_sheet(book, 0);
    // Columns are inserted out of order and column 2 is given twice. The second ensure_cell for 2
    // must return the existing cell, which is why the row ends up with four cells, each with style
    // column + 1.
    for (int32_t column : {16383, 2, 700, 0, 2}) ensure_cell(sheet, 0, column)->style = column + 1;
    const Row& row = sheet.rows[0];
    ASSERT_EQ(row.cells.size(), 4u);
    const int32_t expected[] = {0, 2, 700, 16383};
    for (size_t i = 0; i < row.cells.size(); ++i) {
        EXPECT_EQ(row.cells[i].column, expected[i]);
        EXPECT_EQ(row.cells[i].style, expected[i] + 1);
        // find_cell returns a pointer into the row's own cell vector, not a copy.
        EXPECT_EQ(find_cell(sheet, 0, expected[i]), &row.cells[i]);
    }
    EXPECT_EQ(find_cell(sheet, 0, 1), nullptr);
    // columns_in_use counts up to the last cell even when every cell is blank (16383 + 1), while
    // value_columns counts only up to the last cell that holds a value. That gives 0 here, and 701
    // once column 700 holds an integer.
    EXPECT_EQ(row.columns_in_use(), 16384);
    EXPECT_EQ(value_columns(row), 0);
    store_value(*ensure_cell(sheet, 0, 700), {.kind = kInteger, .integer = 1});
    EXPECT_EQ(value_columns(row), 701);
}

TEST(CellStore, NewCellsStartFromTheirRowsOrColumnsFormat) {
    Workbook book;
    Sheet& sheet = ensure_sheet(book, 0);
    // Each change lambda overwrites the BlankFormat over an inclusive column or row range and
    // returns 0. The second field set to true makes a new cell start as kLiteralText instead of
    // kEmpty.
    sheet.column_formats.change(0, 2, [](BlankFormat& f) { f = {5, false}; return 0; });
    sheet.column_formats.change(3, 3, [](BlankFormat& f) { f = {0, true}; return 0; });
    sheet.row_formats.change(10, 10, [](BlankFormat& f) { f = {7, false}; return 0; });
    EXPECT_EQ(ensure_cell(sheet, 0, 1)->style, 5);
    EXPECT_EQ(ensure_cell(sheet, 0, 3)->kind, kLiteralText);
    // Column 4 has no format, so the new cell keeps style 0.
    EXPECT_EQ(ensure_cell(sheet, 0, 4)->style, 0);
    EXPECT_EQ(ensure_cell(sheet, 10, 1)->style, 7);  // the row's format comes first
    // Row 10's format, whose flag is false, also overrides column 3's text flag, so the cell stays
    // kEmpty.
    EXPECT_EQ(ensure_cell(sheet, 10, 3)->kind, kEmpty);
}

// One store_value case: the Value passed in, then the kind, the number (as read by number_of) and
// the text that the cell must end up with.
struct StoreCase {
    const char* name;
    Value value;
    uint8_t kind;
    double number;  // the integer, the double, the serial day or the string index
    const char* text;
};

// Worked serials: 2000-01-01 is day 36526. Noon adds 0.5 and 10:30 is 10.5 / 24 = 0.4375. The
// duration dated 1900-01-01 at 06:00 is day 1 plus 0.25, which gives 1.25. A shared string has no
// text of its own, and a formula keeps its quotes exactly as written.
const StoreCase kStoreCases[] = {
    {"integer", {.kind = kInteger, .integer = 123}, kInteger, 123, "123"},
    {"wide integer", {.kind = kInteger, .integer = 9000000000LL}, kInteger, 9000000000.0, "9000000000"},
    {"negative integer", {.kind = kInteger, .integer = -42}, kInteger, -42, "-42"},
    {"decimal", {.kind = kDecimal, .real = 3.5}, kDecimal, 3.5, "3.5"},
    {"decimal of many digits", {.kind = kDecimal, .real = 0.1 + 0.2}, kDecimal, 0.1 + 0.2, "0.30000000000000004"},
    {"percentage", {.kind = kPercent, .real = 0.0123456789}, kPercent, 0.0123456789, "0.0123456789"},
    {"date", {.kind = kDate, .date = {2000, 1, 1, 0, 0, 0}}, kDate, 36526, "36526"},
    {"date and time", {.kind = kDateTime, .date = {2024, 2, 29, 12, 0, 0}}, kDateTime, 45351.5, "45351.5"},
    {"time", {.kind = kTime, .date = {0, 0, 0, 10, 30, 0}}, kTime, 0.4375, "0.4375"},
    {"duration", {.kind = kTimeSeconds, .date = {1900, 1, 1, 6, 0, 0}}, kTimeSeconds, 1.25, "1.25"},
    {"literal text", {.kind = kLiteralText, .text = "abc"}, kLiteralText, 0, "abc"},
    {"shared string", {.kind = kSharedString, .string_index = 7}, kSharedString, 7, ""},
    {"formula", {.kind = kFormula, .text = "A1&\"<b>\""}, kFormula, 0, "A1&\"<b>\""},
};

// Reads whichever field the kind uses: integer, string_index, or the shared number for every other
// numeric kind. Text and formula kinds give 0, which matches their table entries.
double number_of(const Cell& cell) {
    if (cell.kind == kInteger) return static_cast<double>(cell.value.integer);
    if (cell.kind == kSharedString) return cell.value.string_index;
    return holds_number(cell.kind) ? cell.value.number : 0;
}

TEST(CellStore, StoresEveryKind) {
    for (const auto& c : kStoreCases) {
        Cell cell;
        cell.style = 9;
        // A successful store returns 0 and must leave the cell's style (9) untouched.
        ASSERT_EQ(store_value(cell, c.value), 0) << c.name;
        EXPECT_EQ(cell.kind, c.kind) << c.name;
        EXPECT_EQ(number_of(cell), c.number) << c.name;
        EXPECT_EQ(cell_value_text(cell), c.text) << c.name;
        EXPECT_EQ(cell.style, 9) << c.name;
    }
}

// Text kept from a file wins over the stored double while the value stays the same ("1.50", not
// "1.5"). Storing a new value drops that text, so 2.5 is shown as "2.5".
TEST(CellStore, ANumberReadFromAFileKeepsItsText) {
    Cell cell;
    store_value(cell, {.kind = kDecimal, .real = 1.5});
    cell.texts.assign({"1.50"});
    EXPECT_EQ(cell_value_text(cell), "1.50");
    store_value(cell, {.kind = kDecimal, .real = 2.5});
    EXPECT_EQ(cell_value_text(cell), "2.5");
}

TEST(CellStore, FormulasKeepTheirResultAndAttributes) {
    Cell cell;
    store_value(cell, {.kind = kFormulaResult, .text = "A1+1", .result = "2"});
    EXPECT_EQ(cell.formula(), "A1+1");
    EXPECT_EQ(cell.formula_result(), "2");
    EXPECT_EQ(cell.formula_attributes(), "");
    // A result kept takes the type it is of: a number none, a text t="str".
    cell.texts.assign({"A1+1", "2", "t=\"str\"", "ca=\"1\""});
    cell.keep_formula_result("3", "");
    EXPECT_EQ(cell.formula(), "A1+1");
    EXPECT_EQ(cell.formula_result(), "3");
    EXPECT_EQ(cell.formula_attributes(), "");
    EXPECT_EQ(cell.formula_tag_attributes(), "ca=\"1\"");
    cell.keep_formula_result("x", "t=\"str\"");
    EXPECT_EQ(cell.formula_result(), "x");
    EXPECT_EQ(cell.formula_attributes(), "t=\"str\"");
}

TEST(CellStore, RefusesDatesThatDoNotExistAndUnknownKinds) {
    Cell cell;
    // 2023 has no February 29, 13 is not a month and 61 is not a minute, so each is refused with
    // kNoSuchDate. Kind 40 is not a known kind and gives -1.
    EXPECT_EQ(store_value(cell, {.kind = kDate, .date = {2023, 2, 29, 0, 0, 0}}), kNoSuchDate);
    EXPECT_EQ(store_value(cell, {.kind = kDateTime, .date = {2024, 13, 1, 0, 0, 0}}), kNoSuchDate);
    EXPECT_EQ(store_value(cell, {.kind = kTime, .date = {0, 0, 0, 10, 61, 0}}), kNoSuchDate);
    EXPECT_EQ(store_value(cell, {.kind = 40}), -1);
    // None of the refused stores changed the cell, so it is still kEmpty.
    EXPECT_EQ(cell.kind, kEmpty);
}

TEST(SharedStrings, ATextPutAgainTakesItsIndex) {
    SharedStrings strings;
    XLS_LOG log{};
    EXPECT_EQ(tob_add_sst(strings, "same", log), 0);
    EXPECT_EQ(tob_add_sst(strings, "other", log), 1);
    // Putting "same" a second time returns its first index. count counts distinct entries (2), and
    // references counts every put (3).
    EXPECT_EQ(tob_add_sst(strings, "same", log), 0);
    EXPECT_EQ(strings.count(), 2);
    EXPECT_EQ(strings.references(), 3);
    EXPECT_EQ(strings.at(1), "other");
    // An index past the end reads back as an empty string rather than failing.
    EXPECT_EQ(strings.at(2), "");
    // Texts read from a file are not looked up: their entries stay as the file had them.
    EXPECT_EQ(strings.add_in_memory("read"), 2);
    EXPECT_EQ(tob_add_sst(strings, "read", log), 3);
}

TEST(Variables, StoreLimitsAndQuotes) {
    Variables variables;
    XLS_LOG log{};
    // Surrounding double quotes are stripped from the value, and a second put under the same name
    // replaces the value.
    EXPECT_EQ(tob_put_resource(variables, "name", "\"quoted\"", log), 0);
    EXPECT_EQ(variables.get("name").value(), "quoted");
    EXPECT_EQ(tob_put_resource(variables, "name", "again", log), 0);
    EXPECT_EQ(variables.get("name").value(), "again");
    // Names are case-sensitive, so "NAME" is not found.
    EXPECT_FALSE(variables.get("NAME").has_value());
    // An 81-character name is refused with -9, and the log gets a Shift JIS message that is
    // converted to UTF-8 for the comparison.
    EXPECT_EQ(tob_put_resource(variables, std::string(81, 'n'), "v", log), -9);
    EXPECT_EQ(test::utf8_of_sjis(log.error_info),
              "TOVA-03009 バッファサイズ(\"81\")オーバー(\"tob_put_resource() XLS_KEY_LEN\")。");
    EXPECT_EQ(tob_put_resource(variables, "n", std::string(6001, 'v'), log), -9);
    // 80 characters for a name and 6000 for a value are the largest sizes accepted, one below the
    // sizes refused above.
    EXPECT_EQ(tob_put_resource(variables, std::string(80, 'n'), std::string(6000, 'v'), log), 0);
}

}  // namespace
}  // namespace tova::model
