// The .xlsx reader takes conditional formats, defined names, print areas and
// outlines into the model: those the library saved come back as they were
// given, and those openpyxl writes come back as openpyxl wrote them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "book/work_area.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// Fixture that gives each test its own scratch directory, made in SetUp and removed with
// everything in it in TearDown, so books and scripts written by one test never reach another.
class XlsxReports : public ::testing::Test {
protected:
    void SetUp() override { dir_ = test::make_scratch_dir("xlsx_reports"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Opens the book at path with MODE=READ and returns it; EXPECT_EQ is used because a gtest
    // ASSERT cannot return from a function that returns a value, so a failed open is reported with
    // the log's error text, turned from Shift-JIS into UTF-8, and the book is still returned.
    test::BookPtr read(const std::string& path) {
        auto book = test::make_zeroed_book();
        EXPECT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 MODE=READ BOOK=\"" + path + "\"").c_str()), 0)
            << test::utf8_of_sjis(book->log.error_info);
        return book;
    }

    std::string dir_;
};

// Joins the value's type code, number and text with colons, so a value of type code T with number
// 2 and empty text shows as "T:2:"; two values compare equal only if all three parts do.
std::string described(const model::RuleValue& v) {
    return std::to_string(static_cast<int>(v.type)) + ":" + std::to_string(v.number) + ":" + v.text;
}

// Gives an absent colour as "-" and a present one as decimal "red,green,blue", e.g. #FFC7CE as
// "255,199,206".
std::string color(const std::optional<model::ColorRef>& c) {
    return c ? std::to_string(c->red) + "," + std::to_string(c->green) + "," + std::to_string(c->blue) : "-";
}

// Everything a rule holds, in a form that compares and shows.
std::string described(const model::ConditionalRule& r) {
    // Areas are listed in order as first_row,first_column,last_row,last_column, each ending in
    // ";", so the order of a rule's areas counts in the comparison.
    std::string s = "kind=" + std::to_string(static_cast<int>(r.kind)) + " sheet=" + std::to_string(r.sheet) + " areas=";
    for (const XLS_RECT& a : r.areas)
        s += std::to_string(a.first_row) + "," + std::to_string(a.first_column) + "," + std::to_string(a.last_row) + "," +
             std::to_string(a.last_column) + ";";
    // An absent operator shows as -1 and an absent font style as 255, so an unset field reads
    // differently from a set one with any other value.
    s += " op=" + std::to_string(r.op.value_or(-1));
    s += " min=" + (r.minimum ? described(*r.minimum) : "-") + " max=" + (r.maximum ? described(*r.maximum) : "-");
    s += " percent=" + std::to_string(r.percent) + " icons=" + std::to_string(static_cast<int>(r.icons));
    s += " font=" + color(r.format.font_color) + "/" + std::to_string(r.format.font_style.value_or(255));
    s += " fill=" + color(r.format.fill_color) + " border=" + color(r.format.border_color);
    s += " scale=" + color(r.low_color) + "/" + color(r.middle_color) + "/" + color(r.high_color);
    return s;
}

// Two sheets of statements: the first gives A1:A9 two rules in turn, a rule on two areas
// (D1:D9,F1:F3), settings given through one cell (D1, E1) after a range's KIND, a quoted text with
// doubled quotes, two names, a print area of two areas, and row and column outlines, some closed;
// the second sheet adds its own row outline.
constexpr const char* kStatements =
    "SHEET=売上 A1=1 B2=2 "
    "A1:A9.CONDITIONAL.KIND=CELL A1:A9.CONDITIONAL.OPERATOR=BETWEEN A1:A9.CONDITIONAL.MIN=2 A1:A9.CONDITIONAL.MAX=\"=$B$1\" "
    "A1:A9.CONDITIONAL.FILL.COLOR=#FFC7CE A1:A9.CONDITIONAL.FONT.COLOR=RED A1:A9.CONDITIONAL.FONT.STYLE=bold "
    "A1:A9.CONDITIONAL.KIND=CELL A1:A9.CONDITIONAL.OPERATOR=NOTEQ A1:A9.CONDITIONAL.MIN=\"a \"\"b\"\"\" "
    "B:C.CONDITIONAL.KIND=FORMULA B:C.CONDITIONAL.MIN=\"=B1>$A$1\" B:C.CONDITIONAL.BORDER.COLOR=BLUE "
    "C1:C9.CONDITIONAL.KIND=BOTTOM C1:C9.CONDITIONAL.MIN=20% "
    "D1:D9,F1:F3.CONDITIONAL.KIND=BELOW_AVERAGE D1.CONDITIONAL.FONT.STYLE=italic "
    "E1:E9.CONDITIONAL.KIND=CONTAINS E1:E9.CONDITIONAL.MIN=未払 E1.CONDITIONAL.FILL.COLOR=YELLOW "
    "E1:E9.CONDITIONAL.KIND=NOT_BLANK E1:E9.CONDITIONAL.FILL.COLOR=YELLOW "
    "I1:I9.CONDITIONAL.KIND=DATABAR I1:I9.CONDITIONAL.MIN=0 I1:I9.CONDITIONAL.COLOR=#5B9BD5 "
    "J1:J9.CONDITIONAL.KIND=COLOR_SCALE J1:J9.CONDITIONAL.COLOR1=WHITE J1:J9.CONDITIONAL.COLOR=YELLOW "
    "J1:J9.CONDITIONAL.COLOR2=RED J1:J9.CONDITIONAL.MAX=9.5 "
    "K1:K9.CONDITIONAL.KIND=ICON_SET K1:K9.CONDITIONAL.STYLE=5_ARROWS "
    "B2:B100.NAME=売上高 Z1.NAME=_rate A1:C10,E1:F4.PRINT_AREA=TRUE 3:10.OUTLINE=1 5:6.OUTLINE=2 "
    "5:6.OUTLINE.CLOSED=TRUE C:E.OUTLINE=2 C:E.OUTLINE.CLOSED=TRUE SHEET=Other A1=1 2:3.OUTLINE=1";

TEST_F(XlsxReports, WhatTheLibrarySavesComesBackAsItWasGiven) {
    auto source = test::make_zeroed_book();
    const std::string path = dir_ + "/saved.xlsx";
    // Opened without MODE=READ, so the statements below go into a model that TOVA_close_book with
    // "SAVE" writes to path.
    ASSERT_EQ(TOVA_open_book(source.get(), ("CHARSET=UTF8 BOOK=\"" + path + "\"").c_str()), 0);
    ASSERT_EQ(TOVA_put_values(source.get(), kStatements), 0) << test::utf8_of_sjis(source->log.error_info);
    // The rules and names are copied here, and the outlines and print area below, all before the
    // close, because every comparison after it uses these copies rather than the source book.
    const model::Workbook given = [&] {
        const model::Workbook& b = work_area(*source)->book;
        model::Workbook copy;
        copy.conditional_formats = b.conditional_formats;
        copy.names = b.names;
        return copy;
    }();
    // One list of outline levels per sheet, row by row, with the sheet's column outline list kept
    // beside it.
    std::vector<std::vector<uint8_t>> row_outlines, column_outlines;
    for (const model::Sheet& sheet : work_area(*source)->book.sheets) {
        std::vector<uint8_t> rows;
        for (const model::Row& row : sheet.rows) rows.push_back(row.outline);
        row_outlines.push_back(rows);
        column_outlines.push_back(sheet.column_outline);
    }
    const auto print_area = work_area(*source)->book.sheets[0].properties.page.print_area;
    ASSERT_EQ(TOVA_close_book(source.get(), "SAVE"), 0) << test::utf8_of_sjis(source->log.error_info);

    auto book = read(path);
    const model::Workbook& read_back = work_area(*book)->book;
    // Equal counts first, then rule i against rule i, so the reader must keep the order in which
    // the statements made the rules.
    ASSERT_EQ(read_back.conditional_formats.size(), given.conditional_formats.size());
    for (size_t i = 0; i < given.conditional_formats.size(); ++i)
        EXPECT_EQ(described(read_back.conditional_formats[i]), described(given.conditional_formats[i])) << i;
    // Two names were given (売上高 on B2:B100 and _rate on Z1); each must come back with its name,
    // sheet, one area and the same first and last rows.
    ASSERT_EQ(read_back.names.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(read_back.names[i].name, given.names[i].name);
        EXPECT_EQ(read_back.names[i].sheet, given.names[i].sheet);
        ASSERT_EQ(read_back.names[i].areas.size(), 1u);
        EXPECT_EQ(read_back.names[i].areas[0].first_row, given.names[i].areas[0].first_row);
        EXPECT_EQ(read_back.names[i].areas[0].last_row, given.names[i].areas[0].last_row);
    }
    const auto& read_area = read_back.sheets[0].properties.page.print_area;
    ASSERT_EQ(read_area.size(), print_area.size());
    // Only each print area's last column is compared, for both areas A1:C10 and E1:F4.
    for (size_t i = 0; i < print_area.size(); ++i) EXPECT_EQ(read_area[i].last_column, print_area[i].last_column);
    for (size_t s = 0; s < read_back.sheets.size(); ++s) {
        const model::Sheet& sheet = read_back.sheets[s];
        // A row or column past the end of the read sheet counts as level 0, so the reader may
        // leave out trailing rows as long as the saved ones there had no outline.
        for (size_t r = 0; r < row_outlines[s].size(); ++r)
            EXPECT_EQ(r < sheet.rows.size() ? sheet.rows[r].outline : 0, row_outlines[s][r]) << s << " row " << r;
        for (size_t c = 0; c < column_outlines[s].size(); ++c)
            EXPECT_EQ(c < sheet.column_outline.size() ? sheet.column_outline[c] : 0, column_outlines[s][c]) << s << " column " << c;
        // Column index 2 lies in the C:E group the statements closed, so it must read back with
        // the hidden flag set.
        if (s == 0) EXPECT_TRUE(sheet.column_options[2] & model::kColumnHidden);
    }
}

// openpyxl writes rules in its own way: a rule per range it was given, dxfs with
// background colours only, priorities counted over the whole sheet.
TEST_F(XlsxReports, WhatOpenpyxlWritesComesBackAsItWroteIt) {
    const std::string path = dir_ + "/openpyxl.xlsx";
    // The script adds five rules each on its own range, a book-level name on Data!$A$1:$A$5, a
    // print area and rows 2 to 4 grouped at level 1 and hidden, then saves to the path given as
    // its first argument.
    const std::string script =
        "import openpyxl, sys\n"
        "from openpyxl.formatting.rule import CellIsRule, FormulaRule, ColorScaleRule, IconSetRule\n"
        "from openpyxl.styles import PatternFill, Font\n"
        "from openpyxl.workbook.defined_name import DefinedName\n"
        "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Data'\n"
        "ws.conditional_formatting.add('A1:A5', CellIsRule(operator='lessThan', formula=['0'], "
        "fill=PatternFill(bgColor='FFC7CE', fill_type='solid'), font=Font(color='9C0006')))\n"
        "ws.conditional_formatting.add('B1:B5', FormulaRule(formula=['B1>A1'], font=Font(bold=True)))\n"
        "ws.conditional_formatting.add('C1:C5', ColorScaleRule(start_type='min', start_color='FFFFFF', "
        "end_type='max', end_color='FF0000'))\n"
        "ws.conditional_formatting.add('D1:D5', IconSetRule('3Flags', 'percent', [0, 33, 67]))\n"
        "ws.conditional_formatting.add('E1:E5', ColorScaleRule(start_type='min', start_value=0, start_color='FFFFFF', "
        "end_type='max', end_value=0, end_color='0000FF'))\n"
        "wb.defined_names.append(DefinedName('Totals', attr_text='Data!$A$1:$A$5'))\n"
        "ws.print_area = 'A1:D5'\n"
        "ws.row_dimensions.group(2, 4, outline_level=1, hidden=True)\n"
        "wb.save(sys.argv[1])\n";
    const std::string script_path = dir_ + "/make.py";
    {
        std::FILE* out = std::fopen(script_path.c_str(), "w");
        // ASSERT_NE in this block ends the test if the script file cannot be made.
        ASSERT_NE(out, nullptr);
        std::fputs(script.c_str(), out);
        std::fclose(out);
    }
    // 2>&1 sends Python's error output into made.output as well, so the skip message below shows
    // why the book was not written.
    auto made = test::run_command("/usr/bin/python3 " + test::shell_quote(script_path) + " " + test::shell_quote(path) + " 2>&1");
    // A missing python3 or openpyxl skips the test instead of failing it.
    if (made.status != 0) GTEST_SKIP() << "openpyxl did not write the book: " << made.output;
    auto book = read(path);
    const model::Workbook& b = work_area(*book)->book;
    // One rule per add call, in the order they were added.
    ASSERT_EQ(b.conditional_formats.size(), 5u);
    const model::ConditionalRule& cell = b.conditional_formats[0];
    EXPECT_EQ(cell.kind, model::RuleKind::Cell);
    // lessThan reads as operator code 5, and its formula '0' as the number 0 in minimum.
    EXPECT_EQ(cell.op, 5);
    ASSERT_TRUE(cell.minimum.has_value());
    EXPECT_EQ(cell.minimum->number, 0);
    // The dxf's background colour FFC7CE becomes the fill colour, and the font colour 9C0006 reads
    // as 156,0,6.
    EXPECT_EQ(color(cell.format.fill_color), "255,199,206");
    EXPECT_EQ(color(cell.format.font_color), "156,0,6");
    EXPECT_EQ(b.conditional_formats[1].kind, model::RuleKind::Formula);
    // The formula was written without a leading "=" and reads back as that same text.
    EXPECT_EQ(b.conditional_formats[1].minimum->text, "B1>A1");
    EXPECT_EQ(b.conditional_formats[1].format.font_style, model::kBold);
    EXPECT_EQ(b.conditional_formats[2].kind, model::RuleKind::ColorScale);
    EXPECT_EQ(color(b.conditional_formats[2].high_color), "255,0,0");
    EXPECT_EQ(b.conditional_formats[3].icons, model::IconStyle::Flags3);
    // The lowest and highest values, though a value is written with them.
    EXPECT_EQ(b.conditional_formats[4].kind, model::RuleKind::ColorScale);
    EXPECT_FALSE(b.conditional_formats[4].minimum.has_value());
    EXPECT_EQ(color(b.conditional_formats[4].high_color), "0,0,255");
    // Totals was appended to the workbook with its text pointing at Data, the only sheet, and its
    // sheet field reads 0.
    ASSERT_EQ(b.names.size(), 1u);
    EXPECT_EQ(b.names[0].name, "Totals");
    EXPECT_EQ(b.names[0].sheet, 0);
    ASSERT_EQ(b.sheets[0].properties.page.print_area.size(), 1u);
    // Print area A1:D5 ends at column D, index 3 counting from 0.
    EXPECT_EQ(b.sheets[0].properties.page.print_area[0].last_column, 3);
    ASSERT_GE(b.sheets[0].rows.size(), 4u);
    // openpyxl grouped rows 2 to 4; entry 2, the third row, carries level 1 and the hidden flag,
    // and the size check of at least 4 keeps the index in range.
    EXPECT_EQ(b.sheets[0].rows[2].outline_level(), 1);
    EXPECT_TRUE(b.sheets[0].rows[2].hidden());
}

}  // namespace
}  // namespace tova
