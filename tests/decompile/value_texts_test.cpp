// Values written as statement values come back as the same values of the same
// types when a value put reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "book/work_area.hpp"
#include "decompile/value_texts.hpp"
#include "model/cell_store.hpp"
#include "support/data_sheet_book.hpp"

namespace tova::decompile {
namespace {

// put runs the single statement "A1=<value>" through the value put and returns the cell at the
// first sheet's first row and first cell. Each check therefore reads what that put stored.
class DecompiledValues : public test::DataSheetBook {
protected:
    const model::Cell& put(const std::string& value) {
        const std::string statement = "A1=" + value;
        // The failure is recorded, but the test goes on to read whatever A1 then holds.
        EXPECT_EQ(TOVA_put_values(book_.get(), statement.c_str()), 0) << statement << ": " << message();
        return work_area(*book_)->book.sheets[0].rows[0].cells[0];
    }
    std::string text_of(const model::Cell& cell) {
        // The cell holds an index into the book's string table; at throws on a bad index instead
        // of reading past the table.
        return std::string(work_area(*book_)->book.strings.at(cell.value.string_index));
    }
};

TEST_F(DecompiledValues, NumbersComeBackAsTheSameDouble) {
    // The cases cover values needing all 17 significant digits, 9007199254740993.0 (which rounds
    // to 2^53 as a double), values near the top of the range and the smallest denormal. 42, -7 and
    // 0 may come back as integer cells.
    const double kNumbers[] = {0.1, -0.1, 1.0 / 3, 1234.5678901234567, 1e-20, -1.5e-7, 1e300, 9007199254740993.0,
                               123456789012345678.0, 1.5e306,
                               std::numeric_limits<double>::denorm_min(), 42, -7, 0};
    for (double number : kNumbers) {
        const model::Cell& cell = put(number_value(number));
        // Whole numbers may be stored as integers, so both kinds are turned back into a double
        // before comparing.
        const double back = cell.kind == model::kInteger ? static_cast<double>(cell.value.integer) : cell.value.number;
        EXPECT_EQ(back, number) << number_value(number);
    }
    EXPECT_EQ(number_value(0.1), "0.1");
    EXPECT_EQ(integer_value(-7), "-7");
}

TEST_F(DecompiledValues, TextsComeBackAsTheSameText) {
    // Each text could be read as a number, date, time, percentage, formula or boolean, or it holds
    // quotes, backslashes, line breaks, edge blanks or non-ASCII characters. text_value must write
    // each so that it comes back as exactly that text.
    const std::string kTexts[] = {"plain", "123", "'quoted", "=A1", "2024/02/29", "10:30", "12%", "say \"hi\"",
                                  "ends with a blank ", "a\\nb", "back\\\\slash", "two\nlines", "a lone\rCR", "日本語",
                                  "TRUE", "\"in quotes\"", " leading"};
    for (const std::string& text : kTexts) {
        const model::Cell& cell = put(text_value(text));
        // ASSERT stops before text_of would read a string index from a cell that is not a string.
        ASSERT_EQ(cell.kind, model::kSharedString) << text_value(text);
        EXPECT_EQ(text_of(cell), text) << text_value(text);
    }
    // A package holds a line break CR LF (a legacy book's) as the LF it is read back as.
    EXPECT_EQ(text_value("two\r\nlines"), text_value("two\nlines"));
}

TEST_F(DecompiledValues, DatesAreWrittenOnlyWhenTheyComeBackAsTheSameSerial) {
    EXPECT_EQ(date_value(model::kDate, 45351), "2024/02/29");
    // The date-time text holds a blank and is written quoted; a plain date or time is not.
    EXPECT_EQ(date_value(model::kDateTime, 45351.5), "\"2024/02/29 12:00:00\"");
    EXPECT_EQ(date_value(model::kTimeSeconds, 0.5), "12:00:00");
    // nullopt means the serial cannot be written so that it reads back the same: .123456789 of a
    // day is not a whole second, and kDecimal is no date format.
    EXPECT_EQ(date_value(model::kDateTime, 45351.123456789), std::nullopt);  // a fraction of a second
    EXPECT_EQ(date_value(model::kDecimal, 45351), std::nullopt);
    // 45351.75 is 18:00 on the same day; reading the written text must give a date-time cell with
    // the exact serial.
    const model::Cell& cell = put(*date_value(model::kDateTime, 45351.75));
    EXPECT_EQ(cell.kind, model::kDateTime);
    EXPECT_EQ(cell.value.number, 45351.75);
}

}  // namespace
}  // namespace tova::decompile
