// Statements on cells, rows and columns, judged in the book's tables.
#include <gtest/gtest.h>

#include <string>

#include "kernel/failure.hpp"
#include "kernel/messages.hpp"
#include "book/work_area.hpp"
#include "model/cell_store.hpp"
#include "model/styles.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

using model::Cell;

// Each test starts from a new book; the helpers read cells, formats, fonts, fills and borders back
// from the model so each statement's effect can be checked.
class CellAppliers : public ::testing::Test {
protected:
    void SetUp() override { open_book(); }

    // A new book with the sheets Second and Data, Data current.
    void open_book() {
        book_ = test::make_zeroed_book();
        ASSERT_EQ(TOVA_open_book(book_.get(), "CHARSET=UTF8"), 0);
        ASSERT_EQ(TOVA_open_sheet(book_.get(), "SHEET_NAME=Second"), 0);
        // The sheet opened last becomes index 1, so the helpers default to sheet 1 and Second is
        // sheet 0.
        ASSERT_EQ(TOVA_open_sheet(book_.get(), "SHEET_NAME=Data"), 0);
    }

    int put(const std::string& statements) { return TOVA_put_values(book_.get(), statements.c_str()); }
    // The error text is kept in Shift JIS; it is converted to UTF-8 so it can be compared with
    // message_text_utf8 and with literals.
    std::string message() { return test::utf8_of_sjis(book_->log.error_info); }

    model::Workbook& workbook() { return work_area(*book_)->book; }
    model::Sheet& sheet(int index = 1) { return workbook().sheets[index]; }
    // Rows and columns are zero-based: (0, 0) is A1, (2, 1) is B3.
    const Cell* cell(int row, int column, int sheet_index = 1) { return model::find_cell(sheet(sheet_index), row, column); }
    const model::XLS_XF& xf(int row, int column, int sheet_index = 1) {
        const Cell* c = cell(row, column, sheet_index);
        const auto& styles = styles_of(*book_);
        // A cell's style is a 1-based index into xfs, e.g. style 3 reads xfs[2]; a missing cell or
        // style 0 reads the default format.
        return c != nullptr && c->style > 0 ? styles.xfs[c->style - 1] : styles.default_xf;
    }
    // The font and fill indexes of an xf are used as 0-based, unlike the border index.
    const model::XLS_FONT& font(int row, int column) { return styles_of(*book_).fonts[xf(row, column).font]; }
    const model::XLS_FILL& fill(int row, int column) { return styles_of(*book_).fills[xf(row, column).fill]; }
    model::XLS_BORDER border(int row, int column, int sheet_index = 1) {
        int32_t index = xf(row, column, sheet_index).border;
        // A border index of 0 means no border and gives an all-zero XLS_BORDER; otherwise it is
        // 1-based.
        return index > 0 ? styles_of(*book_).borders[index - 1] : model::XLS_BORDER{};
    }
    bool styled(int row, int column) {
        const Cell* c = cell(row, column);
        // Tells a cell that took a format apart from one left on the default.
        return c != nullptr && c->style > 0;
    }

    test::BookPtr book_;
};

// One bad statement, the return code put must give, and the message whose first ten characters the
// log must start with.
struct Refusal {
    const char* statement;
    int code;
    Msg message;
};

// The first name is 82 characters long; the VALIDATION follow-ups are refused because the new book
// holds no rule yet.
constexpr Refusal kRefusals[] = {
    {"A1.FONT.NAME=\"" "0123456789012345678901234567890123456789012345678901234567890123456789012345678901" "\"",
     -1, Msg::BadFont},
    {"A1.FONT.NAME=\"\"", -1, Msg::BadFont},
    {"A1.FONT.STYLE=heavy", -1, Msg::BadFont},
    {"A1.FONT.SIZE=abc", -3, Msg::BadFont},
    {"A1.FONT.SIZE=0", -3, Msg::BadFont},
    {"A1.FONT.SIZE=410", -3, Msg::BadFont},
    {"A1.FONT.COLOR=#12345", -1, Msg::BadColor},
    {"A1.FILL.PATTERN.COLOR=ピンク", -1, Msg::BadColor},
    {"A1.FILL.GRADATION.COLOR2=NONE", -1, Msg::BadColor},
    {"A1.FILL.GRADATION.KIND=SPIRAL", -1, Msg::BadGradation},
    {"A1.FILL.GRADATION.VARIATION=two", -3, Msg::BadGradation},
    {"A1.BORDER=wavy", -1, Msg::BadBorder},
    {"A1.ALIGN=MIDDLE", -1, Msg::BadAlign},
    {"A1.WRAP=maybe", -3, Msg::UnsupportedKeyword},
    {"A1.DIRECTION=91", -3, Msg::BadDirection},
    {"A1.DIRECTION=-91", -3, Msg::BadDirection},
    {"A1.DIRECTION=abc", -3, Msg::BadDirection},
    {"A1.INDENT=251", -3, Msg::BadIndent},
    {"A1.INDENT=-1", -3, Msg::BadIndent},
    {"A1.FORMAT=通貨", -1, Msg::BadFormat},
    {"A1.FORMAT=小数点以下[31]", -1, Msg::BadFormat},
    {"A1.MERGE=maybe", -3, Msg::RangeRequired},
    {"A1:B2.MERGE=maybe", -3, Msg::UnsupportedKeyword},
    {"A1:B2,D1:E2.MERGE=TRUE", -3, Msg::RangeRequired},
    {"E5:E5.MERGE=TRUE", -3, Msg::RangeRequired},
    {"A1.FILTER=TRUE", -3, Msg::RangeRequired},
    {"A1:B2.HYPERLINK=https://example.com", -3, Msg::RangeNotAllowed},
    {"A1:B2.NEWPAGE=TRUE", -3, Msg::RangeNotAllowed},
    {"3.HEIGHT=abc", -3, Msg::BadNumber},
    {"3.HEIGHT=409.01", -3, Msg::BadNumber},
    {"3.HEIGHT=-1", -3, Msg::BadNumber},
    {"C.WIDTH=wide", -3, Msg::BadNumber},
    {"C.WIDTH=256", -3, Msg::BadNumber},
    {"A1.VALIDATION.KIND=RANGE", -3, Msg::BadValidation},
    // Before any VALIDATION.KIND there is no rule to edit.
    {"A1.VALIDATION.OPERATOR=LT", -3, Msg::BadValidation},
    {"A1.VALIDATION.MIN=1", -3, Msg::BadValidation},
    {"A1.VALIDATION.MAX=1", -3, Msg::BadValidation},
    {"A1.VALIDATION.LIST=\"a,b\"", -3, Msg::BadValidation},
};

TEST_F(CellAppliers, BadValuesAreRefusedWithTheirMessage) {
    for (const Refusal& r : kRefusals) {
        EXPECT_EQ(put(r.statement), r.code) << r.statement;
        // Ten characters cover a code such as TOVA-02410, so only the message code is compared,
        // not its filled-in text.
        std::string code(message_text_utf8(r.message).substr(0, 10));
        EXPECT_EQ(message().substr(0, 10), code) << r.statement << ": " << message();
    }
}

TEST_F(CellAppliers, RangeBorderIsAFullGridAndColourKeepsTheLines) {
    // A thin border on a range sets all four sides of every cell, inner edges included, to style
    // 1.
    ASSERT_EQ(put("A1:C3.BORDER=thin"), 0) << message();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            model::XLS_BORDER b = border(r, c);
            EXPECT_TRUE(b.left == 1 && b.right == 1 && b.top == 1 && b.bottom == 1) << r << "," << c;
        }
    // A border colour on the range changes only the colour and leaves the line styles; the
    // diagonal applies to B2 alone.
    ASSERT_EQ(put("A1:C3.BORDER.COLOR=RED B2.BORDER.DIAGONAL_DOWN=double"), 0) << message();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            model::XLS_BORDER b = border(r, c);
            EXPECT_EQ(b.color, model::rgb(0xFF, 0, 0)) << r << "," << c;
            EXPECT_EQ(b.left, 1) << r << "," << c;
        }
    // double is stored as line style 6.
    EXPECT_EQ(border(1, 1).diagonal_down, 6);
    EXPECT_EQ(border(0, 0).diagonal_down, 0);
}

TEST_F(CellAppliers, StatementAimedAtAnotherSheetActsThere) {
    // The Second! prefix aims both statements at sheet 0; thick bottom is style 3.
    ASSERT_EQ(put("Second!A1:B2.BORDER=thick Second!A1.FONT.SIZE=20"), 0) << message();
    EXPECT_EQ(border(1, 1, 0).bottom, 3);
    EXPECT_EQ(cell(0, 0), nullptr);  // nothing on the current sheet
    EXPECT_EQ(book_->cur_sheet, 1);
}

TEST_F(CellAppliers, CornersInAnyOrderNameTheSameCells) {
    // B2:A1 names A1:B2; C3 just outside stays unstyled.
    ASSERT_EQ(put("B2:A1.FONT.SIZE=12"), 0) << message();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(font(r, c).size, 12) << r << "," << c;
    EXPECT_FALSE(styled(2, 2));
}

TEST_F(CellAppliers, RowAndColumnTargetsReachTheirFirstCell) {
    // A row target 3 formats only A3 (2, 0) and a column target C only C1 (0, 2); the cells beside
    // them stay plain.
    ASSERT_EQ(put("3.FONT.SIZE=12 C.FONT.SIZE=13"), 0) << message();
    EXPECT_EQ(font(2, 0).size, 12);
    EXPECT_EQ(font(0, 2).size, 13);
    EXPECT_FALSE(styled(2, 1));
    EXPECT_FALSE(styled(1, 2));
}

TEST_F(CellAppliers, FontFieldsAndOwnNamesInTheCallersCharacters) {
    // A name not known is stored as kOwnFontName with its UTF-8 text intact, emoji included; 強調斜体
    // sets bold and italic; 明朝 is a known name with code 20.
    ASSERT_EQ(put("A1.FONT.NAME=\"Crème 😀\" A1.FONT.STYLE=強調斜体 A1.FONT.COLOR=#0A0B0C A2.FONT.NAME=明朝"), 0)
        << message();
    EXPECT_EQ(font(0, 0).code, model::kOwnFontName);
    EXPECT_EQ(font(0, 0).name.view(), "Crème 😀");
    EXPECT_EQ(font(0, 0).style, model::kBold | model::kItalic);
    EXPECT_EQ(font(0, 0).color, model::rgb(10, 11, 12));
    EXPECT_EQ(font(1, 0).code, 20);
}

TEST_F(CellAppliers, SameFontOnAThousandCellsAddsOneFontAndOneFormat) {
    const auto& styles = styles_of(*book_);
    // Table sizes before the statement, to count what it adds.
    const int32_t fonts = styles.fonts.size(), xfs = styles.xfs.size();
    // A thousand cells (A1 to J100) share one new font and one new format.
    ASSERT_EQ(put("A1:J100.FONT.SIZE=12"), 0) << message();
    EXPECT_EQ(styles.fonts.size(), fonts + 1);
    EXPECT_EQ(styles.xfs.size(), xfs + 1);
    // Setting it back finds the formats that were there.
    ASSERT_EQ(put("A1:J100.FONT.SIZE=11"), 0) << message();
    EXPECT_EQ(styles.fonts.size(), fonts + 1);
    // Size 11 leads back to the default cell format; +1 since a cell's style is 1-based.
    EXPECT_EQ(cell(99, 9)->style, find_xf(styles_of(*book_), model::kDefaultCellFormat) + 1);
}

TEST_F(CellAppliers, FullFontTableNamesFontStyle) {
    int rc = 0;
    // Every statement names a new face, so each adds a font until the table is full; the loop
    // stops at the first nonzero code.
    for (int i = 0; i < model::MAX_FONT && rc == 0; ++i) rc = put("A" + std::to_string(i + 1) + ".FONT.NAME=Face" + std::to_string(i));
    EXPECT_EQ(rc, kDoesNotFit);
    EXPECT_NE(message().find("TOVA-03008 (\"Font Style\")の数が制限(\"512\")"), std::string::npos) << message();
}

TEST_F(CellAppliers, FillColourIsSolidAndPatternColourTakesEveryColour) {
    // FILL.COLOR with no pattern makes a solid fill; on A2 it keeps lightGrid; an unknown pattern
    // name leaves no pattern without error; PATTERN.COLOR takes both hex and named colours, GREEN
    // being (0, 0x80, 0).
    ASSERT_EQ(put("A1.FILL.COLOR=BLUE A2.FILL.PATTERN.NAME=lightGrid A2.FILL.COLOR=RED "
                  "A3.FILL.PATTERN.NAME=unknown A4.FILL.PATTERN.COLOR=#FF0000 A5.FILL.PATTERN.COLOR=GREEN"),
              0)
        << message();
    EXPECT_EQ(fill(0, 0).pattern, model::kPatternSolid);
    EXPECT_EQ(fill(0, 0).color, model::rgb(0, 0, 0xFF));
    EXPECT_EQ(fill(1, 0).pattern, 17);  // a pattern keeps its kind when a colour comes
    EXPECT_EQ(fill(2, 0).pattern, model::kPatternNone);
    EXPECT_EQ(fill(3, 0).pattern_color, model::rgb(0xFF, 0, 0));
    EXPECT_EQ(fill(4, 0).pattern_color, model::rgb(0, 0x80, 0));
}

TEST_F(CellAppliers, GradientStartsFromItsDefaultsAndThenChangesOnePart) {
    // The first gradient statement fills in the other parts: second colour (0x4F, 0x81, 0xBD) and
    // variation 1.
    ASSERT_EQ(put("A1.FILL.GRADATION.COLOR1=RED"), 0) << message();
    model::XLS_FILL f = fill(0, 0);
    EXPECT_EQ(f.pattern, model::kPatternGradient);
    EXPECT_EQ(f.color, model::rgb(0xFF, 0, 0));
    EXPECT_EQ(f.second_color, model::rgb(0x4F, 0x81, 0xBD));
    EXPECT_EQ(f.gradient_variation, 1);
    // CORNER is stored as kind 4; 258 is 256 + 2, so the variation reads 2; COLOR1 from the
    // earlier statement stays.
    ASSERT_EQ(put("A1.FILL.GRADATION.COLOR2=#102030 A1.FILL.GRADATION.KIND=CORNER A1.FILL.GRADATION.VARIATION=258"), 0)
        << message();
    f = fill(0, 0);
    EXPECT_EQ(f.color, model::rgb(0xFF, 0, 0));
    EXPECT_EQ(f.second_color, model::rgb(0x10, 0x20, 0x30));
    EXPECT_EQ(f.gradient_kind, 4);
    EXPECT_EQ(f.gradient_variation, 2);  // kept in eight bits
}

TEST_F(CellAppliers, TextControlKeepsTheLastStatementOnly) {
    // On A1 SHRINK replaces WRAP; ROTATION=する gives vertical text.
    ASSERT_EQ(put("A1.WRAP=TRUE A1.SHRINK=TRUE A2.WRAP=TRUE A2.WRAP=FALSE A3.ROTATION=する"), 0) << message();
    EXPECT_EQ(xf(0, 0).text_control, model::kShrinkToFit);
    EXPECT_EQ(xf(1, 0).text_control, model::kWrapText);
    EXPECT_EQ(xf(2, 0).text_control, model::kVerticalText);
}

struct NumberCase {
    const char* value;
    int32_t stored;
};

TEST_F(CellAppliers, DirectionDownwardIsStoredPastNinety) {
    // A downward angle d is stored as 90 - d, so -90 gives 180 and -45 gives 135; 45.9 drops its
    // fraction to 45.
    constexpr NumberCase kCases[] = {{"-90", 180}, {"-45", 135}, {"0", 0}, {"90", 90}, {"45.9", 45}};
    for (const NumberCase& c : kCases) {
        ASSERT_EQ(put(std::string("A1.DIRECTION=") + c.value), 0) << c.value << ": " << message();
        EXPECT_EQ(xf(0, 0).rotation, c.stored) << c.value;
    }
}

TEST_F(CellAppliers, AlignmentIndentAndProtection) {
    // 中中 is stored as alignment 22; 250 is the largest indent (251 is refused above); on A2
    // UNPROTECT=TRUE is undone by the later other value.
    ASSERT_EQ(put("A1.ALIGN=中中 A1.INDENT=250 A1.UNPROTECT=TRUE A2.UNPROTECT=TRUE A2.UNPROTECT=other"), 0) << message();
    EXPECT_EQ(xf(0, 0).alignment, 22);
    EXPECT_EQ(xf(0, 0).indent, 250);
    EXPECT_EQ(xf(0, 0).unlocked, 1);
    EXPECT_EQ(xf(1, 0).unlocked, 0);
}

TEST_F(CellAppliers, NumberFormatsWithDecimalsAreTheirOwnEntries) {
    // Percent with two decimals and plain percent are two entries of kind 501 that differ in
    // decimals; plain decimals are kind 109; A4 reuses A2's entry.
    ASSERT_EQ(put("A1.FORMAT=パーセント小数点以下[2] A2.FORMAT=パーセント A3.FORMAT=小数点以下[2] A4.FORMAT=パーセント"), 0)
        << message();
    const auto& numfmts = styles_of(*book_).numfmts;
    // An xf's numfmt is a 1-based index into numfmts.
    auto entry = [&](int row) { return numfmts[xf(row, 0).numfmt - 1]; };
    EXPECT_EQ(entry(0).kind, 501);
    EXPECT_EQ(entry(0).decimals, 2);
    EXPECT_EQ(entry(1).kind, 501);
    EXPECT_EQ(entry(1).decimals, 0);
    EXPECT_EQ(entry(2).kind, 109);
    EXPECT_EQ(xf(3, 0).numfmt, xf(1, 0).numfmt);
    EXPECT_EQ(xf(0, 0).numfmt_kind, model::kNumFmtTableIndex);
}

TEST_F(CellAppliers, FullNumberFormatTableIsReported) {
    auto& numfmts = styles_of(*book_).numfmts;
    while (numfmts.size() < static_cast<size_t>(model::TOB_MAX_NUMFORMAT)) numfmts.push_back({.kind = 1});
    EXPECT_EQ(put("A1.FORMAT=漢数字"), kDoesNotFit);
    EXPECT_NE(message().find("TOVA-02319"), std::string::npos) << message();
    EXPECT_NE(message().find("500"), std::string::npos) << message();
}

TEST_F(CellAppliers, TextColumnMakesLaterValuesTextAndKeepsTheHeader) {
    // C1, put before the column format, stays literal text; C5 and C6, put after, become shared
    // strings though they look like a number and a date; D5 outside the column stays an integer.
    ASSERT_EQ(put("C1=コード C.FORMAT=文字列 C5=00123 C6=2024/02/29 D5=00123"), 0) << message();
    EXPECT_TRUE(sheet().column_formats.at(2).literal_text);
    EXPECT_EQ(cell(0, 2)->kind, model::kLiteralText);
    EXPECT_EQ(cell(0, 2)->text(), "コード");
    EXPECT_EQ(cell(4, 2)->kind, model::kSharedString);
    EXPECT_EQ(workbook().strings.at(cell(4, 2)->value.string_index), "00123");
    EXPECT_EQ(cell(5, 2)->kind, model::kSharedString);
    EXPECT_EQ(cell(4, 3)->kind, model::kInteger);
}

TEST_F(CellAppliers, TextCellChangesItselfAndAColumnRangeItsWholeColumns) {
    // A1's own text format makes the later =1+1 a string instead of a formula; E:E marks column E
    // only, so F9 in column F stays an integer.
    ASSERT_EQ(put("A1=7 A1.FORMAT=文字列 A1=\"=1+1\" F9=1 E:E.FORMAT=文字列 E2=5"), 0) << message();
    EXPECT_EQ(workbook().strings.at(cell(0, 0)->value.string_index), "=1+1");
    EXPECT_TRUE(sheet().column_formats.at(4).literal_text);
    EXPECT_TRUE(sheet().column_formats.at(5).empty());
    EXPECT_EQ(cell(1, 4)->kind, model::kSharedString);  // a value put later is a text
    EXPECT_EQ(cell(8, 5)->kind, model::kInteger);
}

// Values that are no text as shown keep their value; the text number format makes later values text.
TEST_F(CellAppliers, TextFormatOnValuesThatAreNoTextMakesLaterValuesText) {
    // Each value starts from a new book.
    for (const char* value : {"2024/01/01", "12:30", "12%", "\"=1+1\""}) {
        open_book();
        // The value is put, then the text format, then 0123, which is kept as text with its
        // leading zero.
        ASSERT_EQ(put(std::string("A1=") + value + " A1.FORMAT=文字列 A1=0123"), 0) << value << ": " << message();
        ASSERT_EQ(cell(0, 0)->kind, model::kSharedString) << value;
        EXPECT_EQ(workbook().strings.at(cell(0, 0)->value.string_index), "0123") << value;
        EXPECT_EQ(xf(0, 0).numfmt, model::kTextNumberFormat) << value;
    }
}

TEST_F(CellAppliers, ColumnNumberFormatIsTheColumnsFormat) {
    ASSERT_EQ(put("D:E.FORMAT=パーセント"), 0) << message();  // whole columns, as C alone in FORMAT
    // D and E share one column style; C is untouched.
    EXPECT_GT(sheet().column_formats.at(3).style, 0);
    EXPECT_EQ(sheet().column_formats.at(4).style, sheet().column_formats.at(3).style);
    EXPECT_TRUE(sheet().column_formats.at(2).empty());
    // C3 exists before the column format and C7 is put after it.
    ASSERT_EQ(put("C3=1 C.FORMAT=パーセント C7=0.5"), 0) << message();
    const int32_t column_style = sheet().column_formats.at(2).style;
    ASSERT_GT(column_style, 0);
    const model::XLS_XF& column_xf = styles_of(*book_).xfs[column_style - 1];
    EXPECT_EQ(column_xf.numfmt_kind, model::kNumFmtTableIndex);
    EXPECT_EQ(styles_of(*book_).numfmts[column_xf.numfmt - 1].kind, 501);
    // A cell put after the column format takes the column's style itself.
    EXPECT_EQ(cell(6, 2)->style, column_style);
    EXPECT_EQ(xf(2, 2).numfmt, column_xf.numfmt);  // a cell the column had before
}

TEST_F(CellAppliers, MergesRefuseOverlapsEvenForNo) {
    // MERGE=FALSE on a range that overlaps nothing adds no merge; only A1:B2 is kept, last_column
    // 1 being B.
    ASSERT_EQ(put("A1:B2.MERGE=TRUE D1:E2.MERGE=FALSE"), 0) << message();
    ASSERT_EQ(workbook().merges.size(), 1u);
    EXPECT_EQ(workbook().merges[0].area.last_column, 1);
    // B2:C3 overlaps A1:B2, so it is refused with TOVA-02410; A2:A3 with FALSE is refused the same
    // way.
    EXPECT_EQ(put("B2:C3.MERGE=TRUE"), -3);
    EXPECT_EQ(message().substr(0, 10), "TOVA-02410");
    EXPECT_EQ(put("A2:A3.MERGE=FALSE"), -3);
    // The same rectangle is accepted on Second: overlaps are judged per sheet, and the merge
    // records sheet 0.
    ASSERT_EQ(put("Second!B2:C3.MERGE=TRUE"), 0) << message();
    EXPECT_EQ(workbook().merges.back().sheet, 0);
}

TEST_F(CellAppliers, FilterTakesTheRectangleOnYesOnly) {
    // D20:A1 is ordered into first row, first column, last row, last column: 0, 0, 19, 3; B1:B5
    // with other leaves the filter alone.
    ASSERT_EQ(put("D20:A1.FILTER=TRUE B1:B5.FILTER=other"), 0) << message();
    const int32_t* f = sheet().properties.filter;
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[1], 0);
    EXPECT_EQ(f[2], 19);
    EXPECT_EQ(f[3], 3);
}

TEST_F(CellAppliers, HyperlinksPutMailtoBeforeMailAddresses) {
    ASSERT_EQ(put("A1.HYPERLINK=someone@example.com A2.HYPERLINK=\"https://例え.jp/😀\" A3.HYPERLINK=user@localhost"), 0)
        << message();
    const auto& links = sheet().hyperlinks;
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].address, "mailto:someone@example.com");
    EXPECT_EQ(links[1].address, "https://例え.jp/😀");
    EXPECT_EQ(links[2].address, "user@localhost");
    // The link records the zero-based row, 1 for A2, and its cell takes the built-in hyperlink
    // style.
    EXPECT_EQ(links[1].row, 1);
    EXPECT_EQ(cell(1, 0)->style, book_->builtin_xf[model::kBuiltinHyperlink]);
}

TEST_F(CellAppliers, RowHeightsAndColumnWidths) {
    // Heights are stored in hundredths of a point: 20 gives 2000, 409 gives 40900, 12.345 gives
    // 1234; row 4 (index 3), never set, reads 0xFFFF.
    ASSERT_EQ(put("3.HEIGHT=20 5:6.HEIGHT=409 8.HEIGHT=12.345 C.WIDTH=10 E:F.WIDTH=0"), 0) << message();
    EXPECT_EQ(sheet().rows[2].height, 2000);
    EXPECT_EQ(sheet().rows[4].height, 40900);
    EXPECT_EQ(sheet().rows[5].height, 40900);
    EXPECT_EQ(sheet().rows[7].height, 1234);
    EXPECT_EQ(sheet().rows[3].height, 0xFFFF);
    // A width of 10 is stored as 10.625.
    EXPECT_DOUBLE_EQ(sheet().column_widths[2], 10.625);
    // A width of 0 hides the columns and keeps the width they show again.
    EXPECT_DOUBLE_EQ(sheet().column_widths[4], 0.0);
    EXPECT_TRUE(sheet().column_options[4] & model::kColumnHidden);
    EXPECT_TRUE(sheet().column_options[5] & model::kColumnHidden);
    EXPECT_FALSE(sheet().column_options[2] & model::kColumnHidden);
    EXPECT_DOUBLE_EQ(sheet().column_widths[3], 0.0);
    // Setting any width marks the sheet's columns as sized.
    EXPECT_TRUE(sheet().properties.columns_sized());
}

struct BreakCase {
    const char* target;
    // Expected break per target; -1 means no break of that kind.
    int row_break;     // zero-based row that breaks, or -1
    int column_break;  // zero-based column that breaks, or -1
};

TEST_F(CellAppliers, PageBreaksByTarget) {
    // A1 and row 1 give no break at all; C1 and C break column C only; C5 breaks both row 5 and
    // column C.
    constexpr BreakCase kCases[] = {
        {"A5", 4, -1}, {"5", 4, -1}, {"A1", -1, -1}, {"1", -1, -1}, {"C1", -1, 2}, {"C", -1, 2}, {"C5", 4, 2},
    };
    for (const BreakCase& c : kCases) {
        open_book();
        ASSERT_EQ(put(std::string(c.target) + ".NEWPAGE=TRUE"), 0) << c.target << ": " << message();
        // Every row in use and every column is checked, so no other break may appear.
        for (int r = 0; r < sheet().rows_in_use(); ++r)
            EXPECT_EQ(sheet().rows[r].page_break(), r == c.row_break) << c.target << " row " << r;
        for (size_t col = 0; col < sheet().column_options.size(); ++col)
            EXPECT_EQ((sheet().column_options[col] & model::kColumnPageBreak) != 0, static_cast<int>(col) == c.column_break)
                << c.target << " column " << col;
    }
}

TEST_F(CellAppliers, ValidationRulesAndTheirFollowUps) {
    // Follow-ups edit the rule made last, whatever cell they name, here Z99 and B1; times are
    // fractions of a day: 12:00 is 0.5 and 30:00 is 1.25; NOTBETWEEN is stored as op 1.
    ASSERT_EQ(put("A2:A9.VALIDATION.KIND=TIME Z99.VALIDATION.MIN=12:00 B1.VALIDATION.MAX=30:00 "
                  "B1.VALIDATION.OPERATOR=NOTBETWEEN"),
              0)
        << message();
    // The refused statement leaves the rule count at 1.
    EXPECT_EQ(put("B1.VALIDATION.LIST=choices"), -3);  // only a list rule has choices
    ASSERT_EQ(workbook().validations.size(), 1u);
    const model::Validation& time = workbook().validations[0];
    EXPECT_EQ(time.kind, model::kValidTime);
    EXPECT_EQ(time.area.first_row, 1);
    EXPECT_EQ(time.area.last_row, 8);
    EXPECT_DOUBLE_EQ(time.minimum, 0.5);
    EXPECT_DOUBLE_EQ(time.maximum, 1.25);
    EXPECT_TRUE(time.minimum_given && time.maximum_given);
    EXPECT_EQ(time.op, 1);
    EXPECT_TRUE(time.list.empty());

    // C1 without a prefix still edits the date rule on Second; 2024-2-29 is stored as serial 45351
    // and 2024/12/31 as 45657.
    ASSERT_EQ(put("Second!C1.VALIDATION.KIND=日付 C1.VALIDATION.MIN=2024-2-29 C1.VALIDATION.MAX=2024/12/31"), 0)
        << message();
    EXPECT_EQ(workbook().validations[1].sheet, 0);
    EXPECT_DOUBLE_EQ(workbook().validations[1].minimum, 45351);
    EXPECT_DOUBLE_EQ(workbook().validations[1].maximum, 45657);
    // A date that does not exist, trailing text and an unknown operator are each refused with -3.
    EXPECT_EQ(put("C1.VALIDATION.MIN=2023/02/29"), -3);
    EXPECT_EQ(put("C1.VALIDATION.MIN=2024/01/01x"), -3);
    EXPECT_EQ(put("C1.VALIDATION.OPERATOR=ABOVE"), -3);

    // Thousands separators are accepted: 1,000 gives 1000; a bound that is no number is refused
    // with TOVA-02312.
    ASSERT_EQ(put("D1.VALIDATION.KIND=WHOLE D1.VALIDATION.MIN=1,000"), 0) << message();
    EXPECT_DOUBLE_EQ(workbook().validations.back().minimum, 1000);
    EXPECT_EQ(put("D1.VALIDATION.MAX=ten"), -3);
    EXPECT_EQ(message().substr(0, 10), "TOVA-02312");
}

TEST_F(CellAppliers, ValidationListKeepsTheCallersTextUpToItsLimit) {
    // The list text keeps UTF-8 characters up to four bytes long; bounds on a list rule are
    // refused.
    ASSERT_EQ(put("A1:A3.VALIDATION.KIND=LIST A1.VALIDATION.LIST=\"é,😀,𠀋\""), 0) << message();
    EXPECT_EQ(put("A1.VALIDATION.MIN=5"), -3);  // a list has no bounds
    EXPECT_EQ(workbook().validations[0].list, "é,😀,𠀋");
    // 255 characters fit; 256 are refused and leave the previous list unchanged.
    const std::string longest(255, 'x');
    ASSERT_EQ(put("A1.VALIDATION.LIST=" + longest), 0) << message();
    EXPECT_EQ(workbook().validations[0].list, longest);
    EXPECT_EQ(put("A1.VALIDATION.LIST=" + longest + "y"), -3);
    EXPECT_EQ(message().substr(0, 10), "TOVA-02312");
    EXPECT_EQ(workbook().validations[0].list, longest);
}

}  // namespace
}  // namespace tova
