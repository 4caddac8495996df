// Values put into a workbook of its own, with no book record behind it, as a
// reader or a loader fills one.
#include "model/value_input.hpp"

#include <gtest/gtest.h>

#include <string>

#include "kernel/codes.hpp"
#include "model/cell_store.hpp"

namespace tova::model {
namespace {

// Each test gets a fresh Workbook with its styles initialised and sheet 0 created. All three
// helpers work on sheet 0 only.
class ValueInput : public ::testing::Test {
protected:
    void SetUp() override {
        initialise_styles(book_.styles);
        ensure_sheet(book_, 0);
    }

    // When ensure_cell gives no cell, put returns kFailed itself, so put_value never receives a
    // null reference. Otherwise it returns whatever put_value gives: 0 on success, kNothing for an
    // empty value.
    int put(int32_t row, int32_t column, std::string_view value, InputOptions options = {}) {
        Cell* made = ensure_cell(book_.sheets[0], row, column);
        return made == nullptr ? kFailed : put_value(book_, book_.sheets[0], *made, value, options, log_);
    }
    // Dereferences find_cell without a check, so it may be called only for a cell that a put has
    // made.
    const Cell& cell(int32_t row, int32_t column) { return *find_cell(book_.sheets[0], row, column); }
    const XLS_XF& format_of(const Cell& c) { return cell_format(book_.styles, c); }

    Workbook book_;
    XLS_LOG log_{};
};

TEST_F(ValueInput, ValuesAreTypedWithTheFormatsTheirKindsTake) {
    // The thousands separator is dropped and the value is stored as the integer 1234, with the
    // integer kind's own format, checked through its alignment field.
    ASSERT_EQ(put(0, 0, "1,234"), 0);
    EXPECT_EQ(cell(0, 0).kind, kInteger);
    EXPECT_EQ(cell(0, 0).value.integer, 1234);
    EXPECT_EQ(format_of(cell(0, 0)).alignment, 33);

    // Percent text is stored divided by 100, so 1.23456789% becomes 0.0123456789. cell_value_text
    // gives back that stored number, not the percent text.
    ASSERT_EQ(put(0, 1, "1.23456789%"), 0);
    EXPECT_EQ(cell(0, 1).kind, kPercent);
    EXPECT_EQ(cell(0, 1).value.number, 0.0123456789);
    EXPECT_EQ(cell_value_text(cell(0, 1)), "0.0123456789");

    // The date becomes the day number 45351 and takes the built-in date style.
    ASSERT_EQ(put(0, 2, "2024/02/29"), 0);
    EXPECT_EQ(cell(0, 2).value.number, 45351);
    EXPECT_EQ(cell(0, 2).style, book_.styles.builtin_xf[kBuiltinDate]);

    // The backslash-n written in the input becomes CR LF in the shared string, and the cell's
    // format turns on text wrapping.
    ASSERT_EQ(put(0, 3, "two\\nlines"), 0);
    EXPECT_EQ(cell(0, 3).kind, kSharedString);
    EXPECT_EQ(book_.strings.at(cell(0, 3).value.string_index), "two\r\nlines");
    EXPECT_EQ(format_of(cell(0, 3)).text_control, kWrapText);
}

TEST_F(ValueInput, FormulasAreKeptAsWrittenWithTheirSheetsLastRow) {
    // $ROWNUM takes the sheet's last_loaded_row, so B($ROWNUM) becomes B12. The leading = is
    // dropped and quoted text is kept as written.
    book_.sheets[0].last_loaded_row = 12;
    ASSERT_EQ(put(0, 0, "=SUM(B1:B($ROWNUM))&\"<&>\""), 0);
    EXPECT_EQ(cell(0, 0).kind, kFormula);
    EXPECT_EQ(cell(0, 0).formula(), "SUM(B1:B12)&\"<&>\"");
}

TEST_F(ValueInput, EmptyValuesAndUnreachableCells) {
    ASSERT_EQ(put(1, 1, "7"), 0);
    // Two double quotes put nothing and return kNothing; the cell keeps its earlier integer 7.
    EXPECT_EQ(put(1, 1, "\"\""), kNothing);
    EXPECT_EQ(cell(1, 1).kind, kInteger);
    // A streamed row and a column at kMaxCellRecords both refuse a new cell, so put returns
    // kFailed.
    ensure_row(book_.sheets[0], 2)->streamed = true;
    EXPECT_EQ(put(2, 0, "1"), kFailed);
    EXPECT_EQ(put(0, kMaxCellRecords, "1"), kFailed);
}

TEST_F(ValueInput, OptionsOfTheBook) {
    // auto_width sets column 0's width from the text (11.625 here) and marks the sheet's columns
    // as sized.
    ASSERT_EQ(put(0, 0, "wide text", {.auto_width = true}), 0);
    EXPECT_DOUBLE_EQ(book_.sheets[0].column_widths[0], 11 + 0.625);
    EXPECT_TRUE(book_.sheets[0].properties.columns_sized());

    ASSERT_EQ(put(0, 1, "12", {.template_mode = true}), 0);
    EXPECT_EQ(cell(0, 1).style, 0);  // a template's cell keeps the format it has
}

}  // namespace
}  // namespace tova::model
