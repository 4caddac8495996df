/*
 * Exercises the style registry into which cell formats, fonts, fills, borders and number formats
 * are interned, so that cells with equal formatting share one entry. A cell's style is a 1-based
 * index into the cell-format table, and a style of 0 starts from the default format. Each setter
 * takes the cell's current format and changes the masked fields. It then reuses the first equal
 * entry or appends a new one, and points the cell at the result. When a table is full, the setter
 * returns -9 with a buffer-overflow message and leaves the cell and every table unchanged.
 */
#include "model/styles.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kernel/messages.hpp"
#include "model/cell_store.hpp"
#include "model/range_formats.hpp"
#include "model/workbook.hpp"
#include "support/test_support.hpp"

namespace tova::model {
namespace {

// A workbook on its own, without a book record, as a reader fills one.
class Styles : public testing::Test {
protected:
    // Each test starts from the initial tables, whose contents the first test checks, and has
    // sheet 0 to put cells in.
    void SetUp() override {
        initialise_styles(book.styles);
        ensure_sheet(book, 0);
    }

    // Creates the cell if it is missing, so any test may reach any cell directly.
    Cell& cell(int32_t row, int32_t column) { return *ensure_cell(book.sheets[0], row, column); }
    // Styles are 1-based, so style 8 is xfs[7]; the cell's style must not be 0 when this is
    // called.
    const XLS_XF& xf_of(const Cell& c) const { return styles().xfs[c.style - 1]; }
    const StyleRegistry& styles() const { return book.styles; }
    // The log holds its message in SJIS, which is turned into UTF-8 here so that it compares with
    // a std::string.
    std::string message() const { return test::utf8_of_sjis(log.error_info); }
    // A border over rows r1..r2 and columns c1..c2, as the border statements give it.
    int set_border_range(int32_t r1, int32_t r2, int32_t c1, int32_t c2, uint32_t mask, const XLS_BORDER& border) {
        // change_cells walks the rectangle given by its top-left and bottom-right corners and
        // applies the border to each cell, and its return becomes the helper's result.
        return change_cells(book.sheets[0], {r1, c1, r2, c2},
                            [&](Cell& c) { return set_xf_border(book.styles, c, border, mask, log); });
    }
    static std::string overflow_message(long long count, std::string_view what) {
        // Builds the expected text through the same message formatter, so the tests compare whole
        // messages.
        return test::utf8_of_sjis(format_message(Msg::BufferOverflow, {count, what}));
    }

    Workbook book;
    XLS_LOG log{};
};

// Every other font field keeps its default, so the fonts built here differ only in size.
XLS_FONT font_of_size(double size) { return {.size = size}; }

struct BuiltinCase {
    BuiltinXf which;
    int32_t numfmt, font, style_id;
    uint8_t alignment;
};
// Only the hyperlink format carries a font other than 0: font 2, the bold font with the hyperlink
// look.
constexpr BuiltinCase kBuiltinCases[] = {
    {kBuiltinDate, 14, 0, 0, 33},     {kBuiltinDateTime, 22, 0, 0, 33}, {kBuiltinTime, 20, 0, 0, 33},
    {kBuiltinElapsedTime, 46, 0, 0, 33}, {kBuiltinCurrency, 5, 0, 0, 33}, {kBuiltinPercent, 9, 0, 0, 33},
    {kBuiltinHyperlink, 0, 2, 1, 31},
};

TEST_F(Styles, InitialContentsAndBuiltinIndexes) {
    ASSERT_EQ(styles().fonts.size(), 3);
    EXPECT_EQ(styles().fonts[0], XLS_FONT{});
    EXPECT_EQ(styles().fonts[0].code, 10);
    EXPECT_EQ(styles().fonts[0].size, 11);
    EXPECT_EQ(styles().fonts[1], (XLS_FONT{.size = 9}));
    EXPECT_EQ(styles().fonts[2], (XLS_FONT{.style = kBold | kHyperlinkLook}));
    EXPECT_EQ(book.styles.hyperlink_font, 2);

    ASSERT_EQ(styles().fills.size(), 2);
    EXPECT_EQ(styles().fills[0], XLS_FILL{});
    EXPECT_EQ(styles().fills[1], (XLS_FILL{.pattern = kPatternGray125}));
    // No border exists at first; a format's border is 1-based, and 0 means none.
    EXPECT_EQ(styles().borders.size(), 0);
    ASSERT_EQ(styles().numfmts.size(), 1u);
    EXPECT_EQ(styles().numfmts[0], (XLS_NUMFMT{.kind = 302}));

    // The loop shows that each builtin's style value is its kind plus one, so it is read as
    // xfs[index - 1].
    ASSERT_EQ(styles().xfs.size(), 7);
    for (const auto& c : kBuiltinCases) {
        int32_t index = book.styles.builtin_xf[c.which];
        ASSERT_EQ(index, c.which + 1) << c.which;
        const XLS_XF& xf = styles().xfs[index - 1];
        EXPECT_EQ(xf, (XLS_XF{.numfmt = c.numfmt, .font = c.font, .style_id = c.style_id, .alignment = c.alignment}))
            << c.which;
    }
    EXPECT_EQ(styles().default_xf, kDefaultCellFormat);
}

TEST_F(Styles, InitialisingAgainStartsOver) {
    // A font of size 20 is added here and must be gone after initialising again, so initialising
    // replaces the tables rather than adding to them.
    ASSERT_EQ(set_xf_font(book.styles, cell(0, 0), font_of_size(20), kFontSize, log), 0);
    initialise_styles(book.styles);
    EXPECT_EQ(styles().fonts.size(), 3);
    EXPECT_EQ(styles().xfs.size(), 7);
    EXPECT_EQ(find_font(book.styles, font_of_size(20)), -1);
}

TEST_F(Styles, ThousandCellsWithOneChangeShareOneFontAndOneFormat) {
    // All thousand cells start from the date format.
    for (int32_t r = 0; r < 1000; ++r) cell(r, 0).style = book.styles.builtin_xf[kBuiltinDate];
    for (int32_t r = 0; r < 1000; ++r) ASSERT_EQ(set_xf_font(book.styles, cell(r, 0), font_of_size(12), kFontSize, log), 0);
    // Only the first change appends, as font 3 and format 8; the other 999 cells find both already
    // there.
    EXPECT_EQ(styles().fonts.size(), 4);
    EXPECT_EQ(styles().xfs.size(), 8);
    for (int32_t r = 0; r < 1000; ++r) ASSERT_EQ(cell(r, 0).style, 8);
    // The date number format 14 carries over, since only the font was masked.
    EXPECT_EQ(xf_of(cell(0, 0)).numfmt, 14);
    EXPECT_EQ(styles().fonts[xf_of(cell(0, 0)).font].size, 12);
}

struct ToggleCase {
    const char* name;
    // change makes a format that differs from the currency format, and restore sets the field back
    // to the value the currency format holds.
    std::function<int(StyleRegistry&, Cell&, XLS_LOG&)> change, restore;
};
const ToggleCase kToggleCases[] = {
    {"font size", [](auto& s, auto& c, auto& l) { return set_xf_font(s, c, {.size = 14}, kFontSize, l); },
     [](auto& s, auto& c, auto& l) { return set_xf_font(s, c, {.size = 11}, kFontSize, l); }},
    {"font style", [](auto& s, auto& c, auto& l) { return set_xf_font(s, c, {.style = kItalic}, kFontStyle, l); },
     [](auto& s, auto& c, auto& l) { return set_xf_font(s, c, {}, kFontStyle, l); }},
    {"font colour", [](auto& s, auto& c, auto& l) { return set_xf_font(s, c, {.color = rgb(1, 2, 3)}, kFontColor, l); },
     [](auto& s, auto& c, auto& l) { return set_xf_font(s, c, {}, kFontColor, l); }},
    {"fill pattern", [](auto& s, auto& c, auto& l) { return set_xf_fill(s, c, {.pattern = 3}, kFillPattern, l); },
     [](auto& s, auto& c, auto& l) { return set_xf_fill(s, c, {}, kFillPattern, l); }},
    {"alignment", [](auto& s, auto& c, auto& l) { return set_xf_alignment(s, c, 22, l); },
     [](auto& s, auto& c, auto& l) { return set_xf_alignment(s, c, 33, l); }},
    {"text control", [](auto& s, auto& c, auto& l) { return set_xf_text_control(s, c, kWrapText, l); },
     [](auto& s, auto& c, auto& l) { return set_xf_text_control(s, c, 0, l); }},
    {"unlocked", [](auto& s, auto& c, auto& l) { return set_xf_unlocked(s, c, 1, l); },
     [](auto& s, auto& c, auto& l) { return set_xf_unlocked(s, c, 0, l); }},
    {"rotation", [](auto& s, auto& c, auto& l) { return set_xf_rotation(s, c, 135, l); },
     [](auto& s, auto& c, auto& l) { return set_xf_rotation(s, c, 0, l); }},
    {"indent", [](auto& s, auto& c, auto& l) { return set_xf_indent(s, c, 3, l); },
     [](auto& s, auto& c, auto& l) { return set_xf_indent(s, c, 0, l); }},
};

TEST_F(Styles, SettingAPropertyBackReturnsTheEarlierFormat) {
    // Each case starts again from the currency format on the same cell.
    for (const auto& c : kToggleCases) {
        Cell& target = cell(0, 0);
        target.style = book.styles.builtin_xf[kBuiltinCurrency];
        ASSERT_EQ(c.change(book.styles, target, log), 0) << c.name;
        EXPECT_NE(target.style, book.styles.builtin_xf[kBuiltinCurrency]) << c.name;
        int32_t changed = target.style;
        ASSERT_EQ(c.restore(book.styles, target, log), 0) << c.name;
        // Restoring finds the builtin format again instead of appending an equal copy.
        EXPECT_EQ(target.style, book.styles.builtin_xf[kBuiltinCurrency]) << c.name;
        ASSERT_EQ(c.change(book.styles, target, log), 0) << c.name;
        // Changing a second time reuses the format that was appended the first time.
        EXPECT_EQ(target.style, changed) << c.name;
    }
}

TEST_F(Styles, NumberFormatSetterUsesTheTableIndex) {
    Cell& target = cell(0, 0);
    // Kind 501 is new, so it is appended as entry 2, after kind 302 at 1.
    int32_t index = tob_set_num_format(book.styles, 501, log);
    ASSERT_EQ(index, 2);
    // The cell starts at style 0, so its format is the default one with this number format added.
    ASSERT_EQ(set_xf_numfmt(book.styles, target, index, log), 0);
    EXPECT_EQ(xf_of(target).numfmt, 2);
    EXPECT_EQ(xf_of(target).numfmt_kind, kNumFmtTableIndex);
    EXPECT_EQ(xf_of(target).alignment, kAlignBottomGeneral);
}

struct FillCase {
    const char* name;
    XLS_FILL start;
    XLS_FILL value;
    uint32_t mask;
    XLS_FILL expected;
};
// Colour alone on a fill with no pattern makes it solid, and the value's pattern 7 is ignored
// because only the colour is masked. Clearing the colour of a solid or gradient fill gives back
// the default fill, while a patterned fill keeps its pattern. Any gradient mask sets the gradient
// pattern. A gradient read from a file is started afresh rather than edited.
const FillCase kFillCases[] = {
    {"colour on no pattern gives solid", {}, {.pattern = 7, .color = {12}}, kFillColor,
     {.pattern = kPatternSolid, .color = {12}}},
    {"colour keeps an existing pattern", {.pattern = 7}, {.color = rgb(9, 8, 7)}, kFillColor,
     {.pattern = 7, .color = rgb(9, 8, 7)}},
    {"pattern and colour together", {}, {.pattern = 7, .color = {12}}, kFillPattern | kFillColor,
     {.pattern = 7, .color = {12}}},
    {"pattern colour alone", {.pattern = 3, .color = {11}}, {.pattern_color = rgb(0, 255, 255)}, kFillPatternColor,
     {.pattern = 3, .pattern_color = rgb(0, 255, 255), .color = {11}}},
    {"no colour removes a solid fill", {.pattern = kPatternSolid, .color = {12}}, {}, kFillColor, {}},
    {"no colour removes a gradient", {.pattern = kPatternGradient, .color = rgb(1, 2, 3), .gradient_variation = 1},
     {}, kFillColor, {}},
    {"no colour leaves a pattern uncoloured", {.pattern = 7, .color = {12}}, {}, kFillColor, {.pattern = 7}},
    {"first gradient colour", {}, {.color = rgb(1, 2, 3), .second_color = rgb(4, 5, 6)}, kFillGradientColor1,
     {.pattern = kPatternGradient, .color = rgb(1, 2, 3)}},
    {"second gradient colour", {.color = {11}}, {.second_color = rgb(4, 5, 6)}, kFillGradientColor2,
     {.pattern = kPatternGradient, .color = {11}, .second_color = rgb(4, 5, 6)}},
    {"gradient kind", {}, {.gradient_kind = 4, .gradient_variation = 9}, kFillGradientKind,
     {.pattern = kPatternGradient, .gradient_kind = 4}},
    {"gradient variation", {.gradient_kind = 2}, {.gradient_variation = 3}, kFillGradientVariation,
     {.pattern = kPatternGradient, .gradient_kind = 2, .gradient_variation = 3}},
    {"colour on a gradient read from a file replaces it", {.pattern = kPatternGradient, .unheld_color = true, .kept_gradient = 1},
     {.color = {12}}, kFillColor, {.pattern = kPatternSolid, .color = {12}}},
    {"gradient colour on a gradient read from a file starts afresh",
     {.pattern = kPatternGradient, .gradient_kind = 3, .unheld_color = true, .kept_gradient = 1},
     {.second_color = rgb(4, 5, 6)}, kFillGradientColor2, {.pattern = kPatternGradient, .second_color = rgb(4, 5, 6)}},
};

TEST_F(Styles, FillMasksChangeOnlyTheirFields) {
    for (const auto& c : kFillCases) {
        Cell& target = cell(1, 1);
        target.style = 0;
        XLS_XF start = styles().default_xf;
        // An equal fill is reused or else added, the format built on it is found or else set, and
        // that 0-based index plus one becomes the cell's style.
        start.fill = find_fill(book.styles, c.start);
        if (start.fill < 0) start.fill = add_fill(book.styles, c.start);
        int32_t xf = find_xf(book.styles, start);
        target.style = (xf >= 0 ? xf : tob_set_xf(book.styles, start, log)) + 1;

        ASSERT_EQ(set_xf_fill(book.styles, target, c.value, c.mask, log), 0) << c.name;
        // xf.fill indexes fills from 0, unlike xf.border.
        EXPECT_EQ(styles().fills[xf_of(target).fill], c.expected) << c.name;
    }
}

TEST_F(Styles, FontMasksChangeOnlyTheirFields) {
    // The value also carries a size, a style and a colour, so each mask is seen to take only its
    // own fields.
    XLS_FONT value{.code = kOwnFontName, .size = 20, .style = kBold, .color = {11}};
    ASSERT_TRUE(value.name.assign("Own Font"));
    Cell& target = cell(0, 0);
    ASSERT_EQ(set_xf_font(book.styles, target, value, kFontName, log), 0);
    // Only the code and the name change, and the size stays at the default 11 of font 0.
    XLS_FONT expected{.code = kOwnFontName};
    ASSERT_TRUE(expected.name.assign("Own Font"));
    EXPECT_EQ(styles().fonts[xf_of(target).font], expected);
    ASSERT_EQ(set_xf_font(book.styles, target, value, kFontColor | kFontStyle, log), 0);
    expected.style = kBold;
    expected.color = {11};
    EXPECT_EQ(styles().fonts[xf_of(target).font], expected);
}

TEST_F(Styles, The513thFontIsRefusedAndNothingChanges) {
    Cell& target = cell(0, 0);
    uint16_t size = 100;
    while (styles().fonts.size() < MAX_FONT) ASSERT_EQ(set_xf_font(book.styles, target, font_of_size(size++), kFontSize, log), 0);
    int32_t style = target.style;
    int32_t formats = styles().xfs.size();

    // -9 is the overflow result, and the message carries the count 512.
    EXPECT_EQ(set_xf_font(book.styles, target, font_of_size(size), kFontSize, log), -9);
    EXPECT_EQ(message(), overflow_message(512, "tob_set_font() MAX_FONT"));
    EXPECT_NE(message().find("tob_set_font() MAX_FONT"), std::string::npos);
    EXPECT_EQ(target.style, style);
    EXPECT_EQ(styles().fonts.size(), MAX_FONT);
    EXPECT_EQ(styles().xfs.size(), formats);
    // A font of size 100 is already in the table, so no append is needed and the change succeeds
    // even at the limit.
    EXPECT_EQ(set_xf_font(book.styles, target, font_of_size(100), kFontSize, log), 0);  // an existing font still works
}

TEST_F(Styles, CellFormatLimitLeavesCellAndTablesUnchanged) {
    Cell& target = cell(0, 0);
    // Indent is one of the compared fields, so each new indent makes a new format, until xfs
    // reaches MAX_XF.
    for (int32_t indent = 1; styles().xfs.size() < MAX_XF; ++indent) ASSERT_EQ(set_xf_indent(book.styles, target, indent, log), 0);
    int32_t style = target.style;

    // Indent -1 has not been used, so it needs a new format and is refused; the message carries
    // 64000.
    EXPECT_EQ(set_xf_indent(book.styles, target, -1, log), -9);
    EXPECT_EQ(message(), overflow_message(64000, "tob_set_xf() MAX_XF"));
    EXPECT_EQ(target.style, style);

    // A new font, fill or border whose cell format cannot be added is not kept either.
    EXPECT_EQ(set_xf_font(book.styles, target, font_of_size(30), kFontSize, log), -9);
    EXPECT_EQ(set_xf_fill(book.styles, target, {.color = {11}}, kFillColor, log), -9);
    EXPECT_EQ(set_border_range(0, 0, 0, 0, kBorderLeft, {.left = 1}), -9);
    // These are the initial counts of fonts, fills and borders checked in the first test.
    EXPECT_EQ(styles().fonts.size(), 3);
    EXPECT_EQ(styles().fills.size(), 2);
    EXPECT_EQ(styles().borders.size(), 0);
    EXPECT_EQ(target.style, style);

    EXPECT_EQ(set_xf_indent(book.styles, target, 1, log), 0);  // an existing format still works
    // tob_set_xf appends without searching, so it is refused at the limit whatever it is given.
    EXPECT_EQ(tob_set_xf(book.styles, XLS_XF{}, log), -9);
}

TEST_F(Styles, BorderAloneKeepsTheDefaultFormat) {
    Cell& target = cell(2, 2);
    // Cell (2,2) starts at style 0, so the border joins the default format and becomes border 1,
    // the first entry.
    ASSERT_EQ(set_border_range(2, 2, 2, 2, kBorderTop, {.top = 5}), 0);
    const XLS_XF& xf = xf_of(target);
    EXPECT_EQ(xf.alignment, kAlignBottomGeneral);
    EXPECT_EQ(xf.font, 0);
    EXPECT_EQ(xf.fill, 0);
    EXPECT_EQ(xf.numfmt, 0);
    EXPECT_EQ(xf.border, 1);
    EXPECT_EQ(styles().borders[0], (XLS_BORDER{.top = 5}));
}

TEST_F(Styles, BorderMasksOverARange) {
    constexpr uint32_t kBox = kBorderLeft | kBorderRight | kBorderTop | kBorderBottom;
    // A cell without a border takes the record whole, whatever the mask says.
    ASSERT_EQ(set_border_range(0, 2, 0, 2, kBox, {.left = 1, .right = 1, .top = 1, .bottom = 1, .diagonal_up = 6}), 0);
    // Only the left side changes to 3; the value's right side of 9 is ignored by the mask.
    ASSERT_EQ(set_border_range(0, 2, 0, 0, kBorderLeft, {.left = 3, .right = 9}), 0);
    // kBorderColor takes only the colour, so the value's top of 9 is ignored and row 0 turns red.
    ASSERT_EQ(set_border_range(0, 0, 0, 2, kBorderColor, {.top = 9, .color = {11}}), 0);
    // Both diagonal bits are masked, so diagonal_up takes the value's 0 and diagonal_down takes 2.
    ASSERT_EQ(set_border_range(2, 2, 2, 2, kBorderDiagonalUp | kBorderDiagonalDown, {.diagonal_down = 2}), 0);

    constexpr XLS_BORDER kGrid{.left = 1, .right = 1, .top = 1, .bottom = 1, .diagonal_up = 6};
    auto with = [](XLS_BORDER b, const std::function<void(XLS_BORDER&)>& change) { change(b); return b; };
    const XLS_BORDER left3 = with(kGrid, [](XLS_BORDER& b) { b.left = 3; });
    const XLS_BORDER red = with(kGrid, [](XLS_BORDER& b) { b.color = {11}; });
    const XLS_BORDER left3_red = with(left3, [](XLS_BORDER& b) { b.color = {11}; });
    const XLS_BORDER diagonals = with(kGrid, [](XLS_BORDER& b) { b.diagonal_up = 0; b.diagonal_down = 2; });
    // Cell (0,0) got both the left change and the colour, so it is the only cell that holds
    // left3_red.
    const XLS_BORDER expected[3][3] = {
        {left3_red, red, red},
        {left3, kGrid, kGrid},
        {left3, kGrid, diagonals},
    };
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            const XLS_XF& xf = xf_of(cell(r, c));
            ASSERT_GE(xf.border, 1);
            EXPECT_EQ(styles().borders[xf.border - 1], expected[r][c]) << r << "," << c;
            EXPECT_EQ(xf.alignment, kAlignBottomGeneral);
        }
    // Five distinct borders exist: kGrid, left3, red, left3_red and diagonals.
    EXPECT_EQ(styles().borders.size(), 5);
    // Only rows 0..2 were touched.
    EXPECT_EQ(book.sheets[0].rows_in_use(), 3);
}

TEST_F(Styles, BorderRangeFailures) {
    // A column range that ends at kMaxCellRecords is out of range and returns -1, as does a row
    // range at kMaxRowRecords.
    EXPECT_EQ(set_border_range(0, 0, kMaxCellRecords - 1, kMaxCellRecords, kBorderLeft, {.left = 1}), -1);
    EXPECT_EQ(set_border_range(kMaxRowRecords, kMaxRowRecords, 0, 0, kBorderLeft, {.left = 1}), -1);
    cell(3, 0);
    // Marking row 3 as streamed makes the range 2..4 fail when it reaches that row.
    book.sheets[0].rows[3].streamed = true;
    EXPECT_EQ(set_border_range(2, 4, 0, 0, kBorderLeft, {.left = 1}), -1);
    // Changes are not rolled back: row 2, done before row 3 failed, keeps its border.
    EXPECT_NE(cell(2, 0).style, 0);  // rows before the failure keep their border
    // A range whose first row comes after its last row changes nothing and succeeds.
    EXPECT_EQ(set_border_range(5, 4, 0, 0, kBorderLeft, {.left = 1}), 0);
}

TEST_F(Styles, ManyCellsInternIntoFewEntries) {
    constexpr uint8_t kAlignments[] = {11, 22, 33, 13};
    constexpr int32_t kRows = 50000, kColumns = 4;
    // (r + c) % 4 gives every column all four alignments, so each of the four font sizes meets
    // each alignment.
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            Cell& target = cell(r, c);
            ASSERT_EQ(set_xf_alignment(book.styles, target, kAlignments[(r + c) % 4], log), 0);
            ASSERT_EQ(set_xf_font(book.styles, target, font_of_size(static_cast<uint16_t>(10 + c)), kFontSize, log), 0);
        }
    ASSERT_EQ(set_border_range(0, kRows - 1, 0, kColumns - 1, kBorderBottom, {.bottom = 1}), 0);
    EXPECT_EQ(styles().fonts.size(), 3 + 3);         // sizes 10, 12, 13 (11 is font 0)
    // Alignment × font (size 11 is font 0, so an alignment alone is one of them), then each with the border.
    EXPECT_EQ(styles().xfs.size(), 7 + 16 + 16);
    EXPECT_EQ(styles().borders.size(), 1);
    const XLS_XF& last = xf_of(cell(kRows - 1, 3));
    // (49999 + 3) % 4 = 2, so the last cell has alignment 33 and, being in column 3, font size 13.
    EXPECT_EQ(last.alignment, kAlignments[(kRows - 1 + 3) % 4]);
    EXPECT_EQ(styles().fonts[last.font].size, 13);
    EXPECT_EQ(last.border, 1);
}

TEST_F(Styles, FindsReturnTheFirstEqualEntry) {
    XLS_XF xf{.numfmt = 99};
    // The table holds seven formats, so the new one lands at index 7.
    int32_t first = tob_set_xf(book.styles, xf, log);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(tob_set_xf(book.styles, xf, log), 8);  // appended all the same, as a file's table would be
    EXPECT_EQ(find_xf(book.styles, xf), first);
    EXPECT_EQ(find_xf(book.styles, XLS_XF{.numfmt = 98}), -1);

    // Borders are found and added 1-based, while fills and fonts are found 0-based: fills[1] is
    // gray125 and fonts[1] is size 9.
    EXPECT_EQ(find_border(book.styles, {.left = 1}), -1);
    EXPECT_EQ(add_border(book.styles, {.left = 1}), 1);
    EXPECT_EQ(find_border(book.styles, {.left = 1}), 1);
    EXPECT_EQ(find_fill(book.styles, {.pattern = kPatternGray125}), 1);
    EXPECT_EQ(find_font(book.styles, {.size = 9}), 1);
}

struct FieldCase {
    const char* name;
    void (*change)(XLS_XF&);
};
constexpr FieldCase kFieldCases[] = {
    {"numfmt", [](XLS_XF& x) { x.numfmt = 1; }},       {"font", [](XLS_XF& x) { x.font = 1; }},
    {"fill", [](XLS_XF& x) { x.fill = 1; }},           {"border", [](XLS_XF& x) { x.border = 1; }},
    {"style id", [](XLS_XF& x) { x.style_id = 1; }},   {"alignment", [](XLS_XF& x) { x.alignment = 1; }},
    {"reserved", [](XLS_XF& x) { x.reserved = 1; }},   {"numfmt kind", [](XLS_XF& x) { x.numfmt_kind = 1; }},
    {"text control", [](XLS_XF& x) { x.text_control = 1; }}, {"unlocked", [](XLS_XF& x) { x.unlocked = 1; }},
    {"rotation", [](XLS_XF& x) { x.rotation = -1; }},  {"indent", [](XLS_XF& x) { x.indent = 1; }},
};

TEST_F(Styles, EveryCellFormatFieldTellsFormatsApart) {
    // numfmt 1000 matches no initial format, so base is a fresh entry and every single-field
    // change must miss it.
    XLS_XF base{.numfmt = 1000};
    ASSERT_GE(tob_set_xf(book.styles, base, log), 0);
    for (const auto& c : kFieldCases) {
        XLS_XF changed = base;
        c.change(changed);
        EXPECT_EQ(find_xf(book.styles, changed), -1) << c.name;
    }
}

TEST(StyleRecords, FontNamesCompareUpToTheirEnd) {
    // Equality and hashing look at the name only up to its end. 80 characters fit, and 81 are
    // refused, leaving the earlier name in place.
    XLS_FONT a, b;
    ASSERT_TRUE(a.name.assign("Gothic"));
    ASSERT_TRUE(b.name.assign("Gothic longer"));
    EXPECT_NE(a, b);
    ASSERT_TRUE(b.name.assign("Gothic"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(RecordHash()(a), RecordHash()(b));
    EXPECT_TRUE(a.name.assign(std::string(80, 'n')));
    EXPECT_FALSE(a.name.assign(std::string(81, 'n')));
    EXPECT_EQ(a.name.view(), std::string(80, 'n'));
}

TEST_F(Styles, NumberFormatsByKind) {
    // Kind 302 is the initial entry and comes back as 1, since these numbers are 1-based.
    EXPECT_EQ(tob_set_num_format(book.styles, 302, log), 1);
    EXPECT_EQ(tob_set_num_format(book.styles, 404, log), 2);
    EXPECT_EQ(tob_set_num_format(book.styles, 404, log), 2);
    EXPECT_EQ(styles().numfmts[1], (XLS_NUMFMT{.kind = 404}));
    // Distinct kinds from 1000 upward fill the table to its limit, which the message gives as 500.
    for (uint16_t kind = 1000; styles().numfmts.size() < TOB_MAX_NUMFORMAT; ++kind)
        ASSERT_GT(tob_set_num_format(book.styles, kind, log), 0);
    // An existing kind is still found when the table is full.
    EXPECT_EQ(tob_set_num_format(book.styles, 302, log), 1);
    EXPECT_EQ(tob_set_num_format(book.styles, 9999, log), -9);
    EXPECT_EQ(message(), overflow_message(500, "tob_set_num_format()"));
    EXPECT_EQ(styles().numfmts.size(), 500u);
}

// Replacing an entry keeps find() answering the first equal entry, for the
// record that left and for the one that came.
TEST(InternTable, ReplaceKeepsTheFirstEqualEntryFindable) {
    InternTable<XLS_FONT> fonts;
    fonts.append(font_of_size(11));  // 0
    fonts.append(font_of_size(12));  // 1
    fonts.append(font_of_size(11));  // 2, equal to 0
    fonts.append(font_of_size(14));  // 3

    // Entries 0 and 3 now both hold size 14.
    fonts.replace(0, font_of_size(14));
    EXPECT_EQ(fonts[0].size, 14);
    EXPECT_EQ(fonts.find(font_of_size(11)), 2);  // the later equal entry takes over
    EXPECT_EQ(fonts.find(font_of_size(14)), 0);  // the earlier position wins
    // With both 11s gone, find misses.
    fonts.replace(2, font_of_size(20));
    EXPECT_EQ(fonts.find(font_of_size(11)), -1);
    EXPECT_EQ(fonts.find(font_of_size(20)), 2);
    // Size 12 is now at 1 and at 3, and find answers 1.
    fonts.replace(3, font_of_size(12));
    EXPECT_EQ(fonts.find(font_of_size(12)), 1);
    EXPECT_EQ(fonts.find(font_of_size(14)), 0);
    // Size 12 remains only at 3.
    fonts.replace(1, font_of_size(1));
    EXPECT_EQ(fonts.find(font_of_size(12)), 3);
    fonts.replace(1, font_of_size(1));  // unchanged
    EXPECT_EQ(fonts.find(font_of_size(1)), 1);
    EXPECT_EQ(fonts.size(), 4);
}

}  // namespace
}  // namespace tova::model
