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
    // Each test gets a fresh open book from test::make_open_book(2), so objects from one test
    // never reach another.
    void SetUp() override { book_ = test::make_open_book(2); }

    int put(const std::string& list) { return TOVA_put_values(book_.get(), list.c_str()); }
    // Messages are read from the book's log through test::utf8_of_sjis, so they compare with the
    // UTF-8 literals here.
    std::string message() const { return test::utf8_of_sjis(book_->log.error_info); }
    model::Workbook& book() { return work_area(*book_)->book; }

    test::BookPtr book_;
};

// A range comment adds one note per cell; a font statement on a cell with no note makes an empty
// note; later statements on A1 change its existing note rather than adding one.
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

// Size 0, a size word, an 81-byte font name (-909) and a comment with no cell range are each
// refused with the full message, and none of them leaves a note.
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

// What the header cells show, as texts that are the column names.
std::vector<std::string> header_texts(test::BookPtr& book, const std::string& range) {
    std::vector<std::string> texts;
    char value[256], type[32];
    for (const std::string& cell : {range + "1", std::string(1, static_cast<char>(range[0] + 1)) + "1",
                                    std::string(1, static_cast<char>(range[0] + 2)) + "1"}) {
        TOVA_get_cell(book.get(), cell.c_str(), value, sizeof value, type, sizeof type);
        texts.push_back(std::string(value) + "/" + type);
    }
    return texts;
}

// Empty headers become 列 and the column number; numbers are taken as text; a name equal to an
// earlier one, ignoring case, gets its column number appended (Name, Name, name gives Name, Name2,
// name3).
TEST_F(SheetObjectStatements, TableColumnsAreTheHeaderTextsMadeUniqueWithoutRegardToCase) {
    struct Case {
        std::string list;
        std::vector<std::string> names;
    };
    // COLUMN_NAME splits its value at spaces, and a doubled quote inside quotes keeps "列 名" as one
    // name; a column with no given name keeps its header text or its 列 name.
    const Case kCases[] = {
        {"A1:C5.TABLE_FORMAT=Medium9", {"列1", "列2", "列3"}},
        {"A1=2024 B1=Name C1=1.5 A1:C5.TABLE_FORMAT=Medium9", {"2024", "Name", "1.5"}},
        {"A1=Name B1=Name C1=name A1:C3.TABLE_FORMAT=Light2", {"Name", "Name2", "name3"}},
        {"A1=Name2 B1=Name C1=NAME A1:C3.TABLE_FORMAT=Light2", {"Name2", "Name", "NAME3"}},
        {"A1=a B1=b A1:C3.TABLE_FORMAT=Dark1 TABLE_FORMAT.COLUMN_NAME=\"x X\"", {"x", "X2", "列3"}},
        {"A1=a B1=b C1=c A1:C3.TABLE_FORMAT=Dark1 表書式.列名=\"\"\"列 名\"\" B\"", {"列 名", "B", "c"}},
    };
    for (const Case& c : kCases) {
        // Each case uses its own book, so its table never overlaps the one from the case before.
        auto book = test::make_open_book(1);
        ASSERT_EQ(TOVA_put_values(book.get(), c.list.c_str()), 0) << c.list << test::utf8_of_sjis(book->log.error_info);
        const model::Table& table = work_area(*book)->book.tables.at(0);
        EXPECT_EQ(table.column_names, c.names) << c.list;
        std::vector<std::string> cells;
        // After TABLE_FORMAT every header cell holds its column name as text, even 2024 and 1.5.
        for (const std::string& name : c.names) cells.push_back(name + "/CHARACTER");
        EXPECT_EQ(header_texts(book, "A"), cells) << c.list;
    }
}

TEST_F(SheetObjectStatements, TableStylesAreItsWordsAndLight1Otherwise) {
    struct Case {
        const char* word;
        int32_t family, number;
    };
    // Unknown families and numbers out of range fall back to family 1, number 1: Dark11 is kept
    // but Dark12 is not, Medium28 is kept but Medium0 is not.
    constexpr Case kCases[] = {{"Light21", 1, 21}, {"淡色1", 1, 1},   {"Medium28", 2, 28}, {"中間9", 2, 9},
                               {"Dark11", 3, 11},  {"濃色3", 3, 3},   {"Dark12", 1, 1},    {"Medium0", 1, 1},
                               {"plain", 1, 1}};
    int32_t row = 1;
    for (const Case& c : kCases) {
        // Ranges move down two rows each case (A1:B2, A3:B4, ...) so no table overlaps an earlier
        // one.
        const std::string list = "A" + std::to_string(row) + ":B" + std::to_string(row + 1) + ".TABLE_FORMAT=" + c.word;
        ASSERT_EQ(put(list), 0) << list << message();
        EXPECT_EQ(book().tables.back().style_family, c.family) << c.word;
        EXPECT_EQ(book().tables.back().style_number, c.number) << c.word;
        row += 2;
    }
}

TEST_F(SheetObjectStatements, TablesNeitherTouchOtherTablesNorTakeFormulasForNames) {
    // The same range on Sheet2 is accepted, so overlap is checked only against tables on the same
    // sheet.
    ASSERT_EQ(put("B2:D5.TABLE_FORMAT=Medium2 'Sheet2'!B2:D5.TABLE_FORMAT=Medium2 F1=\"=1+1\""), 0) << message();
    struct Case {
        const char* list;
        int code;
        std::string message;
    };
    const std::string overlap = "TOVA-02632 表書式(TABLE_FORMAT)は既に定義したセル範囲に対して定義できません。";
    const Case kCases[] = {
        {"C3:C4.TABLE_FORMAT=Light1", -3, overlap},  // inside
        {"A1:F9.TABLE_FORMAT=Light1", -3, overlap},  // enclosing
        {"A3:C3.TABLE_FORMAT=Light1", -3, overlap},  // crossing, no corner inside
        {"D5:E6.TABLE_FORMAT=Light1", -3, overlap},  // sharing a corner
        {"F1:G3.TABLE_FORMAT=Light1", -3, "TOVA-02633 表書式(TABLE_FORMAT)の一行目に計算式が含まれています。"},
        {"F5.TABLE_FORMAT=Light1", -3, "TOVA-02101 セル範囲指定(RANGE)が必要です(\"表書式(TABLE_FORMAT)\")。"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(put(c.list), c.code) << c.list;
        EXPECT_EQ(message(), c.message) << c.list;
    }
    EXPECT_EQ(book().tables.size(), 2u);
    // E2:F3 touches the first table's columns only by being beside them, and avoids the formula in
    // F1, so it is accepted.
    ASSERT_EQ(put("E2:F3.TABLE_FORMAT=Light1"), 0) << message();

    auto empty = test::make_open_book(1);
    // A COLUMN_NAME before any TABLE_FORMAT in the book is refused with TOVA-02631.
    EXPECT_EQ(TOVA_put_values(empty.get(), "TABLE_FORMAT.COLUMN_NAME=a"), -3);
    EXPECT_EQ(test::utf8_of_sjis(empty->log.error_info),
              "TOVA-02631 (\"表書式(TABLE_FORMAT).列名(COLUMN_NAME)\")の前に表書式(TABLE_FORMAT)が指定されていません。");
}

// A location cell takes one data row or column: A2:A9 gives eight sparklines each with one row of
// B2:B9, B1:D1 gives three each with one column; data without a sheet name is on the current
// sheet.
TEST_F(SheetObjectStatements, SparklinesTakeOneDataRowOrColumnPerLocationCell) {
    ASSERT_EQ(put("SHEET=\"Spark Data\" SHEET=Sheet2 F2:F2.SPARKLINE=\"'Spark Data'!A2:E2\" "
                  "F2:F2.SPARKLINE.KIND=BAR F2:F2.SPARKLINE.DISPLAY=HIGH F2:F2.スパークライン.表示=マーカー "
                  "F2:F2.SPARKLINE.HIGH.COLOR=RED A2:A9.SPARKLINE=B2:B9 A2:A9.SPARKLINE.DISPLAY=LOW "
                  "A2:A9.SPARKLINE.DISPLAY=NONE B1:D1.SPARKLINE=B2:D2 'Spark Data'!A1:A1.SPARKLINE=B3"),
              0)
        << message();
    const std::vector<model::SparklineGroup>& groups = book().sparklines;
    ASSERT_EQ(groups.size(), 4u);
    // KIND=BAR is stored as kSparkColumn, and two DISPLAY statements add their bits, while
    // DISPLAY=NONE clears them.
    EXPECT_EQ(groups[0].kind, model::kSparkColumn);
    EXPECT_EQ(groups[0].points, uint32_t{model::kSparkHigh | model::kSparkMarkers});
    EXPECT_EQ(groups[0].colors[model::kSparkHighColor], (model::ColorRef{model::kExplicitRgb, 0xFF, 0, 0}));
    // A colour not given keeps the default ColorRef{15}.
    EXPECT_EQ(groups[0].colors[model::kSparkLowColor], model::ColorRef{15});
    ASSERT_EQ(groups[0].sparklines.size(), 1u);
    EXPECT_EQ(groups[0].sparklines[0].data_sheet, "Spark Data");
    EXPECT_EQ(groups[0].sparklines[0].data.last_column, 4);
    EXPECT_EQ(groups[1].points, 0u);
    ASSERT_EQ(groups[1].sparklines.size(), 8u);
    EXPECT_EQ(groups[1].sparklines[7].row, 8);
    EXPECT_EQ(groups[1].sparklines[7].data.first_row, 8);
    EXPECT_EQ(groups[1].sparklines[7].data.last_row, 8);
    EXPECT_EQ(groups[1].sparklines[7].data_sheet, "Sheet2");
    ASSERT_EQ(groups[2].sparklines.size(), 3u);
    EXPECT_EQ(groups[2].sparklines[2].column, 3);
    EXPECT_EQ(groups[2].sparklines[2].data.first_column, 3);
    EXPECT_EQ(groups[3].sheet, 2);
    EXPECT_EQ(groups[3].sparklines[0].data.first_row, 2);

    struct Case {
        const char* list;
        int code;
        std::string message;
    };
    // Refused: data two columns wide, data of a different length, a location two columns wide,
    // data that is not a range, a location without a colon, unknown KIND or DISPLAY words, and
    // NONE as a colour, which gives -1.
    const Case kCases[] = {
        {"A2:A9.SPARKLINE=B2:C9", -3, "TOVA-02622 スパークライン(SPARKLINE)の指定内容が不正です(\"B2:C9\")。"},
        {"A2:A9.SPARKLINE=B2:B5", -3, "TOVA-02622 スパークライン(SPARKLINE)の指定内容が不正です(\"B2:B5\")。"},
        {"A2:B9.SPARKLINE=C2:C9", -3, "TOVA-02622 スパークライン(SPARKLINE)の指定内容が不正です(\"C2:C9\")。"},
        {"A2:A2.SPARKLINE=data", -3, "TOVA-02622 スパークライン(SPARKLINE)の指定内容が不正です(\"data\")。"},
        {"A2.SPARKLINE=B2:B9", -3, "TOVA-02101 セル範囲指定(RANGE)が必要です(\"SPARKLINE\")。"},
        {"A2:A2.SPARKLINE.KIND=PIE", -3, "TOVA-02622 スパークライン(SPARKLINE)の指定内容が不正です(\"PIE\")。"},
        {"A2:A2.SPARKLINE.DISPLAY=ALL", -3, "TOVA-02622 スパークライン(SPARKLINE)の指定内容が不正です(\"ALL\")。"},
        {"A2:A2.SPARKLINE.LOW.COLOR=NONE", -1, "TOVA-02401 色(COLOR)の指定内容が不正です(\"NONE\")。"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(put(c.list), c.code) << c.list;
        EXPECT_EQ(message(), c.message) << c.list;
    }
    EXPECT_EQ(book().sparklines.size(), 4u);

    auto other = test::make_open_book(2);
    // A sparkline on Sheet1 does not allow KIND on Sheet2: a setting needs a SPARKLINE on the
    // current sheet.
    EXPECT_EQ(TOVA_put_values(other.get(), "SHEET=Sheet1 A1:A1.SPARKLINE=B1:C1 SHEET=Sheet2 A1:A1.SPARKLINE.KIND=BAR"), -3);
    EXPECT_EQ(test::utf8_of_sjis(other->log.error_info),
              "TOVA-02621 (\"スパークライン.種類\")の前にスパークラインが指定されていません。");
}

// CONTROL statements with no cell fill a template; each CONTROL on cells copies it, CHECKED on C2
// changes only C2's copy, and RESET=TRUE returns the template to defaults before D4 and E5 are
// made.
TEST_F(SheetObjectStatements, ControlsCopyTheirTemplateOnEveryCell) {
    ASSERT_EQ(put("CONTROL.TEXT=\"Agree & <go>\" CONTROL.WIDTH=120 CONTROL.HEIGHT=20 CONTROL.OFFSET.X=4 CONTROL.3D=TRUE "
                  "B2:C2.CONTROL=CHECKBOX C2.CONTROL.CHECKED=TRUE CONTROL.RESET=TRUE D4.コントロール=ラジオボタン "
                  "CONTROL.DEGREE=90 E5.CONTROL=SCROLLBAR"),
              0)
        << message();
    const std::vector<model::Control>& controls = book().controls;
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[0].kind, model::kCheckBox);
    EXPECT_EQ(controls[0].text, "Agree & <go>");
    EXPECT_EQ(controls[0].width, 120);
    EXPECT_EQ(controls[0].height, 20);
    EXPECT_EQ(controls[0].offset_x, 4);
    EXPECT_TRUE(controls[0].three_d);
    EXPECT_FALSE(controls[0].checked);
    EXPECT_EQ(controls[1].column, 2);
    EXPECT_TRUE(controls[1].checked);
    EXPECT_EQ(controls[2].kind, model::kOptionButton);
    EXPECT_EQ(controls[2].text, "");
    EXPECT_EQ(controls[2].width, 100);
    EXPECT_FALSE(controls[2].three_d);
    EXPECT_EQ(controls[3].rotation, 90);

    struct Case {
        const char* list;
        std::string message;
    };
    const Case kCases[] = {
        {"A1.CONTROL=BUTTON", "TOVA-02623 コントロール(CONTROL)の指定内容が不正です(\"BUTTON\")。"},
        {"CONTROL.WIDTH=0", "TOVA-02623 コントロール(CONTROL)の指定内容が不正です(\"0\")。"},
        {"CONTROL.HEIGHT=tall", "TOVA-02623 コントロール(CONTROL)の指定内容が不正です(\"tall\")。"},
        {"CONTROL.OFFSET.Y=-1", "TOVA-02623 コントロール(CONTROL)の指定内容が不正です(\"-1\")。"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(put(c.list), -3) << c.list;
        EXPECT_EQ(message(), c.message) << c.list;
    }
    // The refused CONTROL values left the template's width at its default of 100.
    EXPECT_EQ(work_area(*book_)->control_template.width, 100);
}

// A1:B1048576 has 2097152 cells and is refused for every kind of object, while A1:A1048576,
// exactly 1048576 cells, is accepted and makes one control per cell.
TEST_F(SheetObjectStatements, ObjectsForEveryCellAreMadeForAColumnsWorthAtMost) {
    for (const char* statement : {"COMMENT=memo", "COMMENT.FONT.SIZE=10", "CONTROL=CHECKBOX", "SPARKLINE=C1:C2"}) {
        const std::string list = std::string("A1:B1048576.") + statement;
        EXPECT_EQ(put(list), -3) << list;
        EXPECT_EQ(message(), "TOVA-02102 セル範囲指定(RANGE)が大きすぎます(\"A1:B1048576\")。最大セル数は(1048576)です。")
            << list;
    }
    ASSERT_EQ(put("A1:A1048576.CONTROL=CHECKBOX"), 0) << message();
    EXPECT_EQ(book().controls.size(), 1048576u);
    EXPECT_TRUE(book().comments.empty());
    EXPECT_TRUE(book().sparklines.empty());
}

}  // namespace
}  // namespace tova
