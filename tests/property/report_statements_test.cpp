// Misused conditional-format, name, print-area, outline and type statements
// are refused with -3 and a message naming the statement, and change nothing;
// a rule left incomplete stops the save and keeps the book open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "book/work_area.hpp"
#include "support/data_sheet_book.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// Fixture for statement misuse: book_ and message() come from DataSheetBook, and state() takes a
// snapshot that a refused statement must leave equal.
class ReportStatements : public test::DataSheetBook {
protected:
    // What the statements can change, in a form that compares.
    std::string state() {
        // state() reads the model behind the book through work_area, so it sees exactly what the
        // statements changed and not what a save would write.
        const model::Workbook& book = work_area(*book_)->book;
        std::string s;
        // Each rule adds its kind, its operator (-1 when unset), whether minimum and maximum are
        // set, its icon style, whether its format is empty and whether a low colour is set, so a
        // refused statement that half-filled a rule changes the string.
        for (const model::ConditionalRule& r : book.conditional_formats)
            s += std::to_string(static_cast<int>(r.kind)) + "/" + std::to_string(r.op.value_or(-1)) + "/" +
                 std::to_string(r.minimum.has_value()) + std::to_string(r.maximum.has_value()) + "/" +
                 std::to_string(static_cast<int>(r.icons)) + "/" + std::to_string(r.format.empty()) + "/" +
                 std::to_string(r.low_color.has_value()) + ";";
        // Only the number of names is kept, so a refused name shows up only if it was added.
        s += "names=" + std::to_string(book.names.size());
        const model::Sheet& sheet = book.sheets[0];
        // One outline level for each row that exists on the first sheet; a refused OUTLINE that
        // made rows or set levels changes this.
        for (const model::Row& row : sheet.rows) s += "," + std::to_string(row.outline);
        s += " print=" + std::to_string(sheet.properties.page.print_area.size());
        return s;
    }

};

// One refusal case: before is applied first and must return 0, even when empty; statement must
// then fail with a message starting with code.
struct Misuse {
    std::string before;     // statements that succeed first
    std::string statement;  // the refused one
    std::string code;       // the message's code
};

// The cases cover bad or reserved names, names that differ only in case (Total then TOTAL gives
// TOVA-02651), rule properties given before KIND or not fitting the kind, outline levels out of
// range or on cells, and bad format codes.
const Misuse kMisuses[] = {
    {"", "A1.NAME=A1", "TOVA-02650"},
    {"", "A1.NAME=xfd1048576", "TOVA-02650"},
    {"", "A1.NAME=R1C1", "TOVA-02650"},
    {"", "A1.名前=rc", "TOVA-02650"},
    {"", "A1.NAME=1st", "TOVA-02650"},
    {"", "A1.NAME=\"a b\"", "TOVA-02650"},
    {"", "A1.NAME=_xlnm.Print_Area", "TOVA-02650"},
    {"", "A1.NAME=" + std::string(256, 'n'), "TOVA-02650"},
    {"A1.NAME=売上高", "B1:B9.NAME=売上高", "TOVA-02651"},
    {"A1.NAME=Total", "B1.NAME=TOTAL", "TOVA-02651"},
    {"", "A1.CONDITIONAL.MIN=1", "TOVA-02640"},
    {"", "A1.CONDITIONAL.KIND=SPARKLY", "TOVA-02640"},
    {"A1.CONDITIONAL.KIND=CELL", "A1.CONDITIONAL.STYLE=3_ARROWS", "TOVA-02640"},
    {"A1.CONDITIONAL.KIND=CELL", "A1.条件付き書式.色1=RED", "TOVA-02640"},
    {"A1.CONDITIONAL.KIND=CELL", "A1.CONDITIONAL.OPERATOR=ABOUT", "TOVA-02640"},
    {"A1.CONDITIONAL.KIND=CELL", "A1.CONDITIONAL.FILL.COLOR=MAUVE", "TOVA-02640"},
    {"A1.CONDITIONAL.KIND=BLANK", "A1.CONDITIONAL.MIN=1", "TOVA-02640"},
    {"A1.CONDITIONAL.KIND=ICON_SET", "A1.CONDITIONAL.STYLE=6_STARS", "TOVA-02640"},
    {"A1.CONDITIONAL.KIND=ICON_SET", "A1.CONDITIONAL.FILL.COLOR=RED", "TOVA-02640"},
    {"A1.CONDITIONAL.KIND=DATABAR", "A1.CONDITIONAL.MIN=low", "TOVA-02640"},
    {"A1.CONDITIONAL.KIND=TOP", "A1.CONDITIONAL.MIN=0", "TOVA-02640"},
    {"A1.CONDITIONAL.KIND=TOP", "A1.CONDITIONAL.MIN=101%", "TOVA-02640"},
    {"A1.CONDITIONAL.KIND=FORMULA", "A1.CONDITIONAL.MIN=\"=SUM(A1\"", "TOVA-02304"},
    {"A1.CONDITIONAL.KIND=DUPLICATE", "A1.CONDITIONAL.RESET=MAYBE", "TOVA-02640"},
    {"", "3:5.OUTLINE=8", "TOVA-02653"},
    {"", "3:5.OUTLINE=-1", "TOVA-02653"},
    {"", "A1.OUTLINE=1", "TOVA-02653"},
    {"", "A1:B2.OUTLINE=1", "TOVA-02653"},
    {"3:5.OUTLINE=1", "3:5.OUTLINE.CLOSED=MAYBE", "TOVA-02653"},
    {"", "A1.PRINT_AREA=MAYBE", "TOVA-02652"},
    {"", "A1.TYPE=DATE", "TOVA-02654"},
    {"", "A1.FORMAT.CODE=\"0.00\"\"\"", "TOVA-02311"},
    {"", "A1.FORMAT.CODE=\"[Red\"", "TOVA-02311"},
    {"", "A1.FORMAT.CODE=\"0;0;0;@;0\"", "TOVA-02311"},
};

TEST_F(ReportStatements, MisusesAreRefusedNamingTheStatementAndChangeNothing) {
    for (const Misuse& m : kMisuses) {
        SCOPED_TRACE(m.statement);
        // SetUp runs again for each case, so a case's before statements go onto the book SetUp
        // gives rather than onto the previous case's names and rules.
        SetUp();
        ASSERT_EQ(TOVA_put_values(book_.get(), m.before.c_str()), 0) << message();
        // The snapshot is taken after before, so only the refused statement's own effect is
        // compared.
        const std::string before = state();
        EXPECT_EQ(TOVA_put_values(book_.get(), m.statement.c_str()), -3);
        // The last error code read back from the book must match the -3 the call returned.
        EXPECT_EQ(TOVA_error_code(book_.get()), -3);
        EXPECT_TRUE(message().starts_with(m.code)) << message();
        // The statement's own messages quote it; a formula's or a format's quote what is wrong in it.
        const std::string key = m.statement.substr(0, m.statement.find('='));
        if (m.code != "TOVA-02304" && m.code != "TOVA-02311") EXPECT_NE(message().find(key), std::string::npos) << message();
        EXPECT_EQ(state(), before);
    }
}

TEST_F(ReportStatements, ARuleLeftIncompleteStopsTheSaveAndTheBookStaysOpen) {
    const std::string dir = test::make_scratch_dir("incomplete_rule");
    const std::string path = dir + "/book.xlsx";
    // The book is opened with a file path, so a later close with SAVE would write exactly that
    // file.
    ASSERT_EQ(TOVA_open_book(book_.get(), ("CHARSET=UTF8 BOOK=\"" + path + "\"").c_str()), 0);
    // The rule has a kind and a minimum but no operator, which the put accepts; the gap is found
    // only at save.
    ASSERT_EQ(TOVA_put_values(book_.get(), "SHEET=売上 A1=1 B2:C9.CONDITIONAL.KIND=CELL B2:C9.CONDITIONAL.MIN=5"), 0)
        << message();
    EXPECT_EQ(TOVA_close_book(book_.get(), "SAVE"), -3);
    EXPECT_EQ(message(), "TOVA-02641 条件付き書式(CONDITIONAL)の指定が完了していません(\"売上!B2:C9\")。");
    // A refused save writes no file at all.
    EXPECT_FALSE(std::filesystem::exists(path));
    // A statement on B2 alone, one cell of the rule's range B2:C9, completes that rule; the book
    // is still open after the refused close, so this put and a second close work.
    ASSERT_EQ(TOVA_put_values(book_.get(), "B2.CONDITIONAL.OPERATOR=GE"), 0) << message();
    EXPECT_EQ(TOVA_close_book(book_.get(), "SAVE"), 0) << message();
    EXPECT_TRUE(std::filesystem::exists(path));
    // The scratch directory is removed only when every step above got this far, since an ASSERT
    // returns from the test.
    std::filesystem::remove_all(dir);
}

// English and Japanese words map to the same property code, for example A1.NAME and A1.名前 both
// give 590, and 3.OUTLINE and 3.グループ化 both give 224.
TEST_F(ReportStatements, ConditionalWordsAreKnownProperties) {
    struct Case {
        const char* key;
        int code;
    };
    constexpr Case kCases[] = {
        {"A1.CONDITIONAL.KIND", 571}, {"A1.条件付き書式.リセット", 583}, {"A1.CONDITIONAL.BORDER.COLOR", 578},
        {"A1.条件付き書式.色2", 580}, {"A1.NAME", 590}, {"A1.名前", 590}, {"A1.印刷範囲", 591},
        {"3.OUTLINE", 224}, {"3.グループ化", 224}, {"C.アウトライン.折りたたみ", 225}, {"A1.書式.コード", 411},
        {"A1.タイプ", 412},
    };
    for (const Case& c : kCases) {
        // code starts at 0, so a call that returns 0 without writing it fails the equality.
        int code = 0;
        EXPECT_EQ(TOVA_is_property(book_.get(), c.key, &code), 0) << c.key;
        EXPECT_EQ(code, c.code) << c.key;
    }
}

// TYPE converts only texts it recognises: TRUE and false become booleans, the latter read back as
// FALSE, #N/A and #DIV/0! become errors, while yes and #OOPS stay as character values.
TEST_F(ReportStatements, TypeTurnsTextsIntoBooleansAndErrorValues) {
    ASSERT_EQ(TOVA_put_values(book_.get(), "A1=TRUE A2=false A3=yes B1=#N/A B2=#DIV/0! B3=#OOPS "
                                            "A1:A3.TYPE=BOOLEAN B1:B3.タイプ=エラー"), 0) << message();
    struct Case {
        const char* cell;
        const char* value;
        const char* type;
    };
    constexpr Case kCases[] = {
        {"A1", "TRUE", "BOOLEAN"}, {"A2", "FALSE", "BOOLEAN"}, {"A3", "yes", "CHARACTER"},
        {"B1", "#N/A", "ERROR"}, {"B2", "#DIV/0!", "ERROR"}, {"B3", "#OOPS", "CHARACTER"},
    };
    for (const Case& c : kCases) {
        // Both buffers are zeroed and their sizes passed, so the value and type read back as
        // terminated C strings.
        char value[64] = {}, type[64] = {};
        ASSERT_EQ(TOVA_get_cell(book_.get(), c.cell, value, sizeof value, type, sizeof type), 0) << c.cell;
        EXPECT_STREQ(value, c.value) << c.cell;
        EXPECT_STREQ(type, c.type) << c.cell;
    }
}

}  // namespace
}  // namespace tova
