// A book made from statements, decompiled and made again from the decompiled
// statements, decompiles to the same statements, in English and in Japanese,
// and openpyxl reads the two books saved alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/decompiled_book.hpp"
#include "support/readers.hpp"

namespace tova::decompile {
namespace {

struct Feature {
    const char* name;
    // Each string becomes one line of the statement file, after a first line of SHEET=Data.
    std::vector<std::string> statements;  // run into a new book after SHEET=Data
    // Matched as a substring, so it may be a prefix such as "A1=+0." or part of a line such as
    // "BORDER.TOP=double".
    const char* english;                  // a statement the English file holds
};

const std::vector<Feature>& features() {
    static const std::vector<Feature> kFeatures = {
        {"numbers", {"A1=42 B1=-7 C1=0.1 D1=1234.5678901234567 E1=123456789012345678 F1=-0.000001"}, "C1=0.1"},
        {"extreme numbers", {"A1=0.00000000000000000001234% B1=+123456789012345678901234567890.0%"}, "A1=+0."},
        {"texts",
         {R"(A1="say ""hi""" B1="'0123" C1="'=A1" D1="ends with a blank " E1="back\\slash" F1="two\nlines" G1="日本語")"},
         "A1=\"say \"\"hi\"\"\""},
        {"dates and times", {"A1=2024/02/29 B1=\"2024/02/29 13:45:10\" C1=10:30:15"}, "A1=2024/02/29"},
        {"booleans and errors", {"A1=TRUE B1=FALSE C1=#N/A D1=#DIV/0! A1:D1.TYPE=BOOLEAN C1:D1.TYPE=ERROR"},
         "A1:B1.TYPE=BOOLEAN"},
        {"formulas", {"A1=2 A2=3 A3=\"=SUM(A1:A2)*2\" B3=\"=IF(A1>1,\"\"big\"\",\"\"small\"\")\""}, "A3=\"=SUM(A1:A2)*2\""},
        {"fonts", {"A1=x A1:C3.FONT.NAME=Arial A1:C3.FONT.SIZE=14 B2.FONT.STYLE=bold_italic C3.FONT.COLOR=RED"},
         "B2.FONT.STYLE=bold_italic"},
        {"fills", {"A1:B2.FILL.COLOR=YELLOW C1.FILL.PATTERN.NAME=darkGrid C1.FILL.PATTERN.COLOR=0000FF",
                   "D1.FILL.GRADATION.COLOR1=FF0000 D1.FILL.GRADATION.KIND=VERTICAL"},
         "A1:B2.FILL.COLOR=YELLOW"},
        {"borders", {"B2:D4.BORDER=thin B2:D2.BORDER.TOP=double C3.BORDER.COLOR=RED E1.BORDER.DIAGONAL_UP=dotted"},
         "BORDER.TOP=double"},
        {"alignment", {"A1:B1.ALIGN=CENTER_CENTER A2.WRAP=TRUE A3.SHRINK=TRUE A4.DIRECTION=-45 A5.INDENT=2",
                       "A6.UNPROTECT=TRUE A7.ROTATION=TRUE"},
         "A1:B1.ALIGN=CENTER_CENTER"},
        {"number formats", {"A1=1234.5 A1.FORMAT.CODE=\"#,##0.00;[Red]-#,##0.00\" A2.FORMAT=パーセント",
                            "A1=1234.5 A2=0.25 A3=3.14159 A3.FORMAT=小数点以下[3]"},
         "A1.FORMAT.CODE=\"#,##0.00;[Red]-#,##0.00\""},
        {"columns and rows", {"B:C.WIDTH=20 D.WIDTH=0 3:4.HEIGHT=30 6.HEIGHT=0 A8=x A9=y", "C5.NEWPAGE=TRUE"},
         "B:C.WIDTH=20"},
        {"outlines", {"A1=1 A5=2 A10=3 3:6.OUTLINE=1 4:5.OUTLINE=2 3:6.OUTLINE.CLOSED=TRUE B:D.OUTLINE=1"}, "4:5.OUTLINE=2"},
        {"merges and filter", {"A1=Title A1:C1.MERGE=TRUE A2:C5.FILTER=TRUE"}, "A1:C1.MERGE=TRUE"},
        {"validations", {"A1:A5.VALIDATION.KIND=LIST A1:A5.VALIDATION.LIST=\"yes,no\"",
                         "B1:B5.VALIDATION.KIND=WHOLE B1:B5.VALIDATION.OPERATOR=BETWEEN B1:B5.VALIDATION.MIN=1 "
                         "B1:B5.VALIDATION.MAX=10",
                         "C1.VALIDATION.KIND=DATE C1.VALIDATION.OPERATOR=GE C1.VALIDATION.MIN=2024/01/01"},
         "A1:A5.VALIDATION.LIST=\"yes,no\""},
        {"conditional formats",
         {"A1=5 A9=1 A1:A9.CONDITIONAL.KIND=CELL A1:A9.CONDITIONAL.OPERATOR=GT A1:A9.CONDITIONAL.MIN=3 "
          "A1:A9.CONDITIONAL.FILL.COLOR=RED A1:A9.CONDITIONAL.FONT.STYLE=bold",
          "B1:B9.CONDITIONAL.KIND=FORMULA B1:B9.CONDITIONAL.MIN=\"=B1>A1\" B1:B9.CONDITIONAL.FONT.COLOR=BLUE",
          "C1:C9.CONDITIONAL.KIND=TOP C1:C9.CONDITIONAL.MIN=10% C1:C9.CONDITIONAL.BORDER.COLOR=GREEN",
          "D1:D9.CONDITIONAL.KIND=COLOR_SCALE D1:D9.CONDITIONAL.COLOR1=WHITE D1:D9.CONDITIONAL.COLOR2=RED "
          "D1:D9.CONDITIONAL.COLOR=YELLOW",
          "E1:E9,G1:G9.CONDITIONAL.KIND=ICON_SET E1:E9,G1:G9.CONDITIONAL.STYLE=5_RATING",
          "F1:F9.CONDITIONAL.KIND=DATABAR F1:F9.CONDITIONAL.COLOR=NAVY F1:F9.CONDITIONAL.MIN=0 "
          "F1:F9.CONDITIONAL.MAX=100"},
         "A1:A9.CONDITIONAL.OPERATOR=GT"},
        {"names and print areas", {"B2:B10.NAME=売上高 A1=\"=SUM(売上高)\" A1:D20.PRINT_AREA=TRUE 3:5.NAME=titles"},
         "B2:B10.NAME=\"売上高\""},
        {"comments", {"A1=x B2.COMMENT=\"a note\non two lines\" B2.COMMENT.FONT.SIZE=11 C3.COMMENT=メモ "
                      "C3.COMMENT.FONT.NAME=Meiryo"},
         "B2.COMMENT=\"a note"},
        {"hyperlinks", {"A1=site A1.HYPERLINK=\"https://example.com/a?b=c\" A1.FONT.SIZE=14"},
         "A1.HYPERLINK=\"https://example.com/a?b=c\""},
        {"page setup",
         {"PAPER.SIZE=A3 PAPER.ORIENTATION=LANDSCAPE PAPER.SCALE=80 PAPER.DPI=600 PAPER.MARGIN.TOP=2.5 "
          "PAPER.MARGIN.LEFT=1.25",
          "SHEET.PRINT_TITLE_ROW=1:2 SHEET.PRINT_TITLE_COLUMN=A:B PRINT_PAGE_FIT.VERTICAL=2",
          "SHEET.HEADER.CENTER=\"Page &[PAGE_NO] of &[PAGE_TOTAL]\" SHEET.HEADER.CENTER.FONT.SIZE=14 "
          "SHEET.FOOTER.RIGHT=\"&[DATE] & &&\""},
         "PAPER.SIZE=A3"},
        {"sheet view",
         {"ZOOM=80 SHEET.HIDDEN_GRID=TRUE SHEET.FROZEN_SPLIT=B3 SHEET.TAB.COLOR=00FF00 SHEET.DISPLAY=pageLayout",
          "SHEET=Hidden SHEET.HIDDEN=TRUE A1=1 SHEET.Protect=TRUE SHEET.Protect.sort=TRUE"},
         "SHEET.FROZEN_SPLIT=B3"},
        {"book", {"BOOK.TITLE=\"Monthly report\" BOOK.CREATOR=鈴木 BOOK.FONT.NAME=Meiryo BOOK.FONT.SIZE=10 A1=x"},
         "BOOK.TITLE=\"Monthly report\""},
    };
    return kFeatures;
}

// Each test gets a fresh scratch directory, removed in TearDown, which runs even after an ASSERT
// fails.
class StatementRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { dir_ = test::make_scratch_dir("statement_roundtrip"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs SHEET=Data and then the feature's lines into a new book at dir_/<name>.xlsx.
    test::BookPtr original(const Feature& feature, const std::string& name) {
        std::vector<std::string> lines = {"SHEET=Data"};
        lines.insert(lines.end(), feature.statements.begin(), feature.statements.end());
        std::string failures;
        test::BookPtr book = test::book_of_statements(dir_ + "/" + name + ".xlsx", lines, failures);
        // Not fatal, so the book is returned and the test goes on even when a statement failed.
        EXPECT_EQ(failures, "") << feature.name;
        return book;
    }

    std::string dir_;
};

TEST_F(StatementRoundTrip, EveryFeatureComesBackAsTheSameStatementsInBothLanguages) {
    // Grows twice per feature, once per language, so feature 0 uses stems 0 and 1 and feature 1
    // uses stems 2 and 3.
    int n = 0;
    for (const Feature& feature : features()) {
        test::BookPtr book = original(feature, "original" + std::to_string(n));
        const std::string english = test::decompiled(*book, Language::English);
        // Checked once per feature, in English only.
        EXPECT_NE(english.find(feature.english), std::string::npos) << feature.name << ":\n" << english;
        for (Language language : {Language::English, Language::Japanese}) {
            const std::string file = test::decompiled(*book, language);
            const std::string stem = dir_ + "/" + std::to_string(n++);
            std::string failure;
            test::BookPtr again = test::book_of_statement_file(file, stem + ".txt", stem + ".xlsx", failure);
            ASSERT_EQ(failure, "") << feature.name << ":\n" << file;
            EXPECT_EQ(test::statements_only(test::decompiled(*again, language)), test::statements_only(file))
                << feature.name;
            // Comparing with the English text as well shows that a Japanese file makes the same
            // book as the English one.
            EXPECT_EQ(test::statements_only(test::decompiled(*again, Language::English)), test::statements_only(english))
                << feature.name;
            // No feature here loses anything, so a "!" line in either language fails the test.
            EXPECT_TRUE(test::comment_lines(file).empty()) << feature.name << ": " << file;
        }
    }
}

TEST_F(StatementRoundTrip, OpenpyxlReadsTheBookMadeAgainAsTheOriginal) {
    int n = 0;
    for (const Feature& feature : features()) {
        // n is bumped here, so the stem takes the old value and the original's name the new one:
        // feature 0 uses stem "0" and "1original.xlsx".
        const std::string stem = dir_ + "/" + std::to_string(n++);
        test::BookPtr book = original(feature, std::to_string(n) + "original");
        // Japanese text, so the made-again book goes through the Japanese spelling.
        const std::string file = test::decompiled(*book, Language::Japanese);
        // The original must be saved to its file for the tool to read it.
        ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << feature.name;
        std::string failure;
        test::BookPtr again = test::book_of_statement_file(file, stem + ".txt", stem + ".xlsx", failure);
        ASSERT_EQ(failure, "") << feature.name;
        ASSERT_EQ(TOVA_close_book(again.get(), "SAVE"), 0) << feature.name;
        // The original's path has to repeat the name given to original() above, with the bumped n;
        // no --deep is passed here.
        test::CommandResult compared = test::run_command(
            "/usr/bin/python3 " + test::shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/statement_roundtrip.py") +
            " " + test::shell_quote(dir_ + "/" + std::to_string(n) + "original.xlsx") + " " +
            test::shell_quote(stem + ".xlsx"));
        // Status 77 is taken as openpyxl missing; the skip then ends the test at the first
        // feature.
        if (compared.status == 77) GTEST_SKIP() << "openpyxl is missing";
        EXPECT_EQ(compared.status, 0) << feature.name;
        // Any output is a difference openpyxl sees, and none is allowed, unlike the --deep
        // comparison of other writers' books.
        EXPECT_EQ(compared.output, "") << feature.name << ":\n" << file;
    }
}

// A table over A1:B3 must give exactly one note, naming the sheet and its range, while the comment
// on B2 beside it must give none.
TEST_F(StatementRoundTrip, WhatTheStatementsCannotMakeIsNamedAtTheTop) {
    std::string failures;
    test::BookPtr book = test::book_of_statements(
        dir_ + "/objects.xlsx",
        {"SHEET=売上", "A1=1 B2.COMMENT=\"a note\" A1:B3.TABLE_FORMAT=Light1 A1:B3.TABLE_FORMAT.COLUMN_NAME=\"x,y\""},
        failures);
    const std::vector<std::string> comments = test::comment_lines(test::decompiled(*book, Language::English));
    // failures is printed to show any statement that did not run.
    EXPECT_EQ(comments, (std::vector<std::string>{"! not kept: table 売上!A1:B3"})) << failures;
}

}  // namespace
}  // namespace tova::decompile
