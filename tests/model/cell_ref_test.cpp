/*
 * Tests the text form of cell references: A1 names, simple cell, range and row-range parsing, and
 * full references whose row or column may be a bracketed expression over $ROWNUM, $CLMNUM or book
 * variables. The References fixture builds a book with three sheets and makes a fresh RefContext
 * for each parse, so sheet edits made during a test are seen. Parsers report failure through
 * negative codes and zero or clear their outputs. The exported TOVA_ functions work on the record
 * with 1-based numbers, and each one leaves its code in book->log.error_code.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/failure.hpp"
#include "book/work_area.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"
#include "platform/encoding.hpp"
#include "support/test_support.hpp"

namespace tova {
namespace {

using namespace model;
using test::utf8_of_sjis;

// Row and column are 0-based; rc is the expected return code, and both names are empty when rc is
// -1.
struct NameCase {
    int32_t row, column;
    int rc;
    const char* name;
    const char* absolute;
};

// Columns are bijective base 26: 25 is Z, 26 rolls over to AA, 701 is ZZ and 702 is AAA; AZA is
// 1*676 + 26*26 + 1 - 1 = 1352. One past row 1048575 or column 16383, or a negative, fails.
constexpr NameCase kNameCases[] = {
    {0, 0, 0, "A1", "$A$1"},
    {0, 25, 0, "Z1", "$Z$1"},
    {0, 26, 0, "AA1", "$AA$1"},
    {0, 701, 0, "ZZ1", "$ZZ$1"},
    {0, 702, 0, "AAA1", "$AAA$1"},
    {12, 1351, 0, "AYZ13", "$AYZ$13"},
    {12, 1352, 0, "AZA13", "$AZA$13"},
    {1048575, 16383, 0, "XFD1048576", "$XFD$1048576"},
    {-1, 0, -1, "", ""},
    {0, -1, -1, "", ""},
    {1048576, 0, -1, "", ""},
    {0, 16384, -1, "", ""},
};

TEST(CellNames, PrintColumnsInBijectiveBase26) {
    for (const NameCase& c : kNameCases) {
        // Outputs start as "stale" so the failing cases prove the name is emptied, not left as it
        // was.
        std::string name = "stale", absolute = "stale";
        EXPECT_EQ(format_cell_name(c.row, c.column, name), c.rc) << c.name;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(format_cell_name_absolute(c.row, c.column, absolute), c.rc) << c.name;
        EXPECT_EQ(absolute, c.absolute);
    }
}

// Round-trips every column through format_cell_name and parse_cell_simple; row 7 comes back as 7,
// so names and parsing agree on 0-based rows.
TEST(CellNames, EveryColumnReadsBack) {
    for (int32_t column = 0; column <= kLastColumn; ++column) {
        std::string name;
        ASSERT_EQ(format_cell_name(7, column, name), 0);
        int32_t row = -1, parsed = -1;
        ASSERT_EQ(parse_cell_simple(name, row, parsed), 0) << name;
        ASSERT_EQ(parsed, column) << name;
        ASSERT_EQ(row, 7);
    }
}

// Columns past the sheet's last, which a caller may still ask letters of, take as many letters as they need.
TEST(CellNames, ColumnLettersOfAnyColumn) {
    // 18277 is ZZZ, the last three-letter column, and INT32_MAX - 1 still gets its seven letters.
    const std::pair<int32_t, const char*> kCases[] = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {kLastColumn, "XFD"}, {18277, "ZZZ"}, {18278, "AAAA"}, {INT32_MAX - 1, "FXSHRXW"},
    };
    for (const auto& [column, letters] : kCases) EXPECT_EQ(column_letters(column), letters) << column;
}

TEST(CellNames, RangeNames) {
    std::string name;
    // Corners are printed in the order given, not sorted, so (1,1) to (0,0) reads B2:A1.
    EXPECT_EQ(format_range_name(1, 1, 0, 0, name), 0);
    EXPECT_EQ(name, "B2:A1");
    // One bad corner fails the whole name and leaves it empty.
    EXPECT_EQ(format_range_name(0, 0, 0, 16384, name), -1);
    EXPECT_EQ(name, "");
}

// is_number_text accepts one optional sign, digits, commas and at most one dot. leading_integer
// reads only the integer part before a comma or dot and saturates at INT32_MIN or INT32_MAX.
TEST(NumberText, DigitsSignsCommasAndOneDot) {
    struct Case {
        const char* text;
        bool number;
        int32_t value;
    };
    // The value is checked even where the text is no number: "1-" and "1e3" still give 1, while "
    // 1" gives 0 because the space comes first.
    constexpr Case kCases[] = {
        {"12", true, 12},        {"+7", true, 7},      {"-3", true, -3},     {"1,234", true, 1},
        {"1.5", true, 1},        {".5", true, 0},      {"", false, 0},       {"+", false, 0},
        {"1.2.3", false, 1},     {"1-", false, 1},     {"1e3", false, 1},    {" 1", false, 0},
        {"99999999999999999999", true, INT32_MAX},     {"-99999999999999999999", true, INT32_MIN},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(is_number_text(c.text), c.number) << c.text;
        EXPECT_EQ(leading_integer(c.text), c.value) << c.text;
    }
}

// text is the input; rc, row and column are the expected results, with both outputs 0 when rc is
// -1.
struct CellCase {
    const char* text;
    int rc;
    int32_t row, column;
};

// A $ may stand before the column and before the row, and letters may be of either case. Failures
// cover the bounds (XFE, row 1048577, four letters, row 0), a missing part, the ASCII characters
// just outside the letter ranges, non-ASCII bytes, trailing text, decimals and *.
constexpr CellCase kSimpleCells[] = {
    {"A1", 0, 0, 0},           {"a1", 0, 0, 0},         {"$A$1", 0, 0, 0},        {"A$1", 0, 0, 0},
    {"$A1", 0, 0, 0},          {"AZA1", 0, 0, 1352},    {"xfd1048576", 0, 1048575, 16383},
    {"XFE1", -1, 0, 0},        {"A1048577", -1, 0, 0},  {"AAAA1", -1, 0, 0},      {"A0", -1, 0, 0},
    {"A", -1, 0, 0},           {"1", -1, 0, 0},         {"A*", -1, 0, 0},         {"**", -1, 0, 0},
    {"@1", -1, 0, 0},          {"[1", -1, 0, 0},        {"`1", -1, 0, 0},         {"{1", -1, 0, 0},
    {"\xC3\x84" "1", -1, 0, 0}, {"A-1", -1, 0, 0},      {"A1B", -1, 0, 0},        {"", -1, 0, 0},
    {"A99999999999999999999", -1, 0, 0},                {"$$A1", -1, 0, 0},
    {"G7.25", -1, 0, 0},       {"A1.", -1, 0, 0},       {"B1,5", -1, 0, 0},       {"A+1", -1, 0, 0},
};

TEST(SimpleCells, Parse) {
    for (const CellCase& c : kSimpleCells) {
        // Outputs start at 99, so the cases show that every failure resets both outputs to 0.
        int32_t row = 99, column = 99;
        EXPECT_EQ(parse_cell_simple(c.text, row, column), c.rc) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(column, c.column) << c.text;
    }
}

// parse_range_simple keeps the corners as written: B2:A1 gives first (1,1) and last (0,0).
TEST(SimpleRanges, CornersStayAsWritten) {
    XLS_RECT rect{};
    EXPECT_EQ(parse_range_simple("B2:A1", rect), 0);
    EXPECT_EQ(rect.first_row, 1);
    EXPECT_EQ(rect.first_column, 1);
    EXPECT_EQ(rect.last_row, 0);
    EXPECT_EQ(rect.last_column, 0);

    // A bad corner zeroes all four fields, not just the one that failed.
    EXPECT_EQ(parse_range_simple("C3:XFE1", rect), -1);
    EXPECT_EQ(rect.first_row + rect.first_column + rect.last_row + rect.last_column, 0);
    EXPECT_EQ(parse_range_simple("A1", rect), -1);
    // 78 dollars plus "A:" is 80 bytes: it is parsed and fails as a cell with -1. 79 dollars is 81
    // bytes and is rejected as too long with -3.
    EXPECT_EQ(parse_range_simple(std::string(78, '$') + "A:", rect), -1);
    EXPECT_EQ(parse_range_simple(std::string(79, '$') + "A:", rect), -3);
}

// Rows are 1-based in the text and 0-based out: "3:5" gives 2 and 4, and reversed order is kept.
// Every failure returns -3 and zeroes both rows.
TEST(RowRanges, Parse) {
    struct Case {
        const char* text;
        int rc;
        int32_t first, last;
    };
    constexpr Case kCases[] = {
        {"3:5", 0, 2, 4},   {"5:3", 0, 4, 2},      {"1:1048576", 0, 0, 1048575}, {"0:5", -3, 0, 0},
        {"1:1048577", -3, 0, 0}, {"3", -3, 0, 0}, {"a:b", -3, 0, 0},            {"3:", -3, 0, 0},
    };
    for (const Case& c : kCases) {
        int32_t first = 99, last = 99;
        EXPECT_EQ(parse_row_range(c.text, first, last), c.rc) << c.text;
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(last, c.last) << c.text;
    }
}

// A book with three sheets: "Sheet1" (current), "Sheet2" and "シート".
class References : public ::testing::Test {
protected:
    // create_work_area works on the zeroed book; the sheets go into area_->book, where the parsers
    // look for them, and cur_sheet 0 makes Sheet1 current.
    void SetUp() override {
        area_ = &create_work_area(*book_);
        for (const char* name : {"Sheet1", "Sheet2", "シート"}) area_->book.sheets.emplace_back().name = name;
        book_->cur_sheet = 0;
    }

    Sheet& sheet(size_t index) { return area_->book.sheets[index]; }

    // Gives a sheet rows in use, each with the given count of cell slots.
    void fill(size_t index, std::vector<size_t> widths) {
        // Each width adds one row after rows_in_use, so repeated calls stack rows below the
        // existing ones; a width of 0 still adds the row.
        for (size_t width : widths) {
            const int32_t row = sheet(index).rows_in_use();
            ensure_row(sheet(index), row);
            for (int32_t column = 0; column < static_cast<int32_t>(width); ++column)
                ensure_cell(sheet(index), row, column)->kind = kInteger;
        }
    }

    // error_info is converted with utf8_of_sjis so it can be compared with the UTF-8 literals.
    std::string message() const { return utf8_of_sjis(book_->log.error_info); }

    // Built on every call, so a parse made after a test changes cur_sheet or the sheets uses the
    // changed state.
    RefContext context() { return ref_context(*book_); }
    const Workbook& workbook() const { return area_->book; }
    const Sheet* current_sheet() const { return &area_->book.sheets[book_->cur_sheet]; }

    // make_zeroed_book gives a book with no work area; ReferenceExports uses it without SetUp to
    // reach the not-open errors.
    test::BookPtr book_ = test::make_zeroed_book();
    WorkArea* area_ = nullptr;
};

// Adds to the simple form: * for the last row or column, and bracketed expressions. A group after
// the letters gives the row as written ("A(3)" gives 3, "A( 3 + 2 )" gives 5). A group before the
// digits is a 1-based column ("(3)1" gives 2). Negative rows, column 0, * mixed with digits, two
// column parts and unclosed groups fail.
constexpr CellCase kFullCells[] = {
    {"A1", 0, 0, 0},        {"a1", 0, 0, 0},          {"$A$1", 0, 0, 0},    {"A$1", 0, 0, 0},
    {"$A1", 0, 0, 0},       {"A*", 0, 1048575, 0},    {"**", 0, 1048575, 16383},
    {"A(3)", 0, 3, 0},      {"(3)1", 0, 0, 2},        {"$(3)$1", 0, 0, 2},  {"(2+1)(4-1)", 0, 3, 2},
    {"A( 3 + 2 )", 0, 5, 0}, {"A(-1)", -1, 0, 0},     {"(0)1", -1, 0, 0},   {"(16385)1", -1, 0, 0},
    {"XFE1", -1, 0, 0},     {"A1048577", -1, 0, 0},   {"AAAA1", -1, 0, 0},  {"A*5", -1, 0, 0},
    {"(3)B1", -1, 0, 0},    {"A(3", -1, 0, 0},        {"(3", -1, 0, 0},     {"A", -1, 0, 0},
    {"*", -1, 0, 0},        {"", -1, 0, 0},           {"A99999999999999999999", -1, 0, 0},
    {"A(99999999999999999999)", -1, 0, 0},
    {"G7.25", -1, 0, 0},    {"A1.", -1, 0, 0},        {"$A$1.5", -1, 0, 0}, {"(3)1,0", -1, 0, 0},
};

TEST_F(References, FullCellReferences) {
    for (const CellCase& c : kFullCells) {
        int32_t row = 99, column = 99;
        EXPECT_EQ(parse_cell_ref(context(), -1, c.text, row, column), c.rc) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(column, c.column) << c.text;
    }
}

TEST_F(References, RownumIsTheLastLoadedRow) {
    struct Case {
        int32_t last_loaded_row;
        size_t rows_in_use;
        const char* text;
        int32_t row;
    };
    // With last_loaded_row 12 the group comes out one below ($ROWNUM gives 11). With nothing
    // loaded, 5 rows in use give 4, and an empty sheet gives 0.
    constexpr Case kCases[] = {
        {12, 20, "A($ROWNUM)", 11}, {12, 20, "A($ROWNUM+1)", 12}, {12, 20, "A($ROWNUM - 2 + 1)", 10},
        {0, 5, "A($ROWNUM)", 4},    {0, 0, "A($ROWNUM)", 0},       {0, 0, "A($ROWNUM+1)", 1},
    };
    for (const Case& c : kCases) {
        // Sheet 1 is reset for each case, so rows from earlier cases do not pile up in
        // rows_in_use.
        sheet(1).last_loaded_row = c.last_loaded_row;
        sheet(1).rows.clear();
        fill(1, std::vector<size_t>(c.rows_in_use, 1));
        int32_t row = -1, column = -1;
        EXPECT_EQ(parse_cell_ref(context(), 1, c.text, row, column), 0) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
    }
    // Without a sheet index the current sheet (no rows, no load) is used.
    int32_t row = -1, column = -1;
    EXPECT_EQ(parse_cell_ref(context(), -1, "A($ROWNUM+1)", row, column), 0);
    // Sheet1 has no rows and no load, matching the last case above, so +1 gives 1.
    EXPECT_EQ(row, 1);
}

// Each failure returns -1, zeroes both outputs and leaves a message naming the quoted operator,
// variable or keyword; only + and - are read.
TEST_F(References, ExpressionsReportWhatTheyCannotRead) {
    // Variables are stored as text in area_->book.variables: "4" reads as a number, so "A($N+1)"
    // gives 5, while "four" fails as a bad number.
    area_->book.variables.put("N", "4");
    area_->book.variables.put("WORD", "four");
    struct Case {
        const char* text;
        const char* message;
    };
    // $CLMNUM in a row group is not resolved there and is reported as a variable with no value.
    constexpr Case kCases[] = {
        {"A($ROWNUM*2)", "TOVA-02201 サポート外の演算子です(\"*\")。"},
        {"($CLMNUM/2)1", "TOVA-02201 サポート外の演算子です(\"/\")。"},
        {"A($MISSING)", "TOVA-03001 変数の値が取得できません(\"$MISSING\")。"},
        {"A($WORD)", "TOVA-02302 数値が不正です(\"$WORD\")。"},
        {"A(X)", "TOVA-02200 サポート外のキーワードです(\"X\")。"},
        {"A($CLMNUM)", "TOVA-03001 変数の値が取得できません(\"$CLMNUM\")。"},
    };
    for (const Case& c : kCases) {
        int32_t row = 99, column = 99;
        EXPECT_EQ(parse_cell_ref(context(), -1, c.text, row, column), -1) << c.text;
        EXPECT_EQ(row + column, 0) << c.text;
        EXPECT_EQ(message(), c.message);
    }
    int32_t row = 0, column = 0;
    EXPECT_EQ(parse_cell_ref(context(), -1, "A($N+1)", row, column), 0);
    EXPECT_EQ(row, 5);
}

// With rows of 3, 7 and 2 cells, $CLMNUM is 7. A column group is 1-based, so "($CLMNUM)1" gives 6
// and "($CLMNUM-6)" gives 0, while "($CLMNUM-7)" is column 0 and fails.
TEST_F(References, ClmnumIsTheLastUsedColumn) {
    fill(0, {3, 7, 2});
    struct Case {
        const char* text;
        int rc;
        int32_t row, column;
    };
    constexpr Case kCases[] = {
        {"($CLMNUM)1", 0, 0, 6}, {"($CLMNUM+1)5", 0, 4, 7}, {"($CLMNUM-6)(1)", 0, 1, 0}, {"($CLMNUM-7)1", -1, 0, 0},
    };
    for (const Case& c : kCases) {
        int32_t row = 99, column = 99;
        EXPECT_EQ(parse_cell_ref(context(), -1, c.text, row, column), c.rc) << c.text;
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(column, c.column) << c.text;
    }
    area_->book.sheets[0].rows.clear();
    int32_t row = 99, column = 99;
    EXPECT_EQ(parse_cell_ref(context(), -1, "($CLMNUM)1", row, column), -1);  // no letters for column 0
}

// Names are matched case-sensitively up to "!", and the sheet index is returned. after is set just
// past "!" ("Sheet2!" is 7 bytes) and to 0 on failure.
TEST_F(References, SheetPrefixesAreExact) {
    size_t after = 99;
    EXPECT_EQ(find_sheet_prefix(workbook(), "Sheet2!A1:B2", after), 1);
    EXPECT_EQ(after, 7u);
    EXPECT_EQ(find_sheet_prefix(workbook(), "sheet2!A1:B2", after), -1);
    EXPECT_EQ(after, 0u);
    EXPECT_EQ(find_sheet_prefix(workbook(), "!A1", after), -1);
    EXPECT_EQ(find_sheet_prefix(workbook(), "'Sheet2'!A1", after), -1);  // no quotes are removed here
    EXPECT_EQ(find_sheet_prefix(workbook(), "シート!A1", after), 2);

    // A 90-byte name is found and a 91-byte one is not. The whole text may be 90 + 4 + 79 = 173
    // bytes; one more fails.
    std::string name90(90, 'n'), name91(91, 'n');
    area_->book.sheets.emplace_back().name = name90;
    area_->book.sheets.emplace_back().name = name91;
    EXPECT_EQ(find_sheet_prefix(workbook(), name90 + "!A1", after), 3);
    EXPECT_EQ(find_sheet_prefix(workbook(), name91 + "!A1", after), -1);
    EXPECT_EQ(find_sheet_prefix(workbook(), name90 + "!A1:" + std::string(79, 'B'), after), 3);  // 173 bytes
    EXPECT_EQ(find_sheet_prefix(workbook(), name90 + "!A1:" + std::string(80, 'B'), after), -1);
}

// strip_sheet_prefix removes a leading sheet name and "!" in place and returns its index. Quoted
// names may hold spaces and dots, and the quotes are dropped. Text before "!" that is no exact
// sheet name, such as A1.FONT, A1:B2, a mis-cased name or an unclosed quote, is left whole and
// gives -1.
TEST_F(References, StatementPrefixes) {
    area_->book.sheets.emplace_back().name = "My Sheet";
    area_->book.sheets.emplace_back().name = "v1.0";
    struct Case {
        const char* text;
        int32_t sheet;
        const char* rest;
    };
    constexpr Case kCases[] = {
        {"Sheet2!A1", 1, "A1"},           {"'My Sheet'!A1.FONT.SIZE", 3, "A1.FONT.SIZE"},
        {"'v1.0'!B2", 4, "B2"},           {"A1.FONT!x", -1, "A1.FONT!x"},
        {"A1:B2!x", -1, "A1:B2!x"},       {"Nope!A1", -1, "Nope!A1"},
        {"sheet2!A1", -1, "sheet2!A1"},   {"'Sheet2!A1", -1, "'Sheet2!A1"},
        {"A1", -1, "A1"},
    };
    for (const Case& c : kCases) {
        std::string text = c.text;
        EXPECT_EQ(strip_sheet_prefix(workbook(), text), c.sheet) << c.text;
        EXPECT_EQ(text, c.rest);
    }
}

// Flattens a list to sheet, count, then four corners per range, so one vector comparison checks
// all of it.
std::vector<int32_t> corners(const XLS_RANGE_LIST& list) {
    std::vector<int32_t> all = {list.sheet, list.count};
    for (int32_t i = 0; i < list.count; ++i) {
        const XLS_RECT& r = list.ranges[i];
        all.insert(all.end(), {r.first_row, r.first_column, r.last_row, r.last_column});
    }
    return all;
}

// A list left as a failed parse must leave it: nothing but zeros in its ranges.
bool cleared(const XLS_RANGE_LIST& list) {
    // All XLS_RANGE_LIST_MAX slots are compared, not only the first count, so ranges left over
    // from an earlier successful parse fail the check.
    XLS_RECT zero[XLS_RANGE_LIST_MAX] = {};
    return list.sheet == 0 && list.count == 0 && std::memcmp(list.ranges, zero, sizeof zero) == 0;
}

TEST_F(References, Ranges) {
    // With sheet 2 current, a range without a prefix lands on sheet 2, while "Sheet2!" means index
    // 1; corners stay as written.
    book_->cur_sheet = 2;
    XLS_RANGE_LIST list{};
    list.row = list.column = -1;
    EXPECT_EQ(parse_range_ref(context(), "B2:A1", list), 0);
    EXPECT_EQ(corners(list), (std::vector<int32_t>{2, 1, 1, 1, 0, 0}));
    EXPECT_EQ(list.row, -1);  // not the range parser's field
    EXPECT_EQ(parse_range_ref(context(), "Sheet2!A1:b2", list), 0);
    EXPECT_EQ(corners(list), (std::vector<int32_t>{1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(parse_range_ref(context(), "A1:**", list), 0);
    EXPECT_EQ(corners(list), (std::vector<int32_t>{2, 1, 0, 0, 1048575, 16383}));

    // Each failure returns -1 and clears the list, sheet included; an unknown or mis-cased sheet
    // fails instead of falling back to the current sheet.
    for (std::string bad : {"sheet2!A1:B2", "A1", "A1:B", "Sheet9!A1:B2"}) {
        EXPECT_EQ(parse_range_ref(context(), bad, list), -1) << bad;
        EXPECT_TRUE(cleared(list)) << bad;
    }
    // 3 + (kRangeRefMax - 4) + 1 is exactly kRangeRefMax bytes, so it is parsed and fails as a
    // cell; one byte more is too long and returns -3.
    std::string longest = "A1:" + std::string(kRangeRefMax - 4, '$') + "B";
    EXPECT_EQ(parse_range_ref(context(), longest, list), -1);  // long enough to be read, not a cell
    EXPECT_EQ(parse_range_ref(context(), longest + "1", list), -3);
}

TEST_F(References, ColumnRanges) {
    XLS_RANGE_LIST list{};
    // Column ranges take letters, with an optional $ of either case and a sheet prefix, or a
    // 1-based group ("(2)" gives 1). Both rows are 0 and the order is kept ("$d:B" gives 3, then
    // 1).
    EXPECT_EQ(parse_column_range(context(), "A:C", list), 0);
    EXPECT_EQ(corners(list), (std::vector<int32_t>{0, 1, 0, 0, 0, 2}));
    EXPECT_EQ(parse_column_range(context(), "Sheet2!$d:B", list), 0);
    EXPECT_EQ(corners(list), (std::vector<int32_t>{1, 1, 0, 3, 0, 1}));
    EXPECT_EQ(parse_column_range(context(), "(2):C", list), 0);
    EXPECT_EQ(corners(list), (std::vector<int32_t>{0, 1, 0, 1, 0, 2}));
    for (const char* bad : {"A1:B2", "A:C3", "A0:C", "A", "A:XFE", "1:3", ":"}) {
        EXPECT_EQ(parse_column_range(context(), bad, list), -1) << bad;
        EXPECT_TRUE(cleared(list)) << bad;
    }
}

// Builds the given count of comma-terminated ranges; the one at index i covers row i in columns A
// and B.
std::string list_of(int items) {
    std::string text;
    for (int i = 0; i < items; ++i) text += "A" + std::to_string(i + 1) + ":B" + std::to_string(i + 1) + ",";
    return text;
}

TEST_F(References, RangeLists) {
    XLS_RANGE_LIST list{};
    // Items are split on commas, and empty items are skipped. The list's sheet is that of the
    // first item: sheet 1 here, not Sheet1's 0.
    EXPECT_EQ(parse_range_list(context(), "A1:B2,D1:E5", list), 0);
    EXPECT_EQ(corners(list), (std::vector<int32_t>{0, 2, 0, 0, 1, 1, 0, 3, 4, 4}));
    EXPECT_EQ(parse_range_list(context(), ",Sheet2!A1:B2,,Sheet1!C1:D2,", list), 0);
    EXPECT_EQ(corners(list), (std::vector<int32_t>{1, 2, 0, 0, 1, 1, 0, 2, 1, 3}));

    // One bad item fails the whole list, as does a list with no items; each returns kNothing and
    // clears the list.
    for (const char* bad : {"A1:B2,C3", "A1:B2", ",,", "A1:B2,XFE1:A1"}) {
        EXPECT_EQ(parse_range_list(context(), bad, list), kNothing) << bad;
        EXPECT_TRUE(cleared(list)) << bad;
    }
    // 255 ranges fit, and the last covers row 254; 256 returns -1 and clears the list.
    EXPECT_EQ(parse_range_list(context(), list_of(255), list), 0);
    EXPECT_EQ(list.count, 255);
    EXPECT_EQ(list.ranges[254].last_row, 254);
    EXPECT_EQ(parse_range_list(context(), list_of(256), list), -1);
    EXPECT_TRUE(cleared(list));
}

TEST_F(References, RownumGroupsAreSplicedIn) {
    // substitute_rownum rewrites a "($ROWNUM)" group after column letters to the row number as
    // text: last_loaded_row 12 makes B($ROWNUM) B12 and +1 makes A13. Results below 1 or past the
    // last row become 1. Groups inside double quotes or a quoted sheet name, other operators,
    // variables, longer names and unclosed groups are left as they are, and so is the spacing
    // outside groups.
    sheet(0).last_loaded_row = 12;
    fill(0, {1, 1, 1});
    struct Case {
        const char* text;
        const char* result;
    };
    constexpr Case kCases[] = {
        {"=SUM(B1:B($ROWNUM))", "=SUM(B1:B12)"},
        {"A($ROWNUM+1)", "A13"},
        {"A( $ROWNUM - 2 + 1 )", "A11"},
        {"A($ROWNUM-20)", "A1"},
        {"A($ROWNUM+2000000)", "A1"},
        {"=$A$1+B($ROWNUM)", "=$A$1+B12"},
        {"=\"a\"\"b\"&C($ROWNUM)", "=\"a\"\"b\"&C12"},
        {"=--A1 +  B($ROWNUM) ", "=--A1 +  B12 "},
        {"=\"($ROWNUM)\"&A($ROWNUM)", "=\"($ROWNUM)\"&A12"},
        {"'($ROWNUM)'!A1", "'($ROWNUM)'!A1"},
        {"=$A$1 & \"x  y\"", "=$A$1 & \"x  y\""},
        {"=A1*$ROWNUM", "=A1*$ROWNUM"},
        {"A($ROWNUM*2)", "A($ROWNUM*2)"},
        {"A($ROWNUM+$N)", "A($ROWNUM+$N)"},
        {"A($ROWNUMS)", "A($ROWNUMS)"},
        {"A($ROWNUM+1", "A($ROWNUM+1"},
        {"A1:A($ROWNUM),B($ROWNUM-1)", "A1:A12,B11"},
    };
    for (const Case& c : kCases) {
        std::string text = c.text;
        substitute_rownum(current_sheet(), text);
        EXPECT_EQ(text, c.result) << c.text;
    }
    // 10 + (kReferenceTextMax - 9) is one byte over kReferenceTextMax, so the text is left whole.
    std::string too_long = "A($ROWNUM)" + std::string(kReferenceTextMax - 9, ' ');
    std::string copy = too_long;
    substitute_rownum(current_sheet(), copy);
    EXPECT_EQ(copy, too_long);

    // Sheet2 has no rows and no load, so the group stays, even though parse_cell_ref reads the
    // same text as row 0.
    std::string on_empty_sheet = "A($ROWNUM)";
    book_->cur_sheet = 1;
    substitute_rownum(current_sheet(), on_empty_sheet);
    EXPECT_EQ(on_empty_sheet, "A($ROWNUM)");
}

// substitute_clmnum rewrites $CLMNUM plus or minus integers only in a group that opens the
// reference, leaving the number in brackets. An empty sheet counts as 1 here. Groups after
// letters, with *, nested or unclosed, stay as they are.
TEST_F(References, ClmnumGroupOpeningAReference) {
    struct Case {
        const char* text;
        const char* on_empty_sheet;
        const char* on_filled_sheet;  // last used column 7
    };
    constexpr Case kCases[] = {
        {"($CLMNUM+1)3", "(2)3", "(8)3"},
        {"($CLMNUM)3", "(1)3", "(7)3"},
        {"(2)3", "(2)3", "(2)3"},
        {"A($CLMNUM)", "A($CLMNUM)", "A($CLMNUM)"},
        {"($CLMNUM*2)3", "($CLMNUM*2)3", "($CLMNUM*2)3"},
        {"(($CLMNUM))3", "(($CLMNUM))3", "(($CLMNUM))3"},
        {"($CLMNUM", "($CLMNUM", "($CLMNUM"},
    };
    for (const Case& c : kCases) {
        std::string text = c.text;
        substitute_clmnum(context(), text);
        EXPECT_EQ(text, c.on_empty_sheet) << c.text;
    }
    // The widest row has 7 cells, so the last used column is 7.
    fill(0, {7, 2});
    for (const Case& c : kCases) {
        std::string text = c.text;
        substitute_clmnum(context(), text);
        EXPECT_EQ(text, c.on_filled_sheet) << c.text;
    }
}

// Row and column are 1-based here; 11 bytes hold "XFD1048576" and its terminator. Past the last
// cell, 0, INT_MIN and a null buffer return -3, and the 'x' fill shows that a failed call still
// writes an empty string.
TEST(CellNameExports, OneBasedNamesAndEmptyTextOnFailure) {
    struct Case {
        int row, column;
        int rc;
        const char* name;
    };
    constexpr Case kCases[] = {
        {1, 1, 0, "A1"},          {1048576, 16384, 0, "XFD1048576"}, {1048577, 1, -3, ""},
        {1, 16385, -3, ""},       {0, 1, -3, ""},                    {INT_MIN, INT_MIN, -3, ""},
    };
    for (const Case& c : kCases) {
        char name[11];
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(TOVA_cell_name(c.row, c.column, name), c.rc);
        EXPECT_STREQ(name, c.name);
    }
    EXPECT_EQ(TOVA_cell_name(1, 1, nullptr), -3);

    // "XFD1048576:XFD1048576" needs 22 bytes with its terminator; corners stay in the order given.
    char range[23];
    EXPECT_EQ(TOVA_cell_range(1048576, 16384, 1048576, 16384, range), 0);
    EXPECT_STREQ(range, "XFD1048576:XFD1048576");
    EXPECT_EQ(TOVA_cell_range(2, 2, 1, 1, range), 0);
    EXPECT_STREQ(range, "B2:A1");
    EXPECT_EQ(TOVA_cell_range(1, 1, 1, 16385, range), -3);
    EXPECT_STREQ(range, "");
    EXPECT_EQ(TOVA_cell_range(1, 1, 1, 1, nullptr), -3);
}

// TOVA_is_cell returns a 1-based row and column and stores its code in log.error_code, 0 included.
// With last_loaded_row 12, A($ROWNUM) is row 12; with a widest row of 7, ($CLMNUM+1)3 is column 8.
// Text of kReferenceTextMax bytes is read and fails with -801, one byte more returns -3.
TEST_F(References, IsCell) {
    sheet(0).last_loaded_row = 12;
    fill(0, {3, 7});
    struct Case {
        std::string text;
        int rc, row, column;
    };
    const Case cases[] = {
        {"A1", 0, 1, 1},
        {"$c$5", 0, 5, 3},
        {"A($ROWNUM)", 0, 12, 1},
        {"A($ROWNUM+1)", 0, 13, 1},
        {"($CLMNUM+1)3", 0, 3, 8},
        {"**", 0, 1048576, 16384},
        {"A0", -801, 0, 0},
        {"XFE1", -801, 0, 0},
        {std::string(kReferenceTextMax - 1, '$') + "A", -801, 0, 0},
        {std::string(kReferenceTextMax, '$') + "A", -3, 0, 0},
    };
    for (const Case& c : cases) {
        int row = 99, column = 99;
        EXPECT_EQ(TOVA_is_cell(book_.get(), c.text.c_str(), &row, &column), c.rc) << c.text;
        EXPECT_EQ(book_->log.error_code, c.rc);
        EXPECT_EQ(row, c.row) << c.text;
        EXPECT_EQ(column, c.column) << c.text;
    }
    int row = 99;
    // A null column pointer returns -3, yet the row is still set to 0.
    EXPECT_EQ(TOVA_is_cell(book_.get(), "A1", &row, nullptr), -3);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(TOVA_is_cell(book_.get(), nullptr, &row, &row), -3);
}

TEST_F(References, IsRange) {
    // TOVA_is_range takes Shift JIS text, so the UTF-8 literal is converted first. Corners come
    // back 1-based and as written, and every failure zeroes all four.
    book_->cur_sheet = 1;
    struct Case {
        std::string text;
        int rc;
        std::vector<int> corners;
    };
    const Case cases[] = {
        {"B2:A1", 0, {2, 2, 1, 1}},
        {"Sheet2!A1:C3", 0, {1, 1, 3, 3}},
        {enc::conv_charset(enc::kUtf8, enc::kShiftJis, "シート!A1:B2"), 0, {1, 1, 2, 2}},
        {"sheet2!A1:B2", -801, {0, 0, 0, 0}},
        {"A1", -801, {0, 0, 0, 0}},
        {std::string(200, '$') + "A1:B2", -801, {0, 0, 0, 0}},
        {std::string(kReferenceTextMax + 1, 'A'), -3, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int> got(4, 99);
        EXPECT_EQ(TOVA_is_range(book_.get(), c.text.c_str(), &got[0], &got[1], &got[2], &got[3]), c.rc)
            << utf8_of_sjis(c.text);
        EXPECT_EQ(book_->log.error_code, c.rc);
        EXPECT_EQ(got, c.corners) << utf8_of_sjis(c.text);
    }
}

TEST_F(References, RowAndColumnCounts) {
    // Rows of 3, 0 and 5 cells, then the last row's two final cells and every cell of the first
    // row are emptied. TOVA_row_num still counts all 3 rows. TOVA_column_num takes a 0-based row:
    // only row 2 counts, giving 3 because trailing empty cells are not counted, and rows out of
    // range give 0.
    fill(0, {3, 0, 5});
    Row& last = sheet(0).rows[2];
    last.cells[3].kind = kEmpty;
    last.cells[4].kind = kEmpty;
    Row& first = sheet(0).rows[0];
    for (Cell& cell : first.cells) cell.kind = kEmpty;

    EXPECT_EQ(TOVA_row_num(book_.get()), 3);
    struct Case {
        int row, count;
    };
    constexpr Case kCases[] = {{0, 0}, {1, 0}, {2, 3}, {3, 0}, {-1, 0}, {INT_MIN, 0}};
    for (const Case& c : kCases) EXPECT_EQ(TOVA_column_num(book_.get(), c.row), c.count) << c.row;

    // A sheet without rows and a cur_sheet past the last sheet both count 0.
    book_->cur_sheet = 1;
    EXPECT_EQ(TOVA_row_num(book_.get()), 0);
    book_->cur_sheet = 7;  // no such sheet
    EXPECT_EQ(TOVA_row_num(book_.get()), 0);
    EXPECT_EQ(TOVA_column_num(book_.get(), 0), 0);
}

TEST(ReferenceExports, NeedAnOpenBook) {
    // A zeroed book has no work area: is_cell and is_range return -3, zero their outputs and log
    // the BookNotOpen message.
    auto book = test::make_zeroed_book();
    int a = 99, b = 99, c = 99, d = 99;
    EXPECT_EQ(TOVA_is_cell(book.get(), "A1", &a, &b), -3);
    EXPECT_EQ(a + b, 0);
    EXPECT_EQ(test::utf8_of_sjis(book->log.error_info), message_text_utf8(Msg::BookNotOpen));
    EXPECT_EQ(TOVA_is_range(book.get(), "A1:B2", &a, &b, &c, &d), -3);
    EXPECT_EQ(book->log.error_code, -3);
    // A record without a book has nothing to count: the count is 0 and the code says why.
    EXPECT_EQ(TOVA_row_num(book.get()), 0);
    EXPECT_EQ(book->log.error_code, -3);
    EXPECT_EQ(TOVA_column_num(book.get(), 0), 0);
    EXPECT_EQ(book->log.error_code, -3);
    EXPECT_EQ(test::utf8_of_sjis(book->log.error_info), message_text_utf8(Msg::BookNotOpen));
    // A null record returns -3, unlike a record without a book, which counts 0.
    EXPECT_EQ(TOVA_row_num(nullptr), -3);
}

}  // namespace
}  // namespace tova
