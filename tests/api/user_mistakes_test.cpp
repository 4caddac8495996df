// Mistakes a new user makes, each answered with its own code and a message
// that names the cause, never the text an earlier call left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "kernel/messages.hpp"
#include "platform/encoding.hpp"
#include "support/test_support.hpp"

namespace tova {
namespace {

// What a message quotes, in its order: a text (UTF-8; one starting with "/" is
// a path below the test's directory) or a number.
using Quoted = std::variant<std::string, long long>;

// One row of the table: a label for the failure trace, the call that makes the mistake, the code
// that both that call and TOVA_error_code must give, the catalogue message, and the values that
// message quotes.
struct Mistake {
    const char* what;
    // Makes the mistake on a book opened in UTF-8 on a sheet named 売上; returns the result.
    std::function<int(XLS_BOOK*, const std::string& dir)> make;
    int code;
    Msg message;
    // expected_message always passes exactly three arguments to format_message, so no entry quotes
    // more than three values and shorter lists are padded with empty texts.
    std::vector<Quoted> quoted;
};

// The statements travel as one string, several space-separated statements at a time, and the code
// of TOVA_put_values comes back unchanged.
int put(XLS_BOOK* book, const std::string& statements) { return TOVA_put_values(book, statements.c_str()); }

// A nonzero put code is returned in place of the save's, so the book is saved only when every
// statement was accepted.
int save_with(XLS_BOOK* book, const std::string& statements) {
    if (int rc = put(book, statements)) return rc;
    return TOVA_close_book(book, "SAVE");
}

// A streamed_row of 1 turns row streaming on (zero leaves it off); the rows are then written in
// the given order, stopping at the first nonzero code.
int stream_rows(XLS_BOOK* book, std::initializer_list<int> rows) {
    book->streamed_row = 1;
    for (int row : rows)
        if (int rc = TOVA_write_row(book, row)) return rc;
    return 0;
}

int run_file(XLS_BOOK* book, const std::string& path, const std::string& content) {
    // Binary mode keeps the "\n" line ends as written, and the temporary stream is flushed and
    // closed at the end of this statement, before TOVA_read_file opens the file.
    std::ofstream(path, std::ios::binary) << content;
    return TOVA_read_file(book, ("FILE=\"" + path + "\" CHARSET=UTF8").c_str());
}

// A function-local static, built on the first call and shared by every pass of the test loop.
const std::vector<Mistake>& mistakes() {
    static const std::vector<Mistake> table = {
        {"misspelt keyword", [](XLS_BOOK* b, auto&) { return put(b, "A1.FONT.SIZ=12"); },
         -3, Msg::UnsupportedKeyword, {"SIZ"}},
        {"misspelt statement word", [](XLS_BOOK* b, auto&) { return put(b, "SHEAT.ZOOM=80"); },
         -3, Msg::UnsupportedKeyword, {"SHEAT"}},
        {"misspelt open keyword", [](XLS_BOOK* b, auto&) { return TOVA_open_book(b, "MODE=CREAT"); },
         -3, Msg::UnsupportedKeyword, {"CREAT"}},
        {"row 0", [](XLS_BOOK* b, auto&) { return put(b, "A0=1"); }, -3, Msg::BadCell, {"A0"}},
        {"row past the sheet", [](XLS_BOOK* b, auto&) { return put(b, "A1048577=1"); }, -3, Msg::BadCell, {"A1048577"}},
        {"column past the sheet", [](XLS_BOOK* b, auto&) { return put(b, "XFE1.FONT.SIZE=12"); },
         -3, Msg::BadCell, {"XFE1"}},
        {"range past the sheet", [](XLS_BOOK* b, auto&) { return put(b, "A1:B0.FONT.SIZE=12"); },
         -3, Msg::BadRange, {"A1:B0"}},
        {"value too long", [](XLS_BOOK* b, auto&) { return put(b, "A1=" + std::string(70000, 'x')); },
         -909, Msg::BufferOverflow, {65534LL, "XLS_CELL_LEN"}},
        {"value too long for one cell", [](XLS_BOOK* b, auto&) {
             // 65535 bytes is one more than the 65534 that the expected message quotes as the
             // limit.
             return TOVA_put_cell(b, "A1", std::string(65535, 'x').c_str(), 0); },
         -909, Msg::BufferOverflow, {65534LL, "XLS_CELL_LEN"}},
        {"missing data file", [](XLS_BOOK* b, auto& dir) { return put(b, "A3.CSV=\"" + dir + "/none.csv\""); },
         -101, Msg::DataSourceOpen, {"/none.csv"}},
        {"bad sheet name", [](XLS_BOOK* b, auto&) { return put(b, "SHEET=売上/前年"); },
         -3, Msg::BadSheetName, {"売上/前年"}},
        {"sheet that does not exist", [](XLS_BOOK* b, auto&) { return put(b, "支店!A1=1"); },
         -3, Msg::BadSheetName, {"支店"}},
        {"sheet selected by a wrong name", [](XLS_BOOK* b, auto&) {
             // Selecting the sheet by name is answered with -801, while a wrong sheet name inside
             // a statement gives -3.
             return TOVA_open_sheet(b, "MODE=READ SHEET_NAME=支店"); },
         -801, Msg::BadSheetName, {"支店"}},
        {"sheet index past the last", [](XLS_BOOK* b, auto&) { return TOVA_open_sheet2(b, 1); },
         -801, Msg::BadSheetIndex, {1LL, 1LL}},
        {"missing output directory", [](XLS_BOOK* b, auto& dir) {
             // The fixture's book is destroyed and reopened with an output path whose directories
             // do not exist, so only the save can fail; the codes of these two setup calls are not
             // checked.
             TOVA_close_book(b, "DESTROY");
             TOVA_open_book(b, ("CHARSET=UTF8 BOOK=\"" + dir + "/no/such/x.xlsx\"").c_str());
             return TOVA_close_book(b, "SAVE"); },
         -103, Msg::ExcelFileWrite, {"/no/such/x.xlsx"}},
        {"streaming out of order", [](XLS_BOOK* b, auto&) { return stream_rows(b, {3, 2}); },
         -3, Msg::RowAlreadyWritten, {2LL}},
        {"value into a row already streamed", [](XLS_BOOK* b, auto&) {
             // Row 3 is written out first, so the statement that follows targets a row that is no
             // longer in memory.
             if (int rc = stream_rows(b, {3})) return rc;
             return put(b, "A3=1"); },
         -3, Msg::RowAlreadyWritten, {3LL}},
        {"formats on a row already streamed", [](XLS_BOOK* b, auto&) {
             if (int rc = stream_rows(b, {3})) return rc;
             // The range A2:C5 covers the streamed row 3, and the message quotes that row.
             return put(b, "A2:C5.FONT.SIZE=12"); },
         -3, Msg::RowAlreadyWritten, {3LL}},
        {"streaming a row past the sheet", [](XLS_BOOK* b, auto&) { return TOVA_write_row(b, 1048577); },
         -3, Msg::RowOutOfSheet, {1048577LL, 1048576LL}},
        {"unknown colour", [](XLS_BOOK* b, auto&) { return put(b, "A1.FONT.COLOR=REDD"); },
         -1, Msg::BadColor, {"REDD"}},
        {"unbalanced parentheses", [](XLS_BOOK* b, auto&) { return put(b, "A2=1 A1=\"=SUM(A2\""); },
         -3, Msg::UnbalancedParentheses, {"=SUM(A2", 5LL}},
        {"too few arguments", [](XLS_BOOK* b, auto&) { return put(b, "A1=\"=ROUND(1.5)\""); },
         -3, Msg::TooFewArguments, {"ROUND", "=ROUND(1.5)", 2LL}},
        {"too many arguments", [](XLS_BOOK* b, auto&) { return put(b, "A1=\"=ROUND(1.5,1,2)\""); },
         -3, Msg::TooManyArguments, {"ROUND", "=ROUND(1.5,1,2)", 2LL}},
        {"formula ending early", [](XLS_BOOK* b, auto&) { return put(b, "A1=\"=A1+\""); },
         -3, Msg::FormulaSyntax, {"=A1+", 5LL, ""}},
        {"semicolon between arguments", [](XLS_BOOK* b, auto&) { return put(b, "A1=\"=SUM(A1;A1)\""); },
         -3, Msg::FormulaOperator, {";", "=SUM(A1;A1)", 8LL}},
        {"two operators in a row", [](XLS_BOOK* b, auto&) { return put(b, "A1=\"=売上*^3\""); },
         -3, Msg::FormulaOperator, {"^", "=売上*^3", 5LL}},
        {"malformed formula in a data file", [](XLS_BOOK* b, auto& dir) {
             // The data file's second field is a formula cut short, and it is reported with the
             // same message as a formula put directly.
             std::ofstream(dir + "/f.csv") << "1,=A1+\n";
             return put(b, "A1.CSV=\"" + dir + "/f.csv\""); },
         -3, Msg::FormulaSyntax, {"=A1+", 5LL, ""}},
        {"unterminated quote", [](XLS_BOOK* b, auto&) { return put(b, "A1=\"abc B1=2"); },
         -3, Msg::UnclosedQuote, {"A1=\"abc B1=2"}},
        {"text glued to a closing quote", [](XLS_BOOK* b, auto&) { return put(b, "A1=\"abc\"def"); },
         -3, Msg::UnclosedQuote, {"A1=\"abc\"def"}},
        {"unterminated quote in a statement file", [](XLS_BOOK* b, auto& dir) {
             return run_file(b, dir + "/q.txt", "A1=1\nA2=\"abc\nA3=3\n"); },
         -1, Msg::UnclosedQuote, {"/q.txt:2"}},
        {"statement file that is not there", [](XLS_BOOK* b, auto& dir) {
             return TOVA_read_file(b, ("FILE=\"" + dir + "/none.txt\"").c_str()); },
         -101, Msg::FileOpen, {"/none.txt"}},
        {"statement without a value", [](XLS_BOOK* b, auto&) { return put(b, "A1.FONT.SIZE"); },
         -3, Msg::BadEquals, {"A1.FONT.SIZE"}},
        {"statement whose = is missing", [](XLS_BOOK* b, auto&) { return put(b, "A1=1 A2 \t 10 A3=3"); },
         -3, Msg::BadEquals, {"10"}},
        {"keyword without a value", [](XLS_BOOK* b, auto&) { return TOVA_read_file(b, "FILE="); },
         -3, Msg::MissingValue, {"FILE"}},
        {"values before any sheet", [](XLS_BOOK* b, auto&) {
             // The book is reopened without any sheet. The three NoSheet rows check values, cell
             // formats and sheet settings in turn.
             TOVA_close_book(b, "DESTROY");
             TOVA_open_book(b, "CHARSET=UTF8");
             return put(b, "A1=1"); },
         -901, Msg::NoSheet, {}},
        {"statements before any sheet", [](XLS_BOOK* b, auto&) {
             TOVA_close_book(b, "DESTROY");
             TOVA_open_book(b, "CHARSET=UTF8");
             return put(b, "A1.FONT.SIZE=12"); },
         -901, Msg::NoSheet, {}},
        {"sheet settings before any sheet", [](XLS_BOOK* b, auto&) {
             TOVA_close_book(b, "DESTROY");
             TOVA_open_book(b, "CHARSET=UTF8");
             return put(b, "SHEET.ZOOM=80"); },
         -901, Msg::NoSheet, {}},
        {"link on an empty cell", [](XLS_BOOK* b, auto&) { return TOVA_external_hyperlink(b, "C9", "https://x"); },
         -3, Msg::CellHasNoValue, {"C9"}},
        {"values after closing", [](XLS_BOOK* b, auto&) {
             // After DESTROY the book counts as not open, so the statement is refused with a
             // message that quotes nothing.
             TOVA_close_book(b, "DESTROY");
             return put(b, "A1=1"); },
         -3, Msg::BookNotOpen, {}},
        {"saving after closing", [](XLS_BOOK* b, auto&) {
             TOVA_close_book(b, "DESTROY");
             return TOVA_close_book(b, "SAVE"); },
         -3, Msg::BookNotOpen, {}},
        {"reading a file before opening", [](XLS_BOOK* b, auto&) {
             // After TOVA_free_book the read is refused in the same way as after DESTROY.
             TOVA_free_book(b);
             return TOVA_read_file(b, "FILE=x.txt"); },
         -3, Msg::BookNotOpen, {}},
    };
    return table;
}

// The message a mistake should leave, formatted from the catalogue.
std::string expected_message(const Mistake& m, const std::string& dir) {
    // The reserve keeps push_back from reallocating, so each string_view stored in args keeps
    // pointing at a live string until format_message has used it.
    std::vector<std::string> texts;  // Shift-JIS, kept alive for the views below
    std::vector<MsgArg> args;
    texts.reserve(m.quoted.size());
    for (const Quoted& q : m.quoted) {
        if (const long long* number = std::get_if<long long>(&q)) {
            args.emplace_back(*number);
            continue;
        }
        const std::string& text = std::get<std::string>(q);
        // A text starting with "/" gets the scratch directory in front of it. It is converted to
        // Shift-JIS because the formatted message is read back as Shift-JIS.
        texts.push_back(enc::conv_charset(enc::kUtf8, enc::kShiftJis, text.front() == '/' ? dir + text : text));
        args.emplace_back(std::string_view(texts.back()));
    }
    // Missing arguments become empty views, so a message that quotes nothing still receives three.
    args.resize(3, MsgArg(std::string_view()));
    // Converted back to UTF-8 so that it compares with error_info, which the test converts the
    // same way.
    return test::utf8_of_sjis(format_message(m.message, {args[0], args[1], args[2]}));
}

class UserMistakes : public ::testing::Test {
protected:
    // Each test gets its own scratch directory, and TearDown removes it with every file a mistake
    // left in it.
    void SetUp() override { dir_ = test::make_scratch_dir("UserMistakes"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

TEST_F(UserMistakes, EachNamesItsCause) {
    for (const Mistake& m : mistakes()) {
        SCOPED_TRACE(m.what);
        // A fresh zeroed book for each mistake, so nothing carries over from one row of the table
        // to the next.
        test::BookPtr book = test::make_zeroed_book();
        // The output path lies in the scratch directory, so a save from this book can succeed
        // unless a row reopens it elsewhere.
        ASSERT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 BOOK=\"" + dir_ + "/out.xlsx\"").c_str()), 0);
        ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=売上"), 0);
        // A failure before it leaves a message the mistake must not show again.
        ASSERT_NE(TOVA_put_values(book.get(), "A1.FONT.SIZE=big"), 0);

        // The return value, the stored code and the message are each checked. The message must be
        // this mistake's own text, not the one left by the "big" font size just before.
        EXPECT_EQ(m.make(book.get(), dir_), m.code);
        EXPECT_EQ(TOVA_error_code(book.get()), m.code);
        EXPECT_EQ(test::utf8_of_sjis(book->log.error_info), expected_message(m, dir_));
    }
}

// Opens a book with no sheet, makes a put fail with -901, then opens a sheet; the successful open
// must clear both the code and the message.
TEST_F(UserMistakes, ASuccessLeavesNoMessage) {
    test::BookPtr book = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(book.get(), "CHARSET=UTF8"), 0);
    ASSERT_EQ(TOVA_put_values(book.get(), "A1=1"), -901);
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=売上"), 0);
    EXPECT_EQ(TOVA_error_code(book.get()), 0);
    EXPECT_STREQ(TOVA_error_mesg(book.get()), "");
}

// The book is never opened. Each count returns 0 and sets the code to -3 itself, as the second
// check after TOVA_column_num shows.
TEST_F(UserMistakes, CountsOnAClosedRecordAreZeroAndSaySo) {
    test::BookPtr book = test::make_zeroed_book();
    EXPECT_EQ(TOVA_row_num(book.get()), 0);
    EXPECT_EQ(TOVA_error_code(book.get()), -3);
    EXPECT_EQ(test::utf8_of_sjis(book->log.error_info), message_text_utf8(Msg::BookNotOpen));
    EXPECT_EQ(TOVA_column_num(book.get(), 0), 0);
    EXPECT_EQ(TOVA_error_code(book.get()), -3);
}

}  // namespace
}  // namespace tova
