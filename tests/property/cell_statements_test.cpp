/*
 * Drives the TOVA_* entry points with cell statements such as "A1=123" and checks what lands in
 * the book's model: each cell's kind, stored text, style and sheet. The CellStatements fixture
 * reads cells and the shared string table straight from the work area, not from a written file.
 * Further tests cover variables and environment lookup, length limits, refused statements,
 * template and streaming modes, hyperlinks and in-memory images. Two tests build and open their
 * own books with test::make_zeroed_book.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kernel/flags.hpp"
#include "book/work_area.hpp"
#include "model/cell_store.hpp"
#include "model/styles.hpp"
#include "support/data_sheet_book.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

using model::Cell;

class CellStatements : public test::DataSheetBook {
protected:
    model::Sheet& sheet() { return work_area(*book_)->book.sheets[book_->cur_sheet]; }
    // Positions are zero-based (A1 is 0,0); a missing cell fails the check and the message names
    // the position.
    const Cell& cell(int row, int column) {
        const Cell* found = model::find_cell(sheet(), row, column);
        EXPECT_NE(found, nullptr) << row << "," << column;
        return *found;
    }
    // A shared string holds an index into the book's string table, so its text is fetched from
    // there; every other kind goes through model::cell_value_text.
    std::string text_of(int row, int column) {
        const Cell& c = cell(row, column);
        if (c.kind == model::kSharedString) return std::string(work_area(*book_)->book.strings.at(c.value.string_index));
        return model::cell_value_text(c);
    }

};

struct StoredCase {
    const char* statement;
    uint8_t kind;
    const char* text;
};

// Every case writes A1, overwriting the one before. Leading zeros and well-placed separators
// vanish, but "12,34" stays text. 12.5% is stored as 0.125, and a leading quote forces text.
// 2023/02/29 is no real day and stays text. 10:30:15 is 37815 / 86400 of a day and 30:00:00 is
// 1.25. Formulas drop their "=", a backslash keeps "$" literal, and doubled quotes give one quote.
const StoredCase kStored[] = {
    {"A1=123", model::kInteger, "123"},
    {"A1=0123", model::kInteger, "123"},
    {"A1=1,234", model::kInteger, "1234"},
    {"A1=12,34", model::kSharedString, "12,34"},
    {"A1=3.50", model::kDecimal, "3.5"},
    {"A1=12.5%", model::kPercent, "0.125"},
    {"A1=50%", model::kPercent, "0.5"},
    {"A1=1.23456789%", model::kPercent, "0.0123456789"},
    {"A1=abc%", model::kSharedString, "abc%"},
    {"A1='123", model::kSharedString, "123"},
    {"A1=2024/02/29", model::kDate, ""},
    {"A1=2023/02/29", model::kSharedString, "2023/02/29"},
    {"A1=\"2024/02/29 12:30\"", model::kDateTime, "45351.520833333336"},
    {"A1=10:30:15", model::kTimeSeconds, "0.43767361111111114"},
    {"A1=30:00:00", model::kTimeSeconds, "1.25"},
    {"A1=\"=SUM(A1:A3)\"", model::kFormula, "SUM(A1:A3)"},
    {"A1=\"=A1<B1\"", model::kFormula, "A1<B1"},
    {"A1=\\$HOME", model::kSharedString, "$HOME"},
    {"A1=\"say \"\"hi\"\"\"", model::kSharedString, "say \"hi\""},
    {"A1=日本語", model::kSharedString, "日本語"},
};

TEST_F(CellStatements, ValuesAreTypedAndStored) {
    for (const auto& c : kStored) {
        ASSERT_EQ(TOVA_put_values(book_.get(), c.statement), 0) << c.statement << ": " << message();
        EXPECT_EQ(cell(0, 0).kind, c.kind) << c.statement;
        // Only the kind of a date is checked, not its stored text.
        if (c.kind != model::kDate) EXPECT_EQ(text_of(0, 0), c.text) << c.statement;
    }
}

TEST_F(CellStatements, DefaultFormatsByKind) {
    ASSERT_EQ(TOVA_put_values(book_.get(), "A1=2024/02/29 B1=10:30 C1=123 D1=text"), 0);
    EXPECT_EQ(cell(0, 0).style, book_->builtin_xf[model::kBuiltinDate]);
    EXPECT_EQ(cell(0, 1).style, book_->builtin_xf[model::kBuiltinTime]);
    // A style is a one-based index into xfs, with 0 meaning none. Dates and times take the
    // built-in formats, integers get a format of their own, and text gets none.
    const auto& xfs = styles_of(*book_).xfs;
    ASSERT_GT(cell(0, 2).style, 0);
    EXPECT_EQ(xfs[cell(0, 2).style - 1].alignment, 33);
    EXPECT_EQ(cell(0, 3).style, 0);
}

TEST_F(CellStatements, LineBreaksWrapTheCell) {
    ASSERT_EQ(TOVA_put_values(book_.get(), "B2=\"a\\nb\""), 0);
    // The "\n" escape is stored as CR LF, and the cell's format turns on wrapping so the break
    // shows.
    EXPECT_EQ(text_of(1, 1), "a\r\nb");
    const auto& xf = styles_of(*book_).xfs[cell(1, 1).style - 1];
    EXPECT_TRUE(xf.text_control & model::kWrapText);
}

TEST_F(CellStatements, EnvironmentAndVariables) {
    setenv("TOVA_TEST_VALUE", "from env", 1);
    ASSERT_EQ(TOVA_put_variable(book_.get(), "city", "\"Kyoto\""), 0);
    // Names resolve from the environment or from the book's variables, without the quotes given to
    // TOVA_put_variable. A name found in neither stays as written, dollar sign and all.
    ASSERT_EQ(TOVA_put_values(book_.get(), "A1=$TOVA_TEST_VALUE A2=$city A3=$nothing_here"), 0);
    EXPECT_EQ(text_of(0, 0), "from env");
    EXPECT_EQ(text_of(1, 0), "Kyoto");
    EXPECT_EQ(text_of(2, 0), "$nothing_here");
    ASSERT_EQ(TOVA_put_values(book_.get(), "A4=$SYSDATE"), 0);
    EXPECT_EQ(cell(3, 0).kind, model::kDate);
    unsetenv("TOVA_TEST_VALUE");
}

// A book built from untrusted statements must not read the process environment.
TEST_F(CellStatements, EnvironmentLookupTurnedOff) {
    setenv("TOVA_TEST_SECRET", "s3cret", 1);
    for (const char* keyword : {"ENVIRONMENT=OFF", "環境変数=しない", "environment=\"false\""}) {
        SCOPED_TRACE(keyword);
        // The setting is given when the book opens, so each spelling gets a fresh book.
        book_ = test::make_zeroed_book();
        ASSERT_EQ(TOVA_open_book(book_.get(), (std::string("CHARSET=UTF8 ") + keyword).c_str()), 0);
        ASSERT_EQ(TOVA_open_sheet(book_.get(), "SHEET_NAME=Data"), 0);
        ASSERT_EQ(TOVA_put_values(book_.get(), "A1=$TOVA_TEST_SECRET A2=$SYSDATE"), 0);
        EXPECT_EQ(text_of(0, 0), "$TOVA_TEST_SECRET");  // found nowhere else: as written
        EXPECT_EQ(cell(1, 0).kind, model::kDate);
        // A book variable with the environment variable's name is still used, so only the
        // environment is cut off.
        ASSERT_EQ(TOVA_put_variable(book_.get(), "TOVA_TEST_SECRET", "from the book"), 0);
        ASSERT_EQ(TOVA_put_values(book_.get(), "A1=$TOVA_TEST_SECRET"), 0);
        EXPECT_EQ(text_of(0, 0), "from the book");
    }
    book_ = test::make_zeroed_book();
    // A value outside the accepted spellings makes TOVA_open_book fail with TOVA-02200, and the
    // message names the value.
    EXPECT_EQ(TOVA_open_book(book_.get(), "CHARSET=UTF8 ENVIRONMENT=MAYBE"), -3);
    EXPECT_EQ(message(), "TOVA-02200 サポート外のキーワードです(\"MAYBE\")。");
    unsetenv("TOVA_TEST_SECRET");
}

TEST_F(CellStatements, EmptyValueClearsTheCell) {
    ASSERT_EQ(TOVA_put_values(book_.get(), "A1=5"), 0);
    // An empty value and an empty quoted value both clear the cell. The cell can still be found,
    // with kind kEmpty.
    ASSERT_EQ(TOVA_put_values(book_.get(), "A1="), 0);
    EXPECT_EQ(cell(0, 0).kind, model::kEmpty);
    ASSERT_EQ(TOVA_put_values(book_.get(), "A1=5"), 0);
    ASSERT_EQ(TOVA_put_values(book_.get(), "A1=\"\""), 0);
    EXPECT_EQ(cell(0, 0).kind, model::kEmpty);
}

TEST_F(CellStatements, LengthLimits) {
    // A statement carrying 65534 characters of value passes, but TOVA_put_cell with 65535 fails
    // with -909.
    std::string at_limit = "A1=" + std::string(65534, 'x');
    EXPECT_EQ(TOVA_put_values(book_.get(), at_limit.c_str()), 0);
    std::string over = std::string(65535, 'x');
    EXPECT_EQ(TOVA_put_cell(book_.get(), "A1", over.c_str(), 0), -909);
    EXPECT_EQ(message(), "TOVA-03009 バッファサイズ(\"65534\")オーバー(\"XLS_CELL_LEN\")。");

    std::string single = std::string(40000, 's');
    ASSERT_EQ(TOVA_put_cell(book_.get(), "B1", single.c_str(), 0), 0);
    // A value under the buffer limit but longer than a cell holds is cut to 32766 characters, not
    // refused.
    EXPECT_EQ(text_of(0, 1).size(), 32766u);
}

TEST(CellLength, ManyCharactersAreCutOnCharacterBoundaries) {
    // 40000 half-width katakana: 40000 bytes of Shift-JIS, three bytes each in the cell.
    auto book = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(book.get(), nullptr), 0);
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=S"), 0);
    std::string kana(40000, '\xB1');
    ASSERT_EQ(TOVA_put_cell(book.get(), "A1", kana.c_str(), 0), 0);
    const Cell& cell = *model::find_cell(work_area(*book)->book.sheets[0], 0, 0);
    std::string_view stored = work_area(*book)->book.strings.at(cell.value.string_index);
    // The cut counts characters, not bytes: 32766 characters of three bytes each make 98298 bytes,
    // and the first three bytes form one whole character.
    EXPECT_EQ(stored.size(), 32766u * 3);
    EXPECT_EQ(stored.substr(0, 3), "ｱ");
}

TEST_F(CellStatements, StatementErrorsStopTheList) {
    // Statements run in order and the first error stops the list. A1 is written before the range
    // is refused, and A2 is never reached, so one row is left.
    EXPECT_EQ(TOVA_put_values(book_.get(), "A1=1 A1:B2=5 A2=2"), -3);
    EXPECT_EQ(message(), "TOVA-02100 セル範囲指定(RANGE)は使用できません(\"A1:B2\")。");
    EXPECT_EQ(cell(0, 0).kind, model::kInteger);
    EXPECT_EQ(sheet().rows_in_use(), 1);
    EXPECT_EQ(TOVA_put_values(book_.get(), "FOO.BAR=1"), -3);
    EXPECT_EQ(message().substr(0, 10), "TOVA-02200");
    EXPECT_EQ(TOVA_put_values(book_.get(), "A1 5"), -3);
    EXPECT_EQ(message(), "TOVA-02303 引数列のイコール(=)部分が不正です(\"5\")。");
    // Rows count from 1, so A0 names no cell.
    EXPECT_EQ(TOVA_put_cell(book_.get(), "A0", "1", 0), -3);
    EXPECT_EQ(message(), "TOVA-02300 セル指定値が不正です(\"A0\")。");
}

TEST_F(CellStatements, OtherSheetsByPrefix) {
    ASSERT_EQ(TOVA_open_sheet(book_.get(), "SHEET_NAME=\"Other Sheet\""), 0);
    // TOVA_open_sheet2 with 0 makes the first sheet current again.
    ASSERT_EQ(TOVA_open_sheet2(book_.get(), 0), 0);
    // The prefix applies to its own statement only: B2 goes to 'Other Sheet', and C3 goes to the
    // current sheet.
    ASSERT_EQ(TOVA_put_values(book_.get(), "'Other Sheet'!B2=7 C3=8"), 0);
    EXPECT_EQ(book_->cur_sheet, 0);
    const auto& other = work_area(*book_)->book.sheets[1];
    ASSERT_EQ(other.rows_in_use(), 2);
    EXPECT_EQ(model::cell_value_text(*model::find_cell(other, 1, 1)), "7");
    EXPECT_EQ(cell(2, 2).value.integer, 8);
}

TEST_F(CellStatements, TemplateModeProtectsFormulas) {
    ASSERT_EQ(TOVA_put_values(book_.get(), "A1=\"=1+1\""), 0);
    // The flag is set after the formula is in place. From then on a formula cell cannot be
    // overwritten.
    set_flag(*book_, XLS_FLAG_TEMPLATE_MODE, true);
    EXPECT_EQ(TOVA_put_values(book_.get(), "A1=5"), -3);
    EXPECT_EQ(message(), "TOVA-03203 テンプレートモードでは式の含まれたセル(\"A1\")を上書きすることはできません。");
}

TEST_F(CellStatements, StreamedRowsTakeNoMoreValues) {
    // A nonzero streamed_row turns streaming on. Once row 5 (one-based, holding A5) is written
    // out, it takes no more values. Rows behind it, and row 1048577, cannot be written.
    book_->streamed_row = 1;
    ASSERT_EQ(TOVA_put_values(book_.get(), "A5=1"), 0);
    ASSERT_EQ(TOVA_write_row(book_.get(), 5), 0);
    EXPECT_EQ(TOVA_put_values(book_.get(), "B5=2"), -3);
    EXPECT_EQ(TOVA_write_row(book_.get(), 3), -3);
    EXPECT_EQ(TOVA_write_row(book_.get(), 1048577), -3);
}

TEST_F(CellStatements, Hyperlinks) {
    ASSERT_EQ(TOVA_put_values(book_.get(), "A1=Mail B1=Site C1=Jump"), 0);
    EXPECT_EQ(TOVA_external_hyperlink(book_.get(), "A1", "someone@example.com"), 0);
    EXPECT_EQ(TOVA_external_hyperlink(book_.get(), "B1", "https://example.com/a?b=c&d"), 0);
    EXPECT_EQ(TOVA_sheet_hyperlink(book_.get(), "C1", "Data", "B2"), 0);
    EXPECT_EQ(TOVA_external_hyperlink(book_.get(), "D1", "x@y.z"), -3);  // no value there
    const auto& links = sheet().hyperlinks;
    ASSERT_EQ(links.size(), 3u);
    // A bare mail address gains a mailto: prefix, while a web address is kept whole. The sheet
    // link stores B2 one-based, as row 2 and column 2.
    EXPECT_EQ(links[0].address, "mailto:someone@example.com");
    EXPECT_EQ(links[1].address, "https://example.com/a?b=c&d");
    EXPECT_EQ((std::tuple(links[2].target_sheet, links[2].target_row, links[2].target_column)), (std::tuple(std::string("Data"), 2, 2)));
    EXPECT_EQ(cell(0, 0).style, book_->builtin_xf[model::kBuiltinHyperlink]);
    std::string long_name(94, 's');
    EXPECT_EQ(TOVA_sheet_hyperlink(book_.get(), "C1", long_name.c_str(), "A1"), -3);
}

TEST_F(CellStatements, ImagesInMemoryAreCopied) {
    unsigned char png[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    ASSERT_EQ(TOVA_put_image_memory(book_.get(), "B3", 203, png, sizeof png, 10, 20, 1.0, 0, 0, "https://x.y"), 0);
    // Changing the caller's buffer after the call must not reach the drawing, since the bytes were
    // copied.
    png[0] = 0;
    const auto& drawings = work_area(*book_)->book.drawings;
    ASSERT_EQ(drawings.size(), 1u);
    EXPECT_EQ(drawings[0].bytes.size(), sizeof png);
    EXPECT_EQ(drawings[0].bytes[0], 0x89);
    EXPECT_EQ((std::tuple(drawings[0].row, drawings[0].column)), (std::tuple(2, 1)));
    EXPECT_EQ(drawings[0].hyperlink, 0);
    EXPECT_EQ(TOVA_put_image_memory(book_.get(), "B0", 203, png, sizeof png, 1, 1, 1, 0, 0, nullptr), -3);
    struct Refused {
        int type, count, width, height;
        double scale;
    };
    // Each row changes one argument of an accepted call: the type, a zero byte count, a zero
    // width, a negative height, a zero, negative or huge scale, or a width of 300000. None of
    // these calls may add a drawing.
    constexpr Refused kRefused[] = {{208, 7, 1, 1, 1}, {203, 0, 1, 1, 1}, {203, 7, 0, 1, 1}, {203, 7, 1, -1, 1},
                                    {203, 7, 1, 1, 0}, {203, 7, 1, 1, -2}, {203, 7, 300000, 1, 1}, {203, 7, 1, 1, 1e300}};
    for (const Refused& r : kRefused) {
        EXPECT_EQ(TOVA_put_image_memory(book_.get(), "C3", r.type, png, r.count, r.width, r.height, r.scale, 0, 0, nullptr), -3)
            << r.type << " " << r.count << " " << r.width << "x" << r.height << " at " << r.scale;
    }
    EXPECT_EQ(drawings.size(), 1u);
}

}  // namespace
}  // namespace tova
