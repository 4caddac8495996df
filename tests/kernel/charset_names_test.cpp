// Every argument list that takes a character set knows the same spellings and
// refuses any other value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "book/work_area.hpp"
#include "load/load_fixture.hpp"
#include "platform/encoding.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// The text after CHARSET= and the encoding it must select.
struct Spelling {
    const char* value;
    int charset;
};

// Case variants, hyphenated forms and quoted forms are all accepted; quoting is what lets a blank
// appear inside the value.
constexpr Spelling kSpellings[] = {
    {"SJIS", enc::kShiftJis},      {"sjis", enc::kShiftJis},       {"ShiftJIS", enc::kShiftJis},
    {"SHIFTJIS", enc::kShiftJis},  {"Shift-JIS", enc::kShiftJis},  {"shift-jis", enc::kShiftJis},
    {"\"Shift JIS\"", enc::kShiftJis}, {"\"SHIFT JIS\"", enc::kShiftJis}, {"EUC", enc::kEucJp},
    {"euc", enc::kEucJp},          {"UTF8", enc::kUtf8},           {"utf8", enc::kUtf8},
    {"UTF-8", enc::kUtf8},         {"utf-8", enc::kUtf8},          {"\"UTF-8\"", enc::kUtf8},
};

// Near misses are refused: other separators, other names, an empty quoted value and a quoted value
// with a trailing blank. Only the listed forms match.
constexpr const char* kRefused[] = {"ASCII", "UTF16", "UTF_8", "Shift_JIS", "EUC-JP", "CP932", "\"\"", "\"UTF8 \""};

class CharsetNames : public ::testing::Test {
protected:
    void SetUp() override { dir_ = test::make_scratch_dir("charset-names"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string dir_;
};

TEST_F(CharsetNames, OpeningABookTakesEverySpelling) {
    for (const Spelling& s : kSpellings) {
        auto book = test::make_zeroed_book();
        // The book's name is written in the character set just named.
        const std::string list = std::string("CHARSET=") + s.value + " BOOK=\"" +
                                 enc::conv_charset(enc::kUtf8, s.charset, dir_ + "/月次 報告.xlsx") + "\"";
        // error_info is held as Shift JIS and converted so the failure message is readable.
        ASSERT_EQ(TOVA_open_book(book.get(), list.c_str()), 0) << s.value << ": " << test::utf8_of_sjis(book->log.error_info);
        EXPECT_EQ(charset_of(*book), s.charset) << s.value;
        // file_name must hold the UTF-8 path, so a charset chosen wrongly shows up as a mismatch
        // here.
        EXPECT_EQ(std::string(book->file_name), dir_ + "/月次 報告.xlsx") << s.value;
    }
}

TEST_F(CharsetNames, RunningAStatementFileTakesEverySpelling) {
    for (const Spelling& s : kSpellings) {
        auto book = test::make_zeroed_book();
        // The book opens as UTF8 while the statement file is written in the spelling's charset.
        // CHARSET on read_file must apply to that file, or A1's text would differ.
        ASSERT_EQ(TOVA_open_book(book.get(), "CHARSET=UTF8"), 0);
        ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=S"), 0);
        const std::string path = dir_ + "/statements.txt";
        std::ofstream(path, std::ios::binary) << enc::conv_charset(enc::kUtf8, s.charset, "A1=\"月次 報告\"\n");
        const std::string list = "FILE=\"" + path + "\" CHARSET=" + s.value;
        ASSERT_EQ(TOVA_read_file(book.get(), list.c_str()), 0) << s.value << ": " << test::utf8_of_sjis(book->log.error_info);
        EXPECT_EQ(test::cell_text(*book, 0, 0), "月次 報告") << s.value;
    }
}

TEST_F(CharsetNames, EveryOtherValueIsRefused) {
    for (const char* value : kRefused) {
        std::string shown = value;
        // The expected message shows the value without its outer quotes, so "\"\"" shows as an
        // empty value.
        if (shown.size() >= 2 && shown.front() == '"') shown = shown.substr(1, shown.size() - 2);
        const std::string expected = "TOVA-02200 サポート外のキーワードです(\"" + shown + "\")。";

        auto book = test::make_zeroed_book();
        const std::string open = std::string("CHARSET=") + value;
        EXPECT_EQ(TOVA_open_book(book.get(), open.c_str()), -3) << value;
        EXPECT_EQ(test::utf8_of_sjis(book->log.error_info), expected) << value;

        // The book is opened again as UTF8 so that read_file's refusal comes from its CHARSET
        // value. x.txt is never written, and the expected keyword message shows the value is
        // judged before any file is read.
        ASSERT_EQ(TOVA_open_book(book.get(), "CHARSET=UTF8"), 0);
        const std::string run = std::string("FILE=x.txt CHARSET=") + value;
        EXPECT_EQ(TOVA_read_file(book.get(), run.c_str()), -3) << value;
        EXPECT_EQ(test::utf8_of_sjis(book->log.error_info), expected) << value;
    }
}

}  // namespace
}  // namespace tova
