// Book, sheet, page and header statements as they land in the book.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/flags.hpp"
#include "book/work_area.hpp"
#include "model/styles.hpp"
#include "support/data_sheet_book.hpp"
#include "support/test_support.hpp"
#include "support/xlsx_packages.hpp"
#include "tova_api.h"

namespace tova {
namespace {

class SheetStatements : public test::DataSheetBook {
protected:
    // put returns the API's own result code unchanged, so tests compare it directly with 0, -1, -3
    // or -909.
    int put(const std::string& list) { return TOVA_put_values(book_.get(), list.c_str()); }
    // wb() reaches the model behind the handle through work_area; tests read it to see where
    // statements landed.
    model::Workbook& wb() { return work_area(*book_)->book; }
    // sheet() uses at(), so an index past the last sheet throws instead of reading outside the
    // vector.
    model::Sheet& sheet(int index = 0) { return wb().sheets.at(index); }
    model::SheetProperties& props() { return sheet().properties; }
    // code() keeps the first 10 bytes of the message, which is "TOVA-" and five digits, e.g.
    // "TOVA-02403".
    std::string code() { return message().substr(0, 10); }

};

// A statement that fails: its result and the start of its message.
struct Refusal {
    // The statement as put, alone.
    const char* statement;
    // The result expected: most refusals give -3, colour and header or book font style values give
    // -1.
    int rc;
    // A prefix of the expected message, matched from its start.
    const char* message;
};

// The last sheet cases are refused as names: a slash, an empty name, 32 characters, a quoted
// apostrophe name, and "data", which matches the existing sheet named Data regardless of case.
const Refusal kRefusals[] = {
    {"ZOOM=9", -3, "TOVA-02313 ズーム(ZOOM)値の範囲(10～400)が不正です(\"9\")"},
    {"ZOOM=401", -3, "TOVA-02313"},
    {"ZOOM=big", -3, "TOVA-02313"},
    {"SHEET.HIDDEN=maybe", -3, "TOVA-02200 サポート外のキーワードです(\"maybe\")"},
    {"SHEET.ORDER=UP", -3, "TOVA-02200"},
    {"BOOK.RECALC=1", -3, "TOVA-02200"},
    {"SHEET.FROZEN_SPLIT=B", -3, "TOVA-02506"},
    {"SHEET.SCROLL_ROW=0", -3, "TOVA-02302 数値が不正です(\"0\")"},
    {"SHEET.SCROLL_ROW=top", -3, "TOVA-02302"},
    {"SHEET.TAB.COLOR=#12345", -1, "TOVA-02401"},
    {"SHEET.TAB.COLOR=12345", -1, "TOVA-02401"},
    {"SHEET.PASSWORD=12345678901234567", -3, "TOVA-02210 キーワードが長すぎます(\"12345678901234567\")。最大長は(16)バイトです。"},
    {"BOOK.WRITE_PASSWORD=12345678901234567", -3, "TOVA-02210 キーワードが長すぎます(\"12345678901234567\")。最大長は(16)バイトです。"},
    {"PAPER.SCALE=5", -3, "TOVA-02302"},
    {"PAPER.DPI=-1", -3, "TOVA-02302"},
    {"PAPER.MARGIN.TOP=1cm", -3, "TOVA-02302"},
    {"PRINT_PAGE_FIT.VERTICAL=0", -3, "TOVA-02507 印刷ページ数合わせ(PRINT_PAGE_FIT)の指定内容が不正です(\"0\")"},
    {"PRINT_PAGE_FIT.HORIZONTAL=x", -3, "TOVA-02507"},
    {"SHEET.PRINT_TITLE_ROW=0", -3, "TOVA-02504"},
    {"SHEET.PRINT_TITLE_ROW=A", -3, "TOVA-02504"},
    {"SHEET.PRINT_TITLE_COLUMN=ABCD", -3, "TOVA-02505"},
    {"SHEET.PRINT_TITLE_COLUMN=A1", -3, "TOVA-02505"},
    {"SHEET.PRINT_TITLE_COLUMN=XFE", -3, "TOVA-02505"},
    {"SHEET.HEADER.LEFT.FONT.NAME=Arial", -1, "TOVA-02403"},
    {"SHEET.HEADER.LEFT.FONT.SIZE=big", -1, "TOVA-02403"},
    {"SHEET.FOOTER.CENTER.FONT.STYLE=heavy", -1, "TOVA-02403"},
    {"SHEET.FOOTER.RIGHT.FONT.COLOR=ピンク", -1, "TOVA-02401"},
    {"BOOK.FONT.SIZE=big", -3, "TOVA-02403"},
    {"BOOK.FONT.SIZE=0", -3, "TOVA-02403"},
    {"BOOK.FONT.STYLE=heavy", -1, "TOVA-02403"},
    {"BOOK.FONT.COLOR=ピンク", -1, "TOVA-02401"},
    {"PAPER.SIZE=TABLOID", -3, "TOVA-02501"},
    {"PAPER.SIZE=\"\"", -3, "TOVA-02501"},
    {"PAPER.ORIENTATION=SIDEWAYS", -3, "TOVA-02501"},
    {"BOOK.WIDTH=-5", -3, "TOVA-02302"},
    {"BOOK.X=left", -3, "TOVA-02302"},
    {"SHEET=\"a/b\"", -3, "TOVA-02320"},
    {"SHEET=\"\"", -3, "TOVA-02320"},
    {"SHEET=\"12345678901234567890123456789012\"", -3, "TOVA-02320"},
    {"SHEET=data", -3, "TOVA-02321 既に存在しているシート名です(\"data\")"},
    {"SHEET=\"'quoted'\"", -3, "TOVA-02320"},
};

// All refusals run on one book in turn, so the checks after the loop show that none of them left a
// change behind.
TEST_F(SheetStatements, RefusedValuesLeaveTheBookAsItWas) {
    const model::SheetProperties before = props();
    for (const Refusal& r : kRefusals) {
        EXPECT_EQ(put(r.statement), r.rc) << r.statement;
        // rfind with position 0 can only match at the start, so this is a starts-with test of the
        // message.
        EXPECT_EQ(message().rfind(r.message, 0), 0u) << r.statement << ": " << message();
    }
    // No refused SHEET statement appended a sheet.
    EXPECT_EQ(wb().sheets.size(), 1u);
    EXPECT_EQ(props().view.zoom, before.view.zoom);
    EXPECT_EQ(props().page.scale, before.page.scale);
    // Both refused PRINT_TITLE_ROW values left the first title row at 0.
    EXPECT_EQ(props().page.title_first_row, 0);
    // Font 0 still equals a default-built XLS_FONT, so the refused BOOK.FONT size, style and
    // colour changed nothing.
    EXPECT_EQ(styles_of(*book_).fonts[0], model::XLS_FONT{});
}

// An extension is added unless the name already ends in the right one, in any case: a.x gives
// a.x.xlsx and .xlsx gives .xlsx.xlsx; with the macro flag on, report.xlsx becomes report.xlsm.
TEST_F(SheetStatements, BookFileNames) {
    struct Case { const char* value; const char* stored; bool macro; };
    const Case cases[] = {
        {"report", "report.xlsx", false},         {"report.XLSX", "report.XLSX", false},
        {"a.x", "a.x.xlsx", false},               {".xlsx", ".xlsx.xlsx", false},
        {"/tmp/売上.xlsx", "/tmp/売上.xlsx", false}, {"report", "report.xlsm", true},
        {"report.xlsx", "report.xlsm", true},     {"report.XLSM", "report.XLSM", true},
    };
    for (const Case& c : cases) {
        // The flag is set before each BOOK statement because it decides the extension when the
        // name is stored.
        set_flag(*book_, XLS_FLAG_MACRO_ENABLED, c.macro);
        ASSERT_EQ(put(std::string("BOOK=\"") + c.value + "\""), 0) << c.value;
        EXPECT_STREQ(book_->file_name, c.stored);
    }
    // A 252-byte name is refused with -909 and TOVA-00005, and the name from the last case stays.
    EXPECT_EQ(put("BOOK=" + std::string(252, 'n')), -909);
    EXPECT_EQ(code(), "TOVA-00005");
    EXPECT_STREQ(book_->file_name, "report.XLSM");
    // BOOK.NAME with one byte fewer, 251, is accepted.
    EXPECT_EQ(put("BOOK.NAME=" + std::string(251, 'n')), 0);
}

// Document properties are stored in the given UTF-8 as they are; TAG goes to keywords and COMMENT
// to description.
TEST_F(SheetStatements, DocumentPropertiesAreUtf8WithTheirLimits) {
    // Quoting keeps the spaces and the ampersand inside a value.
    ASSERT_EQ(put("BOOK.COMPANY=\"R&D 株式会社\" BOOK.CREATOR=山田 BOOK.MANAGER=boss BOOK.TITLE=売上 "
                  "BOOK.SUBJECT=月次 BOOK.TAG=\"a b\" BOOK.COMMENT=メモ"),
              0);
    EXPECT_STREQ(book_->company, "R&D 株式会社");
    EXPECT_STREQ(book_->creator, "山田");
    EXPECT_STREQ(book_->manager, "boss");
    EXPECT_STREQ(book_->title, "売上");
    EXPECT_STREQ(book_->subject, "月次");
    EXPECT_STREQ(book_->keywords, "a b");
    EXPECT_STREQ(book_->description, "メモ");
    // 50 characters of three UTF-8 bytes each fill the 150 bytes exactly; one more byte is too many.
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += "あ";
    EXPECT_EQ(put("BOOK.COMPANY=" + fifty), 0);
    // The limit counts bytes, not characters: 150 bytes fit, 151 are refused with -909 and a
    // message stating 150.
    EXPECT_EQ(put("BOOK.COMPANY=" + fifty + "x"), -909);
    EXPECT_NE(message().find("最大長は(150)バイトです。"), std::string::npos) << message();
    EXPECT_EQ(put("BOOK.TITLE=" + std::string(301, 't')), -909);
    EXPECT_NE(message().find("(300)"), std::string::npos);
    // The refused longer value left the earlier 150-byte company in place.
    EXPECT_STREQ(book_->company, fifty.c_str());
}

// Yes and no words may be Japanese; "1,200" is read with its digit grouping as 1200, and "900.7"
// is cut to 900, not rounded.
TEST_F(SheetStatements, BookOptionsPasswordsAndWindow) {
    ASSERT_EQ(put("BOOK.RECALC=FALSE BOOK.BACKUP=する BOOK.FINAL=TRUE SHEET.ORDER=DESC BOOK.WRITE_PASSWORD=secret "
                  "BOOK.X=20 BOOK.Y=30 BOOK.WIDTH=1,200 BOOK.HEIGHT=900.7"),
              0);
    EXPECT_FALSE(flag_on(*book_, XLS_FLAG_RECALC));
    EXPECT_TRUE(flag_on(*book_, XLS_FLAG_BACKUP));
    EXPECT_TRUE(flag_on(*book_, XLS_FLAG_FINAL));
    EXPECT_TRUE(flag_on(*book_, XLS_FLAG_DESCENDING_SHEETS));
    EXPECT_EQ(wb().write_password, "secret");
    EXPECT_EQ(book_->window_x, 20);
    EXPECT_EQ(book_->window_y, 30);
    EXPECT_EQ(book_->window_width, 1200);
    EXPECT_EQ(book_->window_height, 900);
    // 正 turns descending sheet order off again and する turns recalculation on.
    ASSERT_EQ(put("SHEET.ORDER=正 BOOK.RECALC=する"), 0);
    EXPECT_FALSE(flag_on(*book_, XLS_FLAG_DESCENDING_SHEETS));
    EXPECT_TRUE(flag_on(*book_, XLS_FLAG_RECALC));
}

TEST_F(SheetStatements, AutoWidthOnlyTurnsOn) {
    // FALSE and an unknown word both leave the flag off; neither is refused.
    ASSERT_EQ(put("AUTO_WIDTH=FALSE AUTO_WIDTH=whatever"), 0);
    EXPECT_FALSE(flag_on(*book_, XLS_FLAG_AUTO_WIDTH));
    // Once TRUE has turned the flag on, a later FALSE in the same list does not clear it.
    ASSERT_EQ(put("AUTO_WIDTH=TRUE AUTO_WIDTH=FALSE"), 0);
    EXPECT_TRUE(flag_on(*book_, XLS_FLAG_AUTO_WIDTH));
}

// A known font name is stored as a code, here 20, while an unknown one such as Noto Sans is stored
// as kOwnFontName with its text.
TEST_F(SheetStatements, BookFontChangesFontZeroInPlace) {
    ASSERT_EQ(put("A1=x A2=y A2.FONT.SIZE=20"), 0);
    auto& fonts = styles_of(*book_).fonts;
    // The count is taken after A2's own font was added, so equality shows the BOOK.FONT statements
    // edited font 0 and added nothing.
    const int32_t count = fonts.size();
    ASSERT_EQ(put("BOOK.FONT.NAME=明朝 BOOK.FONT.SIZE=10.5 BOOK.FONT.STYLE=bold BOOK.FONT.COLOR=RED"), 0);
    EXPECT_EQ(fonts.size(), count);
    EXPECT_EQ(fonts[0].code, 20);
    EXPECT_EQ(fonts[0].size, 10.5);
    EXPECT_EQ(fonts[0].style, model::kBold);
    EXPECT_EQ(fonts[0].color, model::rgb(0xFF, 0, 0));
    // find_font now finds the changed font 0, and the default-built font is no longer in the table
    // at all.
    EXPECT_EQ(model::find_font(styles_of(*book_), fonts[0]), 0);
    EXPECT_EQ(model::find_font(styles_of(*book_), model::XLS_FONT{}), -1);
    // A font that a cell asks for now finds the new font 0 instead of adding one.
    model::XLS_FONT same = fonts[0];
    EXPECT_EQ(model::find_font(styles_of(*book_), same), 0);

    ASSERT_EQ(put("BOOK.FONT.NAME=\"Noto Sans\" BOOK.FONT.COLOR=#0080FF"), 0);
    EXPECT_EQ(fonts[0].code, model::kOwnFontName);
    EXPECT_EQ(fonts[0].name.view(), "Noto Sans");
    EXPECT_EQ(fonts[0].color, model::rgb(0x00, 0x80, 0xFF));
    // An 81-byte font name is refused with -1, and the name set before stays.
    EXPECT_EQ(put("BOOK.FONT.NAME=" + std::string(81, 'f')), -1);
    EXPECT_EQ(code(), "TOVA-02403");
    EXPECT_EQ(fonts[0].name.view(), "Noto Sans");
}

// SHEET with a new name appends the sheet and makes it current for later statements and later
// calls; sheet 0 gets no rows.
TEST_F(SheetStatements, SheetSelectsOrAppendsAndStaysCurrent) {
    ASSERT_EQ(put("SHEET=売上 A1=1"), 0);
    ASSERT_EQ(wb().sheets.size(), 2u);
    EXPECT_EQ(sheet(1).name, "売上");
    EXPECT_EQ(book_->cur_sheet, 1);
    EXPECT_EQ(sheet(1).rows.size(), 1u);
    EXPECT_TRUE(sheet(0).rows.empty());
    ASSERT_EQ(put("A2=2 SHEET.ZOOM=75"), 0);  // a later call stays on it
    EXPECT_EQ(sheet(1).rows.size(), 2u);
    EXPECT_EQ(sheet(1).properties.view.zoom, 75);
    // SHEET=Data selects the existing sheet 0, so ZOOM=10 lands there (props() reads sheet 0), and
    // SHEET=売上 switches back without adding a sheet.
    ASSERT_EQ(put("SHEET=Data ZOOM=10 SHEET=売上"), 0);
    EXPECT_EQ(wb().sheets.size(), 2u);
    EXPECT_EQ(props().view.zoom, 10);
    EXPECT_EQ(book_->cur_sheet, 1);
    // SHEET.NAME with a new name appends a third sheet, keeping ampersand, apostrophes and spaces,
    // and the ZOOM that follows goes to it.
    ASSERT_EQ(put("SHEET.NAME=\"R&D 'Plan' 2\" ZOOM=400"), 0);
    EXPECT_EQ(sheet(2).name, "R&D 'Plan' 2");
    EXPECT_EQ(sheet(2).properties.view.zoom, 400);
    // A failed statement leaves the current sheet where it was.
    EXPECT_EQ(put("SHEET=\"bad:name\""), -3);
    EXPECT_EQ(book_->cur_sheet, 2);
}

// In template mode SHEET can only select a sheet the book already has; SCROLL_ROW is stored
// zero-based, so 5 becomes 4.
TEST_F(SheetStatements, TemplateModeKeepsToTheTemplatesSheets) {
    set_flag(*book_, XLS_FLAG_TEMPLATE_MODE, true);
    EXPECT_EQ(put("SHEET=Data SHEET.SCROLL_ROW=5"), 0);
    EXPECT_EQ(sheet().scroll_row, 4);
    EXPECT_EQ(put("SHEET=Other"), -3);
    EXPECT_EQ(message(), "TOVA-03002 テンプレートシート(\"Other\")が取得できません。");
    // After the refused SHEET, ZOOM is refused too, with TOVA-02209.
    EXPECT_EQ(put("ZOOM=80"), -3);
    EXPECT_EQ(code(), "TOVA-02209");
}

// A book with no sheet refuses sheet statements with -901, but book statements run, and
// SHEET=First creates sheet 0 so the ZOOM after it applies there.
TEST_F(SheetStatements, SheetStatementsNeedASheet) {
    auto empty = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(empty.get(), "CHARSET=UTF8"), 0);
    EXPECT_EQ(TOVA_put_values(empty.get(), "ZOOM=80"), -901);
    EXPECT_EQ(TOVA_put_values(empty.get(), "BOOK.TITLE=t SHEET.ORDER=DESC SHEET=First ZOOM=80"), 0);
    EXPECT_EQ(work_area(*empty)->book.sheets.at(0).properties.view.zoom, 80);
}

// Display words map to modes (pageLayout 1, 改ページプレビュー 2); a named or #RRGGBB tab colour stores -1
// in tab_color with the colour in tab_rgb, and なし stores -2.
TEST_F(SheetStatements, ViewVisibilityAndTabColour) {
    ASSERT_EQ(put("SHEET.DISPLAY=pageLayout SHEET.HIDDEN=TRUE SHEET.HIDDEN_GRID=TRUE SHEET.HIDDEN_HEADER=する "
                  "SHEET.TAB.COLOR=BLUE"),
              0);
    EXPECT_EQ(props().view.mode, 1);
    EXPECT_TRUE(props().hidden);
    EXPECT_TRUE(props().view.hide_grid);
    EXPECT_TRUE(props().view.hide_headings);
    EXPECT_EQ(props().view.tab_color, -1);
    EXPECT_EQ(props().view.tab_rgb[2], 0xFF);
    ASSERT_EQ(put("SHEET.DISPLAY=改ページプレビュー SHEET.TAB.COLOR=#A0B0C0 SHEET.HIDDEN=FALSE"), 0);
    EXPECT_EQ(props().view.mode, 2);
    EXPECT_FALSE(props().hidden);
    EXPECT_EQ(props().view.tab_color, -1);
    EXPECT_EQ(props().view.tab_rgb[2], 0xC0);
    ASSERT_EQ(put("SHEET.TAB.COLOR=なし"), 0);
    EXPECT_EQ(props().view.tab_color, -2);
    ASSERT_EQ(put("SHEET.DISPLAY=normal"), 0);  // no word returns to the normal view
    EXPECT_EQ(props().view.mode, 2);
}

// Top and left frozen together give 2, and clearing left gives 0 rather than a top-only value.
TEST_F(SheetStatements, FrozenPanesAndScrollRow) {
    ASSERT_EQ(put("SHEET.FROZEN_TOP=TRUE SHEET.FROZEN_LEFT=TRUE"), 0);
    EXPECT_EQ(props().view.frozen, 2);
    ASSERT_EQ(put("SHEET.FROZEN_LEFT=FALSE"), 0);
    EXPECT_EQ(props().view.frozen, 0);
    // The split cell is stored zero-based: $B$3 gives row 2 and column 1; SCROLL_ROW=1 is stored
    // as 0.
    ASSERT_EQ(put("SHEET.FROZEN_SPLIT=$B$3 SHEET.SCROLL_ROW=1"), 0);
    EXPECT_EQ(props().view.split_row, 2);
    EXPECT_EQ(props().view.split_column, 1);
    EXPECT_EQ(sheet().scroll_row, 0);
}

// Protect=TRUE works without a password; after Protect=FALSE with a password in the same list the
// sheet is still protected.
TEST_F(SheetStatements, ProtectionAndItsThirteenOptions) {
    ASSERT_EQ(put("SHEET.Protect=TRUE"), 0);
    EXPECT_TRUE(props().is_protected);
    EXPECT_TRUE(props().password.empty());
    ASSERT_EQ(put("SHEET.Protect=FALSE SHEET.PASSWORD=1234567890123456"), 0);
    EXPECT_TRUE(props().is_protected);
    EXPECT_EQ(props().password, "1234567890123456");
    const char* options[] = {"formatCells", "formatColumns", "formatRows", "insColumns", "insRows",
                             "insHyperlinks", "delColumns", "delRows", "sort", "autoFilter",
                             "pivotTables", "objects", "scenarios"};
    // The option word at index i sets protection[i], so this array's order must match the model's
    // order, in which kProtectSort is the index of sort.
    for (size_t i = 0; i < std::size(options); ++i) {
        ASSERT_EQ(put(std::string("SHEET.Protect.") + options[i] + "=TRUE"), 0) << options[i];
        EXPECT_EQ(props().protection[i], 1) << options[i];
    }
    // Options take no error: any word but a yes clears the bit.
    ASSERT_EQ(put("SHEET.Protect.sort=maybe"), 0);  // anything but yes clears the option
    EXPECT_EQ(props().protection[model::kProtectSort], 0);
}

// Paper words are accepted in lower case or Japanese (b4, 横, a3); a margin may carry a leading
// plus sign, and margins are stored as given.
TEST_F(SheetStatements, PaperAndPrinting) {
    ASSERT_EQ(put("PAPER.SIZE=b4 PAPER.ORIENTATION=横 PAPER.SCALE=85 PAPER.DPI=600 PAPER.MARGIN.TOP=2.5 "
                  "PAPER.MARGIN.BOTTOM=1 PAPER.MARGIN.LEFT=0.5 PAPER.MARGIN.RIGHT=0 PAPER.MARGIN.HEADER=1.25 "
                  "PAPER.MARGIN.FOOTER=+0.3"),
              0);
    // page is a reference into the sheet, so it shows the later puts' changes without being read
    // again.
    const model::PageSetup& page = props().page;
    EXPECT_EQ(page.paper, 14);
    EXPECT_TRUE(page.landscape);
    EXPECT_EQ(page.scale, 85);
    EXPECT_EQ(page.print_quality, 600);
    EXPECT_DOUBLE_EQ(page.margins.top, 2.5);
    EXPECT_DOUBLE_EQ(page.margins.bottom, 1);
    EXPECT_DOUBLE_EQ(page.margins.left, 0.5);
    EXPECT_DOUBLE_EQ(page.margins.right, 0);
    EXPECT_DOUBLE_EQ(page.margins.header, 1.25);
    EXPECT_DOUBLE_EQ(page.margins.footer, 0.3);
    EXPECT_FALSE(page.fit_to_page);
    // A fit of one page wide sets fit_width 1, leaves fit_height 0 and turns fit_to_page on.
    ASSERT_EQ(put("PAPER.SIZE=LETTER PAPER.ORIENTATION=PORTRAIT PRINT_PAGE_FIT.HORIZONTAL=1"), 0);
    EXPECT_EQ(page.paper, 21);
    EXPECT_FALSE(page.landscape);
    EXPECT_EQ(page.fit_width, 1);
    EXPECT_EQ(page.fit_height, 0);
    EXPECT_TRUE(page.fit_to_page);
    ASSERT_EQ(put("PRINT_PAGE_FIT.VERTICAL=3 PAPER.SIZE=a3"), 0);
    EXPECT_EQ(page.fit_height, 3);
    EXPECT_EQ(page.paper, 3);
}

TEST_F(SheetStatements, PrintTitles) {
    struct Case { const char* statement; int first_row, last_row, first_column, last_column; };
    // The cases run in order on one book and each keeps what the earlier ones set, so columns stay
    // 0 until the first column case and rows stay 2 after it; titles are one-based, a reversed
    // range is stored in order, and a later single row or column replaces the whole range.
    const Case cases[] = {
        {"SHEET.PRINT_TITLE_ROW=3:1", 1, 3, 0, 0},
        {"SHEET.PRINT_TITLE_ROW=5:7 SHEET.PRINT_TITLE_ROW=2", 2, 2, 0, 0},  // never a reversed 7:2
        {"SHEET.PRINT_TITLE_COLUMN=b", 2, 2, 2, 2},
        {"SHEET.PRINT_TITLE_COLUMN=C:A", 2, 2, 1, 3},
        {"SHEET.PRINT_TITLE_COLUMN=A:D SHEET.PRINT_TITLE_COLUMN=XFD", 2, 2, 16384, 16384},
        {"SHEET.PRINT_TITLE_ROW=$1:$2 SHEET.PRINT_TITLE_COLUMN=$A:$B", 1, 2, 1, 2},
        {"SHEET.PRINT_TITLE_ROW=$4", 4, 4, 1, 2},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(put(c.statement), 0) << c.statement << ": " << message();
        const model::PageSetup& page = props().page;
        EXPECT_EQ(page.title_first_row, c.first_row) << c.statement;
        EXPECT_EQ(page.title_last_row, c.last_row) << c.statement;
        EXPECT_EQ(page.title_first_column, c.first_column) << c.statement;
        EXPECT_EQ(page.title_last_column, c.last_column) << c.statement;
    }
}

// Tokens in &[...] become the one-letter codes in English or Japanese; lower-case &[page_no] is
// not a token, so "&[" is dropped and "page_no]" stays.
TEST_F(SheetStatements, HeaderAndFooterTokens) {
    struct Case { const char* value; const char* stored; };
    const Case cases[] = {
        {"Page &[PAGE_NO] of &[PAGE_TOTAL]", "Page &P of &N"},
        {"&[page_no]", "page_no]"},
        {"A&xB", "AB"},
        {"A&日B", "AB"},  // the character after "&" goes whole
        {"end&", "end"},
        {"&", ""},
        {"&[パス]&[ファイル名]/&[シート名] &[日付] &[時刻]", "&Z&F/&A &D &T"},
        {"&[PATH]&[FILE_NAME]&[SHEET_NAME]&[DATE]&[TIME]&[ページ番号]/&[総ページ数]", "&Z&F&A&D&T&P/&N"},
        {"R&&D", "R&&D"},  // the file's own escape of an ampersand
        {"売上 <月次>", "売上 <月次>"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(put(std::string("SHEET.HEADER.LEFT=\"") + c.value + "\""), 0) << c.value;
        EXPECT_EQ(props().header_footer[model::kHeaderLeft].text, c.stored) << c.value;
    }
    struct Section { const char* path; model::HeaderFooterSection section; };
    const Section sections[] = {
        {"SHEET.HEADER.LEFT", model::kHeaderLeft},     {"SHEET.HEADER.CENTER", model::kHeaderCenter},
        {"SHEET.HEADER.RIGHT", model::kHeaderRight},   {"SHEET.FOOTER.LEFT", model::kFooterLeft},
        {"SHEET.FOOTER.CENTER", model::kFooterCenter}, {"SHEET.FOOTER.RIGHT", model::kFooterRight},
    };
    for (const Section& s : sections) {
        ASSERT_EQ(put(std::string(s.path) + "=" + s.path), 0);
        EXPECT_EQ(props().header_footer[s.section].text, s.path);
    }
    // 3999 bytes are accepted and 4000 refused with -1 and TOVA-02210, leaving the 3999-byte text.
    EXPECT_EQ(put("SHEET.FOOTER.LEFT=" + std::string(3999, 'x')), 0);
    EXPECT_EQ(put("SHEET.FOOTER.LEFT=" + std::string(4000, 'x')), -1);
    EXPECT_EQ(code(), "TOVA-02210");
    EXPECT_EQ(props().header_footer[model::kFooterLeft].text.size(), 3999u);
}

TEST_F(SheetStatements, HeaderAndFooterFonts) {
    // Each section starts with font code 10 and size 11.
    const model::XLS_FONT untouched = props().header_footer[model::kHeaderCenter].font;
    EXPECT_EQ(untouched.code, 10);
    EXPECT_EQ(untouched.size, 11);
    // Style words join with underscores into one bit set, a colour may be six hex digits without
    // #, and a named colour such as GREEN becomes its RGB value.
    ASSERT_EQ(put("SHEET.HEADER.CENTER.FONT.NAME=ポップ SHEET.HEADER.CENTER.FONT.SIZE=16 "
                  "SHEET.HEADER.CENTER.FONT.STYLE=bold_italic_underline SHEET.HEADER.CENTER.FONT.COLOR=FF8000 "
                  "SHEET.FOOTER.RIGHT.FONT.COLOR=GREEN"),
              0);
    const model::XLS_FONT& font = props().header_footer[model::kHeaderCenter].font;
    EXPECT_EQ(font.code, 31);
    EXPECT_EQ(font.size, 16);
    EXPECT_EQ(font.style, model::kBold | model::kItalic | model::kUnderline);
    EXPECT_EQ(font.color, model::rgb(0xFF, 0x80, 0x00));
    EXPECT_EQ(props().header_footer[model::kFooterRight].font.color, model::rgb(0, 0x80, 0));
    // NONE resets the colour to a default-built ColorRef, and the untouched left header keeps its
    // starting font.
    ASSERT_EQ(put("SHEET.FOOTER.RIGHT.FONT.COLOR=NONE"), 0);
    EXPECT_EQ(props().header_footer[model::kFooterRight].font.color, model::ColorRef{});
    EXPECT_EQ(props().header_footer[model::kHeaderLeft].font, untouched);
}

// Adds a scratch directory for each test, made in SetUp and removed with its contents in TearDown.
class TemplateStatement : public SheetStatements {
protected:
    void SetUp() override {
        SheetStatements::SetUp();
        dir_ = test::make_scratch_dir("template-statement");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string file(const std::string& name, const std::string& bytes) {
        std::string path = dir_ + "/" + name;
        // The unnamed ofstream is destroyed at the end of this statement, so the file is flushed
        // and closed before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string dir_;
};

// TEMPLATE adds .xlsx to the name it is given, so absent is sought as absent.xlsx and notes.txt as
// notes.txt.xlsx, which does not exist.
TEST_F(TemplateStatement, MissingOrForeignFilesAreRefused) {
    EXPECT_EQ(put("TEMPLATE=\"" + dir_ + "/absent\""), -101);
    EXPECT_EQ(message(), "TOVA-03101 Excelファイルオープンエラー(\"" + dir_ + "/absent.xlsx\")。");
    std::string text = file("notes.txt", "just text");
    EXPECT_EQ(put("TEMPLATE=\"" + text + "\""), -101);
    EXPECT_EQ(code(), "TOVA-03101");  // notes.txt.xlsx does not exist
    file("fake.xlsx", "not a zip at all");
    EXPECT_EQ(put("TEMPLATE=\"" + dir_ + "/fake\""), -101);
    // A file that exists but is not a zip archive also gives -101, now with TOVA-00900, and
    // template mode stays off.
    EXPECT_EQ(code(), "TOVA-00900");
    EXPECT_FALSE(flag_on(*book_, XLS_FLAG_TEMPLATE_MODE));
}

TEST_F(TemplateStatement, AnUnreadablePackageLeavesTheBookAsItWas) {
    // A zip archive without a workbook in it.
    test::write_package(dir_ + "/source.xlsx", {{"notes.txt", "no workbook here"}});

    ASSERT_EQ(put("A1=kept ZOOM=90 BOOK.TITLE=before"), 0);
    // A zip without a workbook gives -4, and the sheet, zoom, row, title and three fonts the book
    // had before are all left as they were.
    EXPECT_EQ(put("TEMPLATE=\"" + dir_ + "/source.xlsx\""), -4);
    EXPECT_EQ(code(), "TOVA-00900");
    EXPECT_FALSE(flag_on(*book_, XLS_FLAG_TEMPLATE_MODE));
    ASSERT_EQ(wb().sheets.size(), 1u);
    EXPECT_EQ(sheet().name, "Data");
    EXPECT_EQ(props().view.zoom, 90);
    EXPECT_EQ(sheet().rows.size(), 1u);
    EXPECT_STREQ(book_->title, "before");
    EXPECT_EQ(styles_of(*book_).fonts.size(), 3);
    // Statements that template mode forbids still run: the book is a new book.
    EXPECT_EQ(put("ZOOM=70"), 0);
}

TEST_F(TemplateStatement, ThumbnailMustBeAJpegFile) {
    EXPECT_EQ(put("BOOK.THUMBNAIL.PATH=\"" + dir_ + "/none.jpeg\""), -101);
    EXPECT_EQ(code(), "TOVA-03102");
    // The length 16 is passed so the string keeps its embedded zero bytes rather than stopping at
    // the first one.
    std::string png = file("t.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    // A file that is not a JPEG is refused with -3 and TOVA-03190, and the thumbnail path stays
    // empty.
    EXPECT_EQ(put("BOOK.THUMBNAIL.PATH=\"" + png + "\""), -3);
    EXPECT_EQ(code(), "TOVA-03190");
    EXPECT_EQ(book_->thumbnail_path[0], '\0');
    std::string jpeg = file("t.jpeg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01", 16));
    ASSERT_EQ(put("BOOK.THUMBNAIL.PATH=\"" + jpeg + "\""), 0) << message();
    EXPECT_EQ(book_->thumbnail_path, jpeg);
    // A 257-byte path is refused with -3 and TOVA-00005, before the file is looked for.
    EXPECT_EQ(put("BOOK.THUMBNAIL.PATH=" + std::string(257, 'p')), -3);
    EXPECT_EQ(code(), "TOVA-00005");
}

}  // namespace
}  // namespace tova
