// Comments, tables, sparklines and form controls as statements leave them in the book.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/work_area.hpp"
#include "model/sheet_objects.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

class SheetObjectStatements : public ::testing::Test {
protected:
    void SetUp() override { book_ = test::make_open_book(2); }

    int put(const std::string& list) { return TOVA_put_values(book_.get(), list.c_str()); }
    std::string message() const { return test::utf8_of_sjis(book_->log.error_info); }
    model::Workbook& book() { return work_area(*book_)->book; }

    test::BookPtr book_;
};

TEST_F(SheetObjectStatements, CommentsGoToEveryCellAndKeepTheirFontsApart) {
    ASSERT_EQ(put("A1:B2.COMMENT=メモ C3.COMMENT.FONT.NAME=Arial D4.COMMENT.FONT.SIZE=14 A1.COMMENT.FONT.SIZE=10.5 "
                  "A1.COMMENT=\"新しい\" D4.COMMENT.FONT.NAME=明朝"),
              0)
        << message();
    struct Expected {
        int32_t row, column;
        const char* text;
        int32_t font_code;
        const char* font_name;
        double size;
    };
    // A note made by a font statement has the defaults but that font's field.
    const Expected kExpected[] = {
        {0, 0, "新しい", model::kDefaultFontCode, "", 10.5}, {0, 1, "メモ", model::kDefaultFontCode, "", 9},
        {1, 0, "メモ", model::kDefaultFontCode, "", 9},      {1, 1, "メモ", model::kDefaultFontCode, "", 9},
        {2, 2, "", model::kOwnFontName, "Arial", 9},        {3, 3, "", 20, "", 14},
    };
    const std::vector<model::Comment>& comments = book().comments;
    ASSERT_EQ(comments.size(), std::size(kExpected));
    for (size_t i = 0; i < comments.size(); ++i) {
        const Expected& e = kExpected[i];
        EXPECT_EQ(comments[i].row, e.row) << i;
        EXPECT_EQ(comments[i].column, e.column) << i;
        EXPECT_EQ(comments[i].text, e.text) << i;
        EXPECT_EQ(comments[i].font_code, e.font_code) << i;
        EXPECT_EQ(comments[i].font_name, e.font_name) << i;
        EXPECT_EQ(comments[i].font_size, e.size) << i;
    }
}

TEST_F(SheetObjectStatements, CommentFontValuesThatCannotBeShownAreRefused) {
    struct Case {
        std::string list;
        int code;
        std::string message;
    };
    const Case kCases[] = {
        {"A1.COMMENT.FONT.SIZE=0", -3, "TOVA-02403 フォント(FONT)の指定内容が不正です(\"0\")。"},
        {"A1.COMMENT.FONT.SIZE=big", -3, "TOVA-02403 フォント(FONT)の指定内容が不正です(\"big\")。"},
        {"A1.COMMENT.FONT.NAME=" + std::string(81, 'x'), -909,
         "TOVA-02403 フォント(FONT)の指定内容が不正です(\"" + std::string(81, 'x') + "\")。"},
        {"COMMENT=memo", -3, "TOVA-02101 セル範囲指定(RANGE)が必要です(\"COMMENT\")。"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(put(c.list), c.code) << c.list;
        EXPECT_EQ(message(), c.message) << c.list;
    }
    EXPECT_TRUE(book().comments.empty());
}

}  // namespace
}  // namespace tova
