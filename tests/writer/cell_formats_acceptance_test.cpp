// Cell and range statements in a saved workbook, judged by openpyxl, LibreOffice and the schemas.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "support/readers.hpp"
#include "support/saved_books.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// "WHERE\tATTRIBUTE" -> value, as the checker prints them.
using Formats = std::multimap<std::string, std::string>;

// Splits each line of the checker's output at its second tab. "Formats!A1\tfont.size\t14.0" gives
// key "Formats!A1\tfont.size" and value "14.0"; any later tabs stay in the value. A multimap is
// used because one key can hold many values, such as every data validation of a sheet under
// "Formats\tvalidation".
Formats parse_formats(const std::string& output) {
    Formats formats;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // With no tab at all, the first find gives npos and npos + 1 wraps to 0, so the second
        // find fails too. With a single tab, the search after it fails. Either way the line is
        // dropped.
        size_t second_tab = line.find('\t', line.find('\t') + 1);
        if (second_tab == std::string::npos) continue;
        formats.emplace(line.substr(0, second_tab), line.substr(second_tab + 1));
    }
    return formats;
}

using SavedFormats = test::SavedBooks;

// Every cell and range statement, in both spellings where the words differ.
constexpr const char* kStatements[] = {
    "A1=Title A1.FONT.NAME=\"Crème 😀 𠀋\" A1.FONT.SIZE=14 A1.FONT.STYLE=bold_italic_underline A1.FONT.COLOR=RED",
    "A2=note A2.フォント.色=#123456 A2.フォント.名=明朝",
    "B1.FILL.COLOR=YELLOW B2.FILL.PATTERN.NAME=darkGrid B2.FILL.PATTERN.COLOR=BLUE",
    "B3.FILL.GRADATION.COLOR1=RED B3.FILL.GRADATION.COLOR2=#00FF00 B4.FILL.GRADATION.KIND=VERTICAL",
    "D1:F3.BORDER=thin D1:F3.BORDER.COLOR=RED D5.BORDER.DIAGONAL_UP=double",
    "G1.ALIGN=CENTER_CENTER G2.WRAP=TRUE G3.SHRINK=TRUE G4.DIRECTION=-45 G5.INDENT=3 G6.縦書き=する G7.UNPROTECT=TRUE",
    "H1=0.5 H1.FORMAT=パーセント H2=3.14159 H2.FORMAT=小数点以下[2] H3=1234567 H3.FORMAT=カンマ",
    "H4.FORMAT=日付 H4=2024/02/29",
    "I1=コード I.FORMAT=文字列 I2=00123 J.FORMAT=パーセント小数点以下[1] J2=0.25",
    "A10:B11.MERGE=TRUE A20:D30.FILTER=TRUE",
    "K1:K5.VALIDATION.KIND=LIST K1.VALIDATION.LIST=\"赤,青,R&D <x> \"\"q\"\"\"",
    "L1:L5.VALIDATION.KIND=WHOLE L1.VALIDATION.MIN=1 L1.VALIDATION.MAX=10",
    "M1.VALIDATION.KIND=DATE M1.VALIDATION.OPERATOR=GE M1.VALIDATION.MIN=2024/01/01",
    "N1.VALIDATION.KIND=TIME N1.VALIDATION.MIN=9:00 N1.VALIDATION.MAX=18:00",
    "O1.VALIDATION.KIND=DECIMAL O1.VALIDATION.OPERATOR=LT O1.VALIDATION.MIN=2.5",
    "P1:P3.入力規則.種類=文字列 P1.VALIDATION.OPERATOR=LE P1.VALIDATION.MIN=10",
    "5.HEIGHT=20 C.WIDTH=10 E:F.WIDTH=4 A8.NEWPAGE=TRUE E1.NEWPAGE=TRUE",
    "Q1=mail Q1.HYPERLINK=someone@example.com Q2=web Q2.HYPERLINK=\"https://example.com/café\"",
    // What once came out other than asked: each is its own line of the tables below.
    "Q3=moved Q3.HYPERLINK=https://old.example/ Q3.HYPERLINK=https://new.example/",
    "R1.VALIDATION.KIND=WHOLE R1.VALIDATION.OPERATOR=LT R1.VALIDATION.MAX=100",
    "R2.VALIDATION.KIND=DECIMAL R2.VALIDATION.OPERATOR=GE R2.VALIDATION.MIN=0.5 R2.VALIDATION.MAX=9",
    "U9.VALIDATION.KIND=DECIMAL U9.VALIDATION.MIN=0.1234567890123 U9.VALIDATION.MAX=12345.678901234567",
    "R3.VALIDATION.KIND=LIST R3.VALIDATION.LIST=\"=$B$1:$B$3\"",
    "S1=half S1.FONT.SIZE=10.5 S2.FILL.GRADATION.KIND=CENTER S2.FILL.COLOR=GREEN",
    "S3.FILL.PATTERN.NAME=darkGrid S3.FILL.PATTERN.COLOR=#FF0000 S4=none S4.FILL.COLOR=RED S4.FILL.COLOR=なし",
    "S5=plain S5.FONT.COLOR=RED S5.FONT.COLOR=NONE S5.BORDER=thin S5.BORDER.COLOR=NONE",
    "T.FORMAT=カンマ T2=1234 T3=\"=T2*2\" T4.FONT.SIZE=14 T4=5678 T5.FORMAT=カンマ T5=99 T6=text",
    "U1=2024/01/01 U1.FORMAT=文字列 U1=0123 7.HEIGHT=0",
    "Other!A1:B2.BORDER=thick",
};

// where is "Sheet!Cell" for a cell's facts and a bare sheet name for facts about the whole sheet,
// matching the checker's first field.
struct Expect {
    const char* where;
    const char* attribute;
    const char* value;
};

// Values are spelled as the checker prints them: ARGB colours and Python-style True, False and
// None. Some are derived: DIRECTION=-45 is stored as rotation 90 + 45 = 135, and the date
// 2024/01/01 as serial 45292. The times 9:00 and 18:00 become day fractions 9/24 = 0.375 and 18/24
// = 0.75, and 7.HEIGHT=0 shows up as row 7 hidden.
constexpr Expect kExpected[] = {
    {"Formats!A1", "font.name", "Crème 😀 𠀋"},
    {"Formats!A1", "font.size", "14.0"},
    {"Formats!A1", "font.bold", "True"},
    {"Formats!A1", "font.italic", "True"},
    {"Formats!A1", "font.underline", "single"},
    {"Formats!A1", "font.color", "FFFF0000"},
    {"Formats!A2", "font.color", "FF123456"},
    {"Formats!A2", "font.name", "ＭＳ Ｐ明朝"},
    {"Formats!B1", "fill.type", "solid"},
    {"Formats!B1", "fill.fg", "FFFFFF00"},
    {"Formats!B2", "fill.type", "darkGrid"},
    {"Formats!B2", "fill.fg", "FF0000FF"},
    {"Formats!B3", "fill.stops", "0.0=FFFF0000 1.0=FF00FF00"},
    {"Formats!B4", "fill.stops", "0.0=FFFFFFFF 1.0=FF4F81BD"},
    {"Formats!D1", "border.left", "thin/FFFF0000"},
    {"Formats!E2", "border.top", "thin/FFFF0000"},
    {"Formats!F3", "border.right", "thin/FFFF0000"},
    {"Formats!F3", "border.bottom", "thin/FFFF0000"},
    {"Formats!D5", "border.diagonal", "double/auto:True"},
    {"Formats!D5", "border.diagonal_up", "True"},
    {"Formats!G1", "align.horizontal", "center"},
    {"Formats!G1", "align.vertical", "center"},
    {"Formats!G2", "align.wrap", "True"},
    {"Formats!G3", "align.shrink", "True"},
    {"Formats!G4", "align.rotation", "135"},
    {"Formats!G5", "align.indent", "3.0"},
    {"Formats!G6", "align.rotation", "255"},
    {"Formats!G7", "locked", "False"},
    {"Formats!H1", "number_format", "0%"},
    {"Formats!H2", "number_format", "0.00"},
    {"Formats!H3", "number_format", "#,##0_ "},
    {"Formats!H4", "type", "d"},
    {"Formats!I1", "value", "コード"},
    {"Formats!I2", "type", "s"},
    {"Formats!I2", "value", "00123"},
    {"Formats!J2", "number_format", "0.0%"},
    {"Formats!J2", "value", "0.25"},
    {"Formats!Q1", "hyperlink", "mailto:someone@example.com"},
    {"Formats!Q2", "hyperlink", "https://example.com/café"},
    {"Formats", "merge", "A10:B11"},
    {"Formats", "autofilter", "A20:D30"},
    {"Formats", "validation", "K1:K5|list|None|\"赤,青,R&D <x> \"\"q\"\"\"|None"},
    {"Formats", "validation", "L1:L5|whole|None|1|10"},
    {"Formats", "validation", "M1|date|greaterThanOrEqual|45292|None"},
    {"Formats", "validation", "N1|time|None|0.375|0.75"},
    {"Formats", "validation", "O1|decimal|lessThan|2.5|None"},
    {"Formats", "validation", "P1:P3|textLength|lessThanOrEqual|10|None"},
    {"Formats", "validation", "R1|whole|lessThan|100|None"},
    {"Formats", "validation", "R2|decimal|greaterThanOrEqual|0.5|None"},
    {"Formats", "validation", "U9|decimal|None|0.1234567890123|12345.678901234567"},
    {"Formats", "validation", "R3|list|None|$B$1:$B$3|None"},
    {"Formats", "row_height.5", "20.0"},
    {"Formats", "column_width.C", "10.625"},
    {"Formats", "column_width.E", "4.625"},
    {"Formats", "column_width.F", "4.625"},
    {"Formats", "row_break", "7"},  // before row 8: the last row of the page before is 7
    {"Formats", "column_break", "4"},
    {"Formats", "row_hidden.7", "True"},
    {"Formats!Q3", "hyperlink", "https://new.example/"},
    {"Formats!S1", "font.size", "10.5"},
    {"Formats!S2", "fill.stops", "0.0=FF008000 1.0=FF4F81BD"},
    {"Formats!S3", "fill.fg", "FFFF0000"},
    {"Formats!S4", "fill.type", "None"},
    {"Formats!S5", "font.color", ""},
    {"Formats!S5", "border.left", "thin/auto:True"},
    // A column's format looks as the same format on the cell: numbers stay right, other formatting joins it.
    {"Formats!T2", "number_format", "#,##0_ "},
    {"Formats!T2", "align.horizontal", "None"},
    {"Formats!T3", "number_format", "#,##0_ "},
    {"Formats!T4", "number_format", "#,##0_ "},
    {"Formats!T4", "font.size", "14.0"},
    {"Formats!T4", "align.horizontal", "None"},
    {"Formats!T5", "align.horizontal", "None"},
    {"Formats!T6", "type", "s"},
    {"Formats!U1", "type", "s"},
    {"Formats!U1", "value", "0123"},
    {"Formats!U1", "number_format", "@"},
    {"Other!A1", "border.left", "thick/auto:True"},
    {"Other!B2", "border.bottom", "thick/auto:True"},
};

// What the file must not hold.
constexpr Expect kAbsent[] = {
    {"Formats!Q3", "hyperlink", "https://old.example/"},
    {"Formats!T2", "align.horizontal", "left"},
    {"Formats!T4", "align.horizontal", "left"},
};

// True when any value stored under the joined key equals e.value exactly; an absent key gives an
// empty range and false. Checking every value, not just the first, is what lets several
// validations share one key.
bool has(const Formats& formats, const Expect& e) {
    auto [first, last] = formats.equal_range(std::string(e.where) + "\t" + e.attribute);
    for (auto it = first; it != last; ++it)
        if (it->second == e.value) return true;
    return false;
}

// Every statement line must be accepted and the book must save before any reader runs. A rejected
// line stops the test with the book's error text.
TEST_F(SavedFormats, StatementsReachTheSavedFile) {
    auto book = test::make_zeroed_book();
    const std::string path = dir_ + "/formats.xlsx";
    ASSERT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 BOOK=\"" + path + "\"").c_str()), 0);
    // Other is opened first and Formats last, so statements without a sheet name land on Formats,
    // as the Formats! entries of kExpected require. The last statement names Other itself.
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Other"), 0);
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Formats"), 0);
    for (const char* statements : kStatements)
        ASSERT_EQ(TOVA_put_values(book.get(), statements), 0) << statements << ": " << test::utf8_of_sjis(book->log.error_info);
    ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << test::utf8_of_sjis(book->log.error_info);

    // Status 77 means the checker could not run and is not counted as a failure. Any other nonzero
    // status fails through EXPECT, so the openpyxl checks below still run and report.
    auto schema = test::check_schemas({path});
    if (schema.status != 77) EXPECT_EQ(schema.status, 0);
    auto office = test::office_to_csv(dir_, {path});
    if (office.status != 77) EXPECT_EQ(office.status, 0);

    auto result = test::openpyxl_formats(path);
    // A skip here ends the test, so the LibreOffice checks are skipped along with it when openpyxl
    // is absent.
    if (result.status == 77) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(result.status, 0);
    const Formats formats = parse_formats(result.output);
    // Each expectation is checked on its own, so one run lists every missing fact. kAbsent catches
    // values that must not appear even beside the right one: Q3's replaced first link, or a left
    // alignment the column format could add to T2 and T4.
    for (const Expect& e : kExpected) EXPECT_TRUE(has(formats, e)) << e.where << " " << e.attribute << " " << e.value;
    for (const Expect& e : kAbsent) EXPECT_FALSE(has(formats, e)) << e.where << " " << e.attribute << " " << e.value;

    // LibreOffice keeps the auto filter only when the book names its range; numbers keep their alignment.
    std::filesystem::create_directories(dir_ + "/resaved");
    // LibreOffice's resaved output goes into its own directory, created just above, and is read
    // back in the same tab-separated form that parse_formats takes.
    auto resave = test::office_formats(dir_ + "/resaved", path);
    if (resave.status == 77) GTEST_SKIP() << "LibreOffice is not run here (missing, or a sanitizer build)";
    ASSERT_EQ(resave.status, 0);
    const Formats resaved = parse_formats(resave.output);
    // Only three facts are required after the resave: the auto filter range, the row break and the
    // column's number format reaching T2.
    for (const Expect& e : {Expect{"Formats", "autofilter", "A20:D30"}, Expect{"Formats", "row_break", "7"},
                            Expect{"Formats!T2", "number_format", "#,##0_ "}})
        EXPECT_TRUE(has(resaved, e)) << "LibreOffice: " << e.where << " " << e.attribute << " " << e.value;
    // T2 and T4 get their number format from column T, while T5 has its own; none of them may come
    // back left-aligned after the resave.
    for (const char* cell : {"Formats!T2", "Formats!T4", "Formats!T5"})
        EXPECT_FALSE(has(resaved, {cell, "align.horizontal", "left"})) << "LibreOffice: " << cell;
}

}  // namespace
}  // namespace tova
