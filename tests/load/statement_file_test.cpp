/*
 * Drives TOVA_read_file, which runs a file of cell statements into an open book, through its
 * argument list, the file's character set, line ends, limits and failures. Each test writes a
 * statement file into the scratch directory and runs it against sheet S of a book opened as UTF-8
 * unless reopened. It reads cells back through cell_text and compares the logged message after
 * converting it from Shift_JIS. The last tests call property::run_statement_lines directly to
 * collect every failing line, and hold load::LoadNesting levels to reach the nesting limit.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kernel/failure.hpp"
#include "load/line_reader.hpp"
#include "load/load_nesting.hpp"
#include "load_fixture.hpp"
#include "platform/encoding.hpp"
#include "property/statement_file.hpp"

namespace tova {
namespace {

class StatementFile : public test::LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        open_book("CHARSET=UTF8");
    }
    // Replaces book_ with a fresh zeroed book, so a test can start over or switch the book's
    // character set. Both calls must succeed before any run.
    void open_book(const char* list) {
        book_ = test::make_zeroed_book();
        ASSERT_EQ(TOVA_open_book(book_.get(), list), 0);
        ASSERT_EQ(TOVA_open_sheet(book_.get(), "SHEET_NAME=S"), 0);
    }
    int run(const std::string& list) { return TOVA_read_file(book_.get(), list.c_str()); }
    // Each call overwrites the same statements.txt and quotes its path, so blanks in the scratch
    // directory's name survive the argument list.
    int run_file(const std::string& content, const std::string& arguments = "") {
        path_ = write_file("statements.txt", content);
        return run("FILE=\"" + path_ + "\" " + arguments);
    }
    std::string text(int row, int column) { return test::cell_text(*book_, row, column); }
    std::string message() { return test::message_of(*book_); }

    test::BookPtr book_;
    std::string path_;
};

struct ArgumentCase {
    const char* list;
    int rc;
    std::optional<Msg> message;
    const char* quoted;
};

// The quoted word is the offending part as given: an unknown keyword or charset, the token after a
// missing equals sign, the keyword with no value, FILE when it is absent, or the path that would
// not open.
const ArgumentCase kArgumentCases[] = {
    {"NOSUCH=1", kBadArgument, Msg::UnsupportedKeyword, "NOSUCH"},
    {"FILE x", kBadArgument, Msg::BadEquals, "x"},
    {"FILE=", kBadArgument, Msg::MissingValue, "FILE"},
    {"CHARSET=UTF8", kBadArgument, Msg::MissingArgument, "FILE"},
    {"", kBadArgument, Msg::MissingArgument, "FILE"},
    {"CHARSET=ASCII FILE=a", kBadArgument, Msg::UnsupportedKeyword, "ASCII"},
    {"FILE=a CHARSET=\"Shift_JIS\"", kBadArgument, Msg::UnsupportedKeyword, "Shift_JIS"},
    {"FILE=no_such_file.txt", kCannotOpen, Msg::FileOpen, "no_such_file.txt"},
    {"ファイル=\"まだない.txt\"", kCannotOpen, Msg::FileOpen, "まだない.txt"},
};

TEST_F(StatementFile, ArgumentLists) {
    for (const ArgumentCase& c : kArgumentCases) {
        // Clearing the message first keeps the previous case's text from satisfying this case.
        book_->log.error_info[0] = '\0';
        EXPECT_EQ(run(c.list), c.rc) << c.list;
        EXPECT_EQ(book_->log.error_code, c.rc) << c.list;
        // Messages are built in Shift_JIS, so the quoted word is converted into it before
        // formatting, and the whole message is converted back to UTF-8 for the comparison.
        const std::string expected =
            c.message ? test::utf8_of_sjis(format_message(*c.message, {std::string_view(enc::conv_charset(
                                                                           enc::kUtf8, enc::kShiftJis, c.quoted))}))
                      : "";
        EXPECT_EQ(message(), expected) << c.list;
    }
    // A null argument list and a null book are both refused with kBadArgument.
    EXPECT_EQ(TOVA_read_file(book_.get(), nullptr), kBadArgument);
    EXPECT_EQ(TOVA_read_file(nullptr, "FILE=a"), kBadArgument);
}

TEST_F(StatementFile, PathsOfAtMost256Bytes) {
    // 257 bytes is over the limit, 256 is accepted and fails only at opening, and 5000 is refused
    // the same way as 257.
    EXPECT_EQ(run("FILE=\"" + std::string(257, 'x') + "\""), kBadArgument);
    EXPECT_EQ(message(), test::utf8_of_sjis(message_text(Msg::FileNameTooLong)));
    EXPECT_EQ(run("FILE=\"" + std::string(256, 'x') + "\""), kCannotOpen);
    EXPECT_EQ(run("FILE=\"" + std::string(5000, 'x') + "\""), kBadArgument);
    EXPECT_EQ(message(), test::utf8_of_sjis(message_text(Msg::FileNameTooLong)));
}

struct CharsetCase {
    const char* arguments;
    int file_charset;
};

// With no CHARSET the file is read as Shift_JIS. The name matches whatever its case, hyphen or
// blank, and the Japanese keyword is accepted too.
const CharsetCase kCharsets[] = {
    {"", enc::kShiftJis},
    {"CHARSET=SJIS", enc::kShiftJis},
    {"CHARSET=shiftjis", enc::kShiftJis},
    {"CHARSET=Shift-JIS", enc::kShiftJis},
    {"CHARSET=\"Shift JIS\"", enc::kShiftJis},
    {"CHARSET=euc", enc::kEucJp},
    {"CHARSET=utf8", enc::kUtf8},
    {"CHARSET=UTF-8", enc::kUtf8},
    {"文字コード=EUC", enc::kEucJp},
};

TEST_F(StatementFile, CharsetOfTheFile) {
    for (const CharsetCase& c : kCharsets) {
        // The book stays UTF-8 while the file is written in the case's charset, so matching cell
        // text shows the file was converted.
        const std::string file = enc::conv_charset(enc::kUtf8, c.file_charset, "A1=表示 B1=\"ソフト 日本語\"\n");
        ASSERT_EQ(run_file(file, c.arguments), 0) << c.arguments << ": " << message();
        EXPECT_EQ(text(0, 0), "表示") << c.arguments;
        EXPECT_EQ(text(0, 1), "ソフト 日本語") << c.arguments;
    }
}

TEST_F(StatementFile, JapaneseKeywordsAndNames) {
    const std::string path = write_file("データ.txt", "A1=ok\n");
    ASSERT_EQ(run("ファイル=\"" + path + "\" 文字コード=UTF8"), 0) << message();
    EXPECT_EQ(text(0, 0), "ok");

    open_book("CHARSET=SJIS");  // the name is written in the book's character set
    const std::string list = enc::conv_charset(enc::kUtf8, enc::kShiftJis, "FILE=\"" + path + "\"");
    // The converted list holds the file name in Shift_JIS while the name on disk is in UTF-8, so
    // finding the file shows the name is converted before opening.
    ASSERT_EQ(run(list), 0) << message();
    EXPECT_EQ(text(0, 0), "ok");
}

TEST_F(StatementFile, ByteOrderMarkMeansUtf8) {
    // The leading mark overrides CHARSET=SJIS and does not become part of A1's statement.
    ASSERT_EQ(run_file("\xEF\xBB\xBF" "A1=日本語\n", "CHARSET=SJIS"), 0) << message();
    EXPECT_EQ(text(0, 0), "日本語");
}

TEST_F(StatementFile, QuotedPathWithBlanks) {
    const std::string path = write_file("my statements.txt", "A1=1\n");
    ASSERT_EQ(run("FILE=\"" + path + "\""), 0) << message();
    EXPECT_EQ(text(0, 0), "1");
}

TEST_F(StatementFile, LineEndsGiveTheSameStatements) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
        open_book("CHARSET=UTF8");
        const std::string e = end;
        // Each line end builds the same file: a comment line whose A9 never runs, a quoted value
        // holding the line end itself, an empty line, a comment with no blank after its mark, and
        // a last line with no break whose quoted value starts with an equals sign.
        const std::string file = "! a comment A9=no" + e + "A1=1 B1=\"two" + e + "lines\"" + e + e + "A2=x" + e +
                                 "!A3=no" + e + "A3=\"=A1*2\"";
        ASSERT_EQ(run_file(file, "CHARSET=UTF8"), 0) << message();
        EXPECT_EQ(text(0, 0), "1");
        EXPECT_EQ(text(0, 1), "two" + e + "lines");
        EXPECT_EQ(text(1, 0), "x");
        // The quoted formula reads back as A1*2, without its equals sign.
        EXPECT_EQ(text(2, 0), "A1*2");
        EXPECT_TRUE(text(8, 0).empty());
    }
}

TEST_F(StatementFile, LinesUpToTheLimitRunAndLongerOnesFailNamingTheLine) {
    // Four bytes before the value and eight after it make the line exactly kMaxLineBytes long: 4 +
    // (kMaxLineBytes - 12) + 8.
    const std::string statements = "A1=\"" + std::string(load::kMaxLineBytes - 12, 'v') + "\" B1=end";
    ASSERT_EQ(statements.size(), load::kMaxLineBytes);
    ASSERT_EQ(run_file("A2=2\n" + statements + "\n", "CHARSET=UTF8"), 0) << message();
    EXPECT_EQ(text(0, 0).size(), load::kMaxLineBytes - 12);
    EXPECT_EQ(text(0, 1), "end");

    EXPECT_EQ(run_file("A2=2\n" + statements + "x\nA3=3\n", "CHARSET=UTF8"), kFailed);
    EXPECT_EQ(message(), test::utf8_of_sjis(format_message(
                             Msg::CountLimit, {std::string_view(path_ + ":2: bytes of a line"),
                                               static_cast<long long>(load::kMaxLineBytes)})));
    EXPECT_TRUE(text(2, 0).empty());
}

// Anything but a regular file could block the run or never end; a read error is no end of the file.
TEST_F(StatementFile, OnlyRegularFilesAreRunAndReadErrorsFail) {
    const std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string named;
    };
    const Case kCases[] = {
        {fifo, fifo},
        {"/dev/zero", "/dev/zero"},
        {dir_, dir_},
        {"/proc/self/mem", "/proc/self/mem:1"},  // a regular file whose first read fails (EIO)
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(run("FILE=\"" + c.path + "\""), kCannotOpen) << c.path;
        EXPECT_EQ(message(), test::utf8_of_sjis(format_message(Msg::FileOpen, {std::string_view(c.named)})));
    }
}

TEST_F(StatementFile, AFailingStatementEndsTheRun) {
    EXPECT_EQ(run_file("A1=1\nA1.NO_SUCH_WORD=2\nA3=3\n", "CHARSET=UTF8"), kFailed);
    EXPECT_EQ(book_->log.error_code, kFailed);
    // rfind at position 0 checks that the message starts with the code. A1 ran before the failure,
    // and A3 after it did not.
    EXPECT_EQ(message().rfind("TOVA-02200", 0), 0u) << message();
    EXPECT_EQ(text(0, 0), "1");
    EXPECT_TRUE(text(2, 0).empty());
}

// A NUL byte would end the statements handed on early: the line fails instead.
TEST_F(StatementFile, ALineHoldingANulByteFailsNamingIt) {
    using namespace std::string_literals;
    const std::string file = "A1=1\n! comment \0 passed over\nA2=2 \0 B2=3\nA3=3\n"s;
    EXPECT_EQ(run_file(file, "CHARSET=UTF8"), kFailed);
    EXPECT_EQ(message(), test::utf8_of_sjis(format_message(Msg::BadCell, {std::string_view(path_ + ":3: NUL byte")})));
    EXPECT_EQ(text(0, 0), "1");
    EXPECT_TRUE(text(1, 0).empty());
    EXPECT_TRUE(text(1, 1).empty());
    EXPECT_TRUE(text(2, 0).empty());
}

TEST_F(StatementFile, AQuoteTheFileEndsInsideFailsWhereItOpened) {
    EXPECT_EQ(run_file("A1=1\r\n\r\nA3=\"abc\r\nA4=4\r\nA5=5\r\n"), kFailed);
    EXPECT_EQ(message(), test::utf8_of_sjis(format_message(Msg::UnclosedQuote, {std::string_view(path_ + ":3")})));
    EXPECT_EQ(text(0, 0), "1");
    EXPECT_TRUE(text(3, 0).empty());  // the lines the quote swallowed do not run
    // Text glued to a closing quote leaves the value open to the end of its line.
    EXPECT_EQ(run_file("A1=\"abc\"def\n"), kFailed);
    // This message quotes the statement text instead of a path and line.
    EXPECT_EQ(message(), test::utf8_of_sjis(format_message(Msg::UnclosedQuote, {std::string_view("A1=\"abc\"def")})));
}

TEST_F(StatementFile, ARunThatGoesOnNamesEveryFailingLine) {
    path_ = write_file("check.txt", "A1=1\nA0=2\n! a comment\nA3=\"two\nlines\"\nA5.FONT.SIZ=3\nA6=6\n");
    property::StatementRun run;
    run.keep_going = true;
    EXPECT_EQ(property::run_statement_lines(*book_, {path_, enc::kUtf8}, run), kBadArgument);
    ASSERT_EQ(run.failures.size(), 2u);
    EXPECT_EQ(run.failures[0].line, 2);
    EXPECT_EQ(run.failures[0].message, "TOVA-02300 セル指定値が不正です(\"A0\")。");
    EXPECT_EQ(run.failures[1].line, 6);
    EXPECT_EQ(run.failures[1].message, "TOVA-02200 サポート外のキーワードです(\"SIZ\")。");
    EXPECT_EQ(text(5, 0), "6");  // the lines after a failure still ran
}

TEST_F(StatementFile, NestedRunsStopAtTheLimit) {
    std::vector<std::unique_ptr<load::LoadNesting>> levels;
    // Holding kMaxDepth live LoadNesting objects uses up every nesting level, so the run is
    // refused before any statement and A1 stays empty. Dropping one level frees it, and the same
    // run succeeds.
    for (int i = 0; i < load::LoadNesting::kMaxDepth; ++i) levels.push_back(std::make_unique<load::LoadNesting>());
    EXPECT_EQ(run_file("A1=1\n"), kFailed);
    EXPECT_EQ(message(), test::utf8_of_sjis(format_message(
                             Msg::CountLimit, {std::string_view(path_ + ": nested loads"),
                                               static_cast<long long>(load::LoadNesting::kMaxDepth)})));
    EXPECT_TRUE(text(0, 0).empty());
    levels.pop_back();
    EXPECT_EQ(run_file("A1=1\n"), 0);
}

}  // namespace
}  // namespace tova
