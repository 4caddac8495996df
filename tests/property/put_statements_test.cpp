// Statement lists either do what every statement says or stop at the first
// that cannot be done, with a message: a key that is neither exactly a
// reference nor a statement, or one too long to read, never passes as success.
#include <gtest/gtest.h>

#include <string>

#include "load/load_fixture.hpp"
#include "support/data_sheet_book.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

class PutStatements : public test::DataSheetBook {};

std::string rectangles(int count) {
    std::string list;
    for (int i = 1; i <= count; ++i) list += (i > 1 ? "," : "") + ("A" + std::to_string(i) + ":B" + std::to_string(i));
    return list;
}

struct KeyCase {
    std::string key;
    std::string message;  // UTF-8
};

TEST_F(PutStatements, KeysThatAreNoReferenceNorStatementFail) {
    const std::string long_key = std::string(4001, 'K');
    const std::string deep = std::string(1500, '(') + "A1" + std::string(1500, ')');
    const KeyCase cases[] = {
        {"G7.25", "TOVA-02200 サポート外のキーワードです(\"25\")。"},
        {"A1.", "TOVA-02200 サポート外のキーワードです(\"\")。"},
        {"A1.5.FONT.SIZE", "TOVA-02200 サポート外のキーワードです(\"5\")。"},
        {"B1,5", "TOVA-02200 サポート外のキーワードです(\"B1,5\")。"},
        {"C+3", "TOVA-02200 サポート外のキーワードです(\"C+3\")。"},
        {long_key, "TOVA-02210 キーワードが長すぎます(\"" + std::string(40, 'K') + "...\")。最大長は(4000)バイトです。"},
        {"(" + rectangles(1000) + ").FONT.SIZE",
         "TOVA-02210 キーワードが長すぎます(\"" + ("(" + rectangles(10)).substr(0, 40) + "...\")。最大長は(4000)バイトです。"},
        {"(" + rectangles(300) + ").FONT.SIZE", "TOVA-03009 バッファサイズ(\"2785\")オーバー(\"tob_parse_property() section\")。"},
        {deep + ".FONT.SIZE", "TOVA-03009 バッファサイズ(\"3002\")オーバー(\"tob_parse_property() section\")。"},
    };
    for (const KeyCase& c : cases) {
        const std::string list = "A3=before " + c.key + "=7 A4=after";
        EXPECT_EQ(TOVA_put_values(book_.get(), list.c_str()), -3) << c.key.substr(0, 40);
        EXPECT_EQ(message(), c.message) << c.key.substr(0, 40);
        EXPECT_EQ(test::cell_text(*book_, 2, 0), "before");
        EXPECT_EQ(test::cell_text(*book_, 3, 0), "") << c.key.substr(0, 40);
    }
    for (auto [row, column] : {std::pair{6, 6}, std::pair{0, 0}, std::pair{0, 1}, std::pair{2, 2}})
        EXPECT_EQ(test::cell_text(*book_, row, column), "") << row << "," << column;
}

// A lead byte before a closing quote does not take the quote into its
// character, so the statements after the value are statements, not text.
TEST_F(PutStatements, ALoneLeadByteEndsBeforeTheClosingQuote) {
    struct Case {
        const char* open;
        std::string list;
    };
    const Case cases[] = {
        {"CHARSET=SJIS", "A1=\"x\x82\" B1=2"},
        {"CHARSET=EUC", "A1=\"x\xA4\" B1=2"},
        {"CHARSET=EUC", "A1=\"x\x8F\xB0\" B1=2"},
        {"CHARSET=UTF8", "A1=\"x\xE3\x81\" B1=2"},
    };
    for (const Case& c : cases) {
        book_ = test::make_zeroed_book();
        ASSERT_EQ(TOVA_open_book(book_.get(), c.open), 0);
        ASSERT_EQ(TOVA_open_sheet(book_.get(), "SHEET_NAME=Data"), 0);
        ASSERT_EQ(TOVA_put_values(book_.get(), c.list.c_str()), 0) << c.open << ": " << message();
        const std::string a1 = test::cell_text(*book_, 0, 0);
        EXPECT_EQ(a1.find_first_of("\" B="), std::string::npos) << c.open << ": " << a1;
        EXPECT_EQ(test::cell_text(*book_, 0, 1), "2") << c.open;
    }
}

}  // namespace
}  // namespace tova
