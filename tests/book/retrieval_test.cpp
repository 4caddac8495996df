// Reading cells back: value texts, type names, display codes, buffer bounds,
// runs of cells, and a book read from an .xls that xlwt wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/retrieval_texts.hpp"
#include "book/work_area.hpp"
#include "kernel/messages.hpp"
#include "model/cell_store.hpp"
#include "platform/encoding.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"
#include "support/xls_books.hpp"

namespace tova {
namespace {

// Local names for the two character sets that the cases switch between.
constexpr int kUtf8 = enc::kUtf8;
constexpr int kShiftJis = enc::kShiftJis;

// A book of one sheet whose column A holds one value of each kind.
test::BookPtr book_of_kinds(int charset = kUtf8) {
    test::BookPtr book = test::make_open_book(1, charset);
    // The statements are converted into the book's own character set. A6 and A9 are quoted because
    // one holds a space and the other starts with "=". A10 is -(2^53+1), a value a double cannot
    // hold exactly.
    const std::string values = enc::conv_charset(
        kUtf8, charset,
        "A1=123 A2=0.1234567 A3=12.50 A4=25% A5=2023/3/5 A6=\"2023/3/5 14:07\" A7=14:07:09 A8=日本語 "
        "A9=\"=A1*2\" A10=-9007199254740993 A11=1234.996 A12=0.125%");
    // The message is printed after conversion, since error_info is Shift-JIS.
    EXPECT_EQ(TOVA_put_values(book.get(), values.c_str()), 0) << test::utf8_of_sjis(book->log.error_info);
    return book;
}

struct Got {
    int rc;
    std::string value;
    std::string type;
};

// The buffers are pre-filled with 'x', so any byte the call leaves unwritten shows up in the
// result. Sizes below 1 still allocate one byte, but the size given is passed on unchanged. With a
// type size of zero the type buffer is never read.
Got get_cell(XLS_BOOK* book, const char* ref, int value_size = 256, int type_size = 64) {
    std::vector<char> value(static_cast<size_t>(std::max(value_size, 1)), 'x');
    std::vector<char> type(static_cast<size_t>(std::max(type_size, 1)), 'x');
    int rc = TOVA_get_cell(book, ref, value.data(), value_size, type.data(), type_size);
    return {rc, value.data(), type_size > 0 ? std::string(type.data()) : std::string()};
}

// There is no type buffer here. The size defaults to 256 and is passed on as it is.
Got get_format_cell(XLS_BOOK* book, const char* ref, int date_code, int number_code, int decimals, int size = 256) {
    std::vector<char> value(static_cast<size_t>(size), 'x');
    int rc = TOVA_get_format_cell(book, ref, value.data(), size, date_code, number_code, decimals);
    return {rc, value.data(), ""};
}

struct RawCase {
    const char* ref;
    const char* value;
    const char* type;
};

// The rows show the raw texts. 12.50 comes back as "12.5" and 25% as "25.0%". The time in A7 has
// an empty type name. The formula in A9 has an empty value and a type of "FORMULA:" followed by
// the formula without its "=".
TEST(Retrieval, ValueTextAndTypeOfEachKind) {
    const RawCase kCases[] = {
        {"A1", "123", "INTEGER"},
        {"A2", "0.1234567", "FLOAT"},
        {"A3", "12.5", "FLOAT"},
        {"A4", "25.0%", "PERCENT"},
        {"A5", "2023/3/5", "DATE"},
        {"A6", "2023/3/5 14:07", "DATE_TIME"},
        {"A7", "14:07:09", ""},
        {"A8", "日本語", "CHARACTER"},
        {"A9", "", "FORMULA:A1*2"},
        {"A10", "-9007199254740993", "INTEGER"},
        {"A11", "1234.996", "FLOAT"},
        {"A12", "0.125%", "PERCENT"},
    };
    test::BookPtr book = book_of_kinds();
    for (const RawCase& c : kCases) {
        Got got = get_cell(book.get(), c.ref);
        EXPECT_EQ(got.rc, 0) << c.ref;
        EXPECT_EQ(got.value, c.value) << c.ref;
        EXPECT_EQ(got.type, c.type) << c.ref;
    }
    // The last read was A12, so each get_cell leaves the book's current position at the zero-based
    // row and column of the cell it read.
    EXPECT_EQ(book->cur_row, 11);
    EXPECT_EQ(book->cur_column, 0);
}

TEST(Retrieval, TextsComeInTheBooksCharacterSet) {
    test::BookPtr book = book_of_kinds(kShiftJis);
    // The Shift-JIS book returns its texts in Shift-JIS, both raw and formatted.
    EXPECT_EQ(get_cell(book.get(), "A8").value, enc::conv_charset(kUtf8, kShiftJis, "日本語"));
    EXPECT_EQ(get_format_cell(book.get(), "A5", 335, 0, 0).value, enc::conv_charset(kUtf8, kShiftJis, "令和5年3月5日"));
}

struct FormatCase {
    const char* ref;
    int date_code;
    int number_code;
    int decimals;
    const char* text;
};

// With decimals 2, 1234.996 rounds to "1,235.00". The unknown number code 900 yields an empty text
// and still returns 0. A text cell keeps its text whatever codes are given.
TEST(Retrieval, FormattedTextByTheCallersCodes) {
    const FormatCase kCases[] = {
        {"A1", 0, 0, -1, "123"},
        {"A1", 0, 107, 2, "123.00"},
        {"A11", 0, 107, 2, "1,235.00"},
        {"A11", 0, 201, 0, "¥1,234.996"},
        {"A11", 0, 201, 2, "¥1,235.00"},
        {"A11", 0, 900, 2, ""},
        {"A2", 0, 100, -1, "0.1234567"},
        {"A10", 0, 107, -1, "-9,007,199,254,740,993"},
        {"A4", 0, 0, 2, "25.00%"},
        {"A12", 0, 0, -1, "0.125%"},
        {"A12", 0, 0, 0, "0%"},
        {"A5", 0, 0, -1, "2023/3/5"},
        {"A5", 335, 0, -1, "令和5年3月5日"},
        {"A6", 0, 0, -1, "2023/3/5 14:07"},
        {"A7", 0, 0, -1, "14:07:09"},
        {"A8", 302, 107, 2, "日本語"},
        {"A9", 0, 0, -1, ""},
    };
    test::BookPtr book = book_of_kinds();
    for (const FormatCase& c : kCases) {
        Got got = get_format_cell(book.get(), c.ref, c.date_code, c.number_code, c.decimals);
        EXPECT_EQ(got.rc, 0) << c.ref << " " << c.number_code;
        EXPECT_EQ(got.value, c.text) << c.ref << " " << c.number_code;
    }
}

// With XLS_FLAG_UNLOAD off, get_cell returns the raw number. With it on, the text is written the
// way the cell's own format writes it.
TEST(Retrieval, UnloadOptionWritesNumbersByTheirOwnFormat) {
    test::BookPtr book = test::make_open_book(1, kUtf8);
    ASSERT_EQ(TOVA_put_values(book.get(), "A1=1234567 A1.FORMAT=カンマ A2=2023/3/5 A2.FORMAT=和暦"), 0)
        << test::utf8_of_sjis(book->log.error_info);
    EXPECT_EQ(get_cell(book.get(), "A1").value, "1234567");
    book->flags[XLS_FLAG_UNLOAD] = XLS_ON;
    EXPECT_EQ(get_cell(book.get(), "A1").value, "1,234,567");
    EXPECT_EQ(get_cell(book.get(), "A2").value, "令和5年3月5日");
}

struct CutCase {
    int charset;
    const char* utf8_text;
    int size;
    int rc;
    const char* utf8_kept;
};

// A text that does not fit keeps the characters that fit whole.
TEST(Retrieval, ValueBufferCutOnCharacterBoundaries) {
    // A UTF-8 kanji is 3 bytes, so a buffer of 10 holds 9 bytes and the terminator, while 9 or 8
    // keeps only two kanji. In Shift-JIS a kanji is 2 bytes and ｶ is 1, so "aｶ日" is 4 bytes and a
    // buffer of 4 keeps "aｶ".
    const CutCase kCases[] = {
        {kUtf8, "日本語", 10, 0, "日本語"},
        {kUtf8, "日本語", 9, -909, "日本"},
        {kUtf8, "日本語", 8, -909, "日本"},
        {kUtf8, "a日本", 4, -909, "a"},
        {kShiftJis, "日本語", 7, 0, "日本語"},
        {kShiftJis, "日本語", 6, -909, "日本"},
        {kShiftJis, "日本語", 5, -909, "日本"},
        {kShiftJis, "aｶ日", 4, -909, "aｶ"},
        {kShiftJis, "aｶ日", 3, -909, "aｶ"},
        {kUtf8, "abc", 3, -909, "ab"},
    };
    for (const CutCase& c : kCases) {
        test::BookPtr book = test::make_open_book(1, c.charset);
        const std::string put = "A1=" + enc::conv_charset(kUtf8, c.charset, c.utf8_text);
        ASSERT_EQ(TOVA_put_values(book.get(), put.c_str()), 0);
        Got got = get_cell(book.get(), "A1", c.size);
        EXPECT_EQ(got.rc, c.rc) << c.utf8_text << " in " << c.size;
        EXPECT_EQ(got.value, enc::conv_charset(kUtf8, c.charset, c.utf8_kept)) << c.utf8_text << " in " << c.size;
        if (c.rc != 0) {
            // The overflow message quotes the caller's buffer size and CELL_STRING, and the
            // formatted getter refuses the same size with -909.
            EXPECT_EQ(book->log.error_info,
                      format_message(Msg::BufferOverflow, {static_cast<long long>(c.size), std::string_view("CELL_STRING")}));
            EXPECT_EQ(get_format_cell(book.get(), "A1", 0, 0, -1, c.size).rc, -909);
        }
    }
}

TEST(Retrieval, DateTextThatDoesNotFitNamesTheDateKinds) {
    test::BookPtr book = book_of_kinds();
    // "2023/3/5" is 8 bytes, so a buffer of 8 leaves no room for the terminator, while 9 fits it.
    EXPECT_EQ(get_cell(book.get(), "A5", 8).rc, -909);
    EXPECT_EQ(book->log.error_info, format_message(Msg::BufferOverflow, {8LL, std::string_view("CELL_DATE/CELL_DATE_TIME")}));
    EXPECT_EQ(get_cell(book.get(), "A5", 9).value, "2023/3/5");
}

TEST(Retrieval, TypeNameOnlyWithRoomToSpare) {
    test::BookPtr book = book_of_kinds();
    // "INTEGER" is 7 characters. A type buffer of 9 holds it, but 8 gives an empty type and still
    // returns 0. The 12-character formula type fits in 14, and 13 fails with -909.
    EXPECT_EQ(get_cell(book.get(), "A1", 256, 9).type, "INTEGER");
    Got tight = get_cell(book.get(), "A1", 256, 8);
    EXPECT_EQ(tight.rc, 0);
    EXPECT_EQ(tight.type, "");
    EXPECT_EQ(get_cell(book.get(), "A9", 256, 14).type, "FORMULA:A1*2");
    Got formula = get_cell(book.get(), "A9", 256, 13);
    EXPECT_EQ(formula.rc, -909);
    EXPECT_EQ(formula.type, "");
    std::vector<char> value(16);
    // A null type buffer with a size of 0 is accepted, and only the value is written.
    EXPECT_EQ(TOVA_get_cell(book.get(), "A1", value.data(), 16, nullptr, 0), 0);
    EXPECT_STREQ(value.data(), "123");
}

TEST(Retrieval, FormulaTextsComeUnescaped) {
    test::BookPtr book = test::make_open_book(1, kUtf8);
    // The formula holds <, & and double quotes, and the type text returns them exactly as they
    // were put.
    ASSERT_EQ(TOVA_put_cell(book.get(), "B1", "=IF(A1<2,\"a&b\",\"c\")", 0), 0) << test::utf8_of_sjis(book->log.error_info);
    EXPECT_EQ(get_cell(book.get(), "B1").type, "FORMULA:IF(A1<2,\"a&b\",\"c\")");
}

struct RefusalCase {
    const char* ref;
    int rc;
};

// A12 is the last used row and column A the only used column, so A13 gives -902 and B1 gives -903.
// Malformed references give -3. Each refusal leaves both buffers empty and records its code in the
// log.
TEST(Retrieval, CellsOutsideTheUsedAreaAreRefusedWithEmptyBuffers) {
    const RefusalCase kCases[] = {
        {"A13", -902}, {"A1048576", -902}, {"B1", -903}, {"XFD1", -903}, {"A0", -3}, {"1A", -3}, {"", -3},
    };
    test::BookPtr book = book_of_kinds();
    for (const RefusalCase& c : kCases) {
        Got got = get_cell(book.get(), c.ref);
        EXPECT_EQ(got.rc, c.rc) << c.ref;
        EXPECT_EQ(got.value, "") << c.ref;
        EXPECT_EQ(got.type, "") << c.ref;
        EXPECT_EQ(book->log.error_code, c.rc) << c.ref;
    }
    // Read again so the message checked below is the one for A0, which quotes the reference.
    get_cell(book.get(), "A0");
    EXPECT_EQ(book->log.error_info, format_message(Msg::BadCell, {std::string_view("A0")}));
}

TEST(Retrieval, MissingCurrentSheetIsRefused) {
    test::BookPtr book = book_of_kinds();
    // Any current sheet that is not the one sheet in the book is refused with -901 by both
    // getters.
    for (int sheet : {1, -1, 1000000}) {
        book->cur_sheet = sheet;
        EXPECT_EQ(get_cell(book.get(), "A1").rc, -901) << sheet;
        EXPECT_EQ(get_format_cell(book.get(), "A1", 0, 0, -1).rc, -901) << sheet;
    }
}

// Runs of cells: each buffer holds kRetrievalBufferBytes.
class CellRuns : public ::testing::Test {
protected:
    // Every buffer is kRetrievalBufferBytes long and filled with 'x'. Without rc the call must
    // return 0.
    std::vector<std::string> run(XLS_BOOK* book, int direction, int sheet, int row, int column, int count,
                                 int* rc = nullptr) {
        buffers.assign(static_cast<size_t>(count), std::vector<char>(kRetrievalBufferBytes, 'x'));
        std::vector<char*> values;
        for (auto& buffer : buffers) values.push_back(buffer.data());
        int result = TOVA_get_cells(book, direction, sheet, row, column, count, values.data());
        if (rc != nullptr) *rc = result;
        else EXPECT_EQ(result, 0);
        std::vector<std::string> texts;
        for (auto& buffer : buffers) texts.emplace_back(buffer.data());
        return texts;
    }
    std::vector<std::vector<char>> buffers;
};

// Direction 1 reads down and 0 reads along, with zero-based rows and columns. A run that reaches
// past the used area, which ends at row 12 and column C, gets empty texts for the rest. The "x"
// read at B12 is that cell's own value.
TEST_F(CellRuns, DownAColumnAndAlongARowUntilTheUsedAreaEnds) {
    test::BookPtr book = book_of_kinds();
    ASSERT_EQ(TOVA_put_values(book.get(), "B12=x C12=0.5"), 0);
    using Texts = std::vector<std::string>;
    EXPECT_EQ(run(book.get(), 1, 0, 2, 0, 4), (Texts{"12.5", "25.0%", "2023/3/5", "2023/3/5 14:07"}));
    EXPECT_EQ(run(book.get(), 1, 0, 9, 0, 5), (Texts{"-9007199254740993", "1234.996", "0.125%", "", ""}));
    EXPECT_EQ(run(book.get(), 0, 0, 11, 0, 5), (Texts{"0.125%", "x", "0.5", "", ""}));
    EXPECT_EQ(run(book.get(), 0, 0, 11, 2, 1), (Texts{"0.5"}));
    EXPECT_EQ(run(book.get(), 1, 0, 12, 0, 2), (Texts{"", ""}));
    EXPECT_EQ(run(book.get(), 0, 0, 0, 1, 2), (Texts{"", ""}));
}

TEST_F(CellRuns, SheetIndexBeyondTheSheetsIsRefused) {
    test::BookPtr book = book_of_kinds();
    // A sheet index outside the book gives -901 and leaves every buffer empty.
    for (int sheet : {1, -1, 1 << 30}) {
        int rc = 0;
        EXPECT_EQ(run(book.get(), 1, sheet, 0, 0, 2, &rc), (std::vector<std::string>{"", ""}));
        EXPECT_EQ(rc, -901) << sheet;
    }
    int rc = 0;
    // A negative row gives -902 and a negative column gives -903. A null buffer array is refused
    // with -3 unless the count is zero.
    run(book.get(), 1, 0, -1, 0, 1, &rc);
    EXPECT_EQ(rc, -902);
    run(book.get(), 1, 0, 0, -1, 1, &rc);
    EXPECT_EQ(rc, -903);
    EXPECT_EQ(TOVA_get_cells(book.get(), 1, 0, 0, 0, 1, nullptr), -3);
    EXPECT_EQ(TOVA_get_cells(book.get(), 1, 0, 0, 0, 0, nullptr), 0);
}

TEST_F(CellRuns, OverlongTextIsCutToTheBufferOnACharacterBoundary) {
    test::BookPtr book = test::make_open_book(1, kUtf8);
    std::string text = "a";
    while (text.size() < kRetrievalBufferBytes + 10) text += "あ";
    model::Value value;
    value.kind = model::kLiteralText;
    value.text = text;
    // Stored straight into the model, so no length check on put stands in the way.
    model::Cell* cell = model::ensure_cell(work_area(*book)->book.sheets[0], 0, 0);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(model::store_value(*cell, value), 0);
    const std::string got = run(book.get(), 0, 0, 0, 0, 1)[0];
    // The "a" plus as many whole three-byte characters as fit before the terminator. For a buffer
    // of 11 bytes that is 1 + 9/3*3 = 10 bytes, which is "a" and three あ.
    EXPECT_EQ(got.size(), 1 + (kRetrievalBufferBytes - 2) / 3 * 3);
    EXPECT_EQ(got, text.substr(0, got.size()));
}

// Shared strings are kept to the book's max_string_bytes, in whole characters.
TEST_F(CellRuns, SharedStringsKeepTheirLimitWholeCharacters) {
    test::BookPtr book = test::make_open_book(1, kUtf8);
    ASSERT_EQ(TOVA_put_values(book.get(), "A1=日本語"), 0);
    // "日本語" is 9 bytes, so a limit of 7 keeps the 6 bytes of "日本". Both run and get_cell apply the
    // limit.
    book->max_string_bytes = 7;
    EXPECT_EQ(run(book.get(), 0, 0, 0, 0, 1)[0], "日本");
    EXPECT_EQ(get_cell(book.get(), "A1").value, "日本");
}

// A book xlwt wrote, read back raw and as displayed.
TEST(Retrieval, BookReadFromAnXlsFileOfXlwt) {
    // The script writes the .xls with python3. Its exit status 77 means xlwt is not installed, and
    // the test is skipped.
    test::XlsBookFixture f("retrieval_xlwt");
    const std::string path = f.dir + "/values.xls";
    test::CommandResult made = test::run_command(
        "/usr/bin/python3 " + test::shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/xlwt_values.py") + " " +
        test::shell_quote(path));
    if (made.status == 77) GTEST_SKIP() << "xlwt is missing";
    ASSERT_EQ(made.status, 0);
    ASSERT_EQ(f.open_list("MODE=READ CHARSET=UTF8 BOOK=\"" + path + "\""), 0) << f.message();
    // Numbers read from the .xls come back as doubles, so A8 shows its text with ".0".
    const RawCase kRaw[] = {
        {"A1", "42", "INTEGER"},
        {"A2", "0.1234567", "FLOAT"},
        {"A3", "1234.996", "FLOAT"},
        {"A4", "12.5%", "PERCENT"},
        {"A5", "2023/3/5", "DATE"},
        {"A6", "2023/3/5 14:07", "DATE_TIME"},
        {"A7", "日本語のテキスト", "CHARACTER"},
        {"A8", "9007199254740994.0", "FLOAT"},
        {"A9", "-0.5", "FLOAT"},
    };
    for (const RawCase& c : kRaw) {
        Got got = get_cell(f.book.get(), c.ref);
        EXPECT_EQ(got.rc, 0) << c.ref << " " << f.message();
        EXPECT_EQ(got.value, c.value) << c.ref;
        EXPECT_EQ(got.type, c.type) << c.ref;
    }
    EXPECT_EQ(get_format_cell(f.book.get(), "A3", 0, 107, 2).value, "1,235.00");
    // With date code 404, the DATE_TIME cell is given as its time alone, seconds included.
    EXPECT_EQ(get_format_cell(f.book.get(), "A6", 404, 0, -1).value, "14:07:09");
    // A9 is the last used row of this book, so A10 is refused with -902.
    EXPECT_EQ(get_cell(f.book.get(), "A10").rc, -902);
    f.book->flags[XLS_FLAG_UNLOAD] = XLS_ON;
    EXPECT_EQ(get_cell(f.book.get(), "A3").value, "1,234.996");
}

}  // namespace
}  // namespace tova
