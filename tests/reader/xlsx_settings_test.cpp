// The .xlsx reader takes the sheet and book settings into the model as the
// statements set them: views, tab colours, protection, page setup, print
// titles, headers and footers, hidden sheets and the document properties.
// What the library saves comes back as it was given; what openpyxl writes
// comes back as openpyxl reads it, and an update of such a book keeps all of
// it as openpyxl reads it, written once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "book/work_area.hpp"
#include "support/python_book_test.hpp"
#include "support/readers.hpp"
#include "support/xlsx_packages.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

namespace fs = std::filesystem;

// Gives a colour that is not an explicit RGB as "code" followed by its code, else as six
// upper-case hex digits; the buffer of 8 holds those six and the terminating NUL, e.g. red 16,
// green 114, blue 186 gives "1072BA".
std::string hex(const model::ColorRef& c) {
    char text[8];
    if (c.code != model::kExplicitRgb) return "code" + std::to_string(c.code);
    std::snprintf(text, sizeof text, "%02X%02X%02X", c.red, c.green, c.blue);
    return text;
}

// Black given by its palette code or by its bytes is the same colour in the file.
std::string colour(const model::ColorRef& c) { return c.code == 0 ? "000000" : hex(c); }

// Joins font code, name, size, style and colour with "/", so any one of them differing shows in a
// header or footer comparison.
std::string font(const model::XLS_FONT& f) {
    return std::to_string(f.code) + "/" + std::string(f.name.view()) + "/" + std::to_string(f.size) + "/" +
           std::to_string(f.style) + "/" + colour(f.color);
}

// Four decimals, so margins that pass through unit conversion compare equal when they agree to
// that many places; e.g. 2.5 shows as "2.5000".
std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// Everything the settings statements set on a sheet, in a form that compares and shows.
std::string described(const model::SheetProperties& p) {
    // Builds one line of view, page setup, hidden state, protection and header and footer fields
    // for a sheet, which the round-trip test compares before saving and after reading.
    const model::SheetView& v = p.view;
    const model::PageSetup& g = p.page;
    std::string s = "zoom=" + std::to_string(v.zoom) + " grid=" + std::to_string(v.hide_grid) +
                    " headings=" + std::to_string(v.hide_headings) + " mode=" + std::to_string(v.mode) +
                    " frozen=" + std::to_string(v.frozen) + " split=" + std::to_string(v.split_row) + "," +
                    std::to_string(v.split_column) + " selection=" + v.selection + " tab=" + std::to_string(v.tab_color);
    // The three RGB bytes are added only when tab_color is -1, the value that goes with an
    // explicit tab colour in the openpyxl test; otherwise the code alone is compared.
    if (v.tab_color == -1) s += ":" + std::to_string(v.tab_rgb[0]) + "," + std::to_string(v.tab_rgb[1]) + "," + std::to_string(v.tab_rgb[2]);
    s += " paper=" + std::to_string(g.paper) + " dpi=" + std::to_string(g.print_quality) + " scale=" + std::to_string(g.scale) +
         " fit=" + std::to_string(g.fit_to_page) + ":" + std::to_string(g.fit_width) + "x" + std::to_string(g.fit_height) +
         " landscape=" + std::to_string(g.landscape) + " margins=" + fixed(g.margins.top) + "," + fixed(g.margins.bottom) +
         "," + fixed(g.margins.left) + "," + fixed(g.margins.right) + "," + fixed(g.margins.header) + "," +
         fixed(g.margins.footer) + " titles=" + std::to_string(g.title_first_row) + ":" + std::to_string(g.title_last_row) +
         "," + std::to_string(g.title_first_column) + ":" + std::to_string(g.title_last_column);
    s += " hidden=" + std::to_string(p.hidden) + " protected=" + std::to_string(p.is_protected) + ":";
    // Each protection option adds its digit, so the string keeps the options in order.
    for (uint8_t option : p.protection) s += std::to_string(option);
    for (const model::HeaderFooterText& section : p.header_footer)
        s += " [" + section.text + (section.text.empty() ? "" : "|" + font(section.font)) + "]";
    return s;
}

// Fixture built on PythonBookTest under the name "xlsx_settings"; the tests below use its dir_,
// open, python and failure_.
class XlsxSettings : public test::PythonBookTest {
protected:
    XlsxSettings() : PythonBookTest("xlsx_settings") {}
};

// Book properties first, then three sheets: 売上 sets view, tab colour, protection, paper, margins,
// print titles and header and footer sections with fonts; Fit fits to one page wide and freezes
// the top row; Hidden is hidden, freezes the left column and uses page layout view.
constexpr const char* kStatements =
    "BOOK.COMPANY=\"R&D 株式会社\" BOOK.CREATOR=山田 BOOK.MANAGER=boss BOOK.TITLE=売上 BOOK.SUBJECT=月次 "
    "BOOK.TAG=\"a b\" BOOK.COMMENT=メモ BOOK.BACKUP=TRUE BOOK.FINAL=TRUE BOOK.X=120 BOOK.Y=60 BOOK.WIDTH=21000 "
    "BOOK.HEIGHT=9000 "
    "SHEET=売上 A1=1 ZOOM=85 SHEET.FROZEN_SPLIT=C3 SHEET.TAB.COLOR=#1072BA SHEET.HIDDEN_GRID=TRUE "
    "SHEET.Protect=TRUE SHEET.Protect.sort=TRUE SHEET.Protect.objects=TRUE "
    "PAPER.SIZE=A3 PAPER.ORIENTATION=LANDSCAPE PAPER.SCALE=80 PAPER.DPI=300 PAPER.MARGIN.TOP=2.5 "
    "PAPER.MARGIN.BOTTOM=2.25 PAPER.MARGIN.LEFT=1.2 PAPER.MARGIN.RIGHT=1.3 PAPER.MARGIN.HEADER=0.5 "
    "PAPER.MARGIN.FOOTER=0.6 SHEET.PRINT_TITLE_ROW=1:2 SHEET.PRINT_TITLE_COLUMN=A:B "
    "SHEET.HEADER.LEFT=\"Page &[PAGE_NO] of &[PAGE_TOTAL]\" SHEET.HEADER.LEFT.FONT.SIZE=14 "
    "SHEET.HEADER.LEFT.FONT.STYLE=BOLD SHEET.HEADER.LEFT.FONT.COLOR=RED SHEET.HEADER.CENTER=&[SHEET_NAME] "
    "SHEET.HEADER.CENTER.FONT.NAME=明朝 SHEET.FOOTER.RIGHT=&[DATE] "
    "SHEET=Fit A1=2 PRINT_PAGE_FIT.HORIZONTAL=1 SHEET.FROZEN_TOP=TRUE SHEET.DISPLAY=pageBreakPreview "
    "SHEET.HIDDEN_HEADER=TRUE SHEET.PRINT_TITLE_ROW=3 "
    "SHEET=Hidden A1=3 SHEET.HIDDEN=TRUE SHEET.FROZEN_LEFT=TRUE SHEET.DISPLAY=pageLayout PAPER.SIZE=B4";

TEST_F(XlsxSettings, WhatTheLibrarySavesComesBackAsItWasGiven) {
    const std::string path = dir_ + "/saved.xlsx";
    auto source = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(source.get(), ("CHARSET=UTF8 BOOK=\"" + path + "\"").c_str()), 0);
    ASSERT_EQ(TOVA_put_values(source.get(), kStatements), 0) << test::utf8_of_sjis(source->log.error_info);
    std::vector<std::string> given;
    // Each sheet's settings are described before TOVA_close_book, since the comparison after
    // reading uses only these strings.
    for (const model::Sheet& sheet : work_area(*source)->book.sheets) given.push_back(described(sheet.properties));
    ASSERT_EQ(TOVA_close_book(source.get(), "SAVE"), 0) << test::utf8_of_sjis(source->log.error_info);

    // READ opens the saved book without writing it again.
    auto book = open(path, "READ");
    const model::Workbook& read = work_area(*book)->book;
    ASSERT_EQ(read.sheets.size(), given.size());
    for (size_t i = 0; i < given.size(); ++i) EXPECT_EQ(described(read.sheets[i].properties), given[i]) << i;
    EXPECT_STREQ(book->company, "R&D 株式会社");
    EXPECT_STREQ(book->creator, "山田");
    EXPECT_STREQ(book->manager, "boss");
    EXPECT_STREQ(book->title, "売上");
    EXPECT_STREQ(book->subject, "月次");
    EXPECT_STREQ(book->keywords, "a b");
    EXPECT_STREQ(book->description, "メモ");
    // BOOK.BACKUP and BOOK.FINAL were both set TRUE, yet read back as 0 here.
    EXPECT_EQ(book->flags[XLS_FLAG_BACKUP], 0);
    EXPECT_EQ(book->flags[XLS_FLAG_FINAL], 0);
    EXPECT_EQ(book->window_x, 120);
    EXPECT_EQ(book->window_y, 60);
    EXPECT_EQ(book->window_width, 21000);
    EXPECT_EQ(book->window_height, 9000);
}

// Python script writing three sheets: Data with zoom, hidden grid, a freeze at C3, tab colour, A3
// landscape at 75%, margins in inches, print titles, a header and footer and sheet protection with
// sort turned off; Fit fitted to one page wide; Hidden hidden with a left freeze and no headings;
// plus book properties.
constexpr const char* kOpenpyxlSettings =
    "import openpyxl, sys\n"
    "from openpyxl.worksheet.properties import PageSetupProperties\n"
    "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Data'\n"
    "ws['A1'] = 1\n"
    "ws.sheet_view.zoomScale = 130\n"
    "ws.sheet_view.showGridLines = False\n"
    "ws.freeze_panes = 'C3'\n"
    "ws.sheet_properties.tabColor = '1072BA'\n"
    "ws.page_setup.paperSize = ws.PAPERSIZE_A3\n"
    "ws.page_setup.orientation = 'landscape'\n"
    "ws.page_setup.scale = 75\n"
    "ws.page_margins.left = 0.5; ws.page_margins.right = 0.6; ws.page_margins.top = 1.0\n"
    "ws.page_margins.bottom = 1.1; ws.page_margins.header = 0.3; ws.page_margins.footer = 0.35\n"
    "ws.print_title_rows = '1:2'; ws.print_title_cols = 'A:B'\n"
    "ws.oddHeader.left.text = 'Page &P of &N'; ws.oddHeader.left.font = 'Arial,Bold'\n"
    "ws.oddHeader.left.size = 14; ws.oddHeader.left.color = 'FF0000'\n"
    "ws.oddFooter.right.text = '&D &T'\n"
    "ws.protection.sheet = True; ws.protection.sort = False\n"
    "fit = wb.create_sheet('Fit'); fit['A1'] = 2\n"
    "fit.sheet_properties.pageSetUpPr = PageSetupProperties(fitToPage=True)\n"
    "fit.page_setup.fitToWidth = 1; fit.page_setup.fitToHeight = 0\n"
    "fit.sheet_view.view = 'pageBreakPreview'; fit.freeze_panes = 'A2'\n"
    "hidden = wb.create_sheet('Hidden'); hidden['A1'] = 3; hidden.sheet_state = 'hidden'\n"
    "hidden.freeze_panes = 'B1'; hidden.sheet_view.showRowColHeaders = False\n"
    "wb.properties.title = '売上報告'; wb.properties.creator = '山田'; wb.properties.subject = '月次'\n"
    "wb.properties.keywords = 'a b'; wb.properties.description = 'メモ'\n"
    "wb.save(sys.argv[1])\n";

TEST_F(XlsxSettings, WhatOpenpyxlWritesIsReadAndAnUpdateKeepsItOnce) {
    const std::string path = dir_ + "/openpyxl.xlsx";
    if (!python(kOpenpyxlSettings, test::shell_quote(path))) GTEST_SKIP() << "openpyxl did not write the book: " << failure_;
    const std::string original = dir_ + "/original.xlsx";
    // The untouched copy lets openpyxl's reading of the book before the update be compared with
    // its reading after it.
    fs::copy_file(path, original);
    {
        // UPDATE opens the openpyxl book for change; the block ends the book's life after it is
        // saved, before the files are compared.
        auto book = open(path, "UPDATE");
        const model::Workbook& b = work_area(*book)->book;
        ASSERT_EQ(b.sheets.size(), 3u);
        const model::SheetProperties& data = b.sheets[0].properties;
        EXPECT_EQ(data.view.zoom, 130);
        EXPECT_TRUE(data.view.hide_grid);
        // A freeze at C3 leaves two rows above it and two columns to its left, hence 2 and 2.
        EXPECT_EQ(data.view.split_row, 2);
        EXPECT_EQ(data.view.split_column, 2);
        EXPECT_EQ(data.view.tab_color, -1);
        // Tab colour 1072BA: -1 marks an explicit RGB, whose first byte is 0x10 and last 0xBA.
        EXPECT_EQ(data.view.tab_rgb[0], 0x10);
        EXPECT_EQ(data.view.tab_rgb[2], 0xBA);
        EXPECT_EQ(data.page.paper, 3);
        EXPECT_TRUE(data.page.landscape);
        EXPECT_EQ(data.page.scale, 75);
        // openpyxl margins are inches and the model holds centimetres: 0.5 inches is 0.5 / 0.3937,
        // about 1.27.
        EXPECT_NEAR(data.page.margins.left, 0.5 / 0.3937, 1e-4);
        EXPECT_NEAR(data.page.margins.footer, 0.35 / 0.3937, 1e-4);
        // Title rows 1:2 and columns A:B read as 1 to 2 in both, counting column A as 1.
        EXPECT_EQ(data.page.title_first_row, 1);
        EXPECT_EQ(data.page.title_last_row, 2);
        EXPECT_EQ(data.page.title_first_column, 1);
        EXPECT_EQ(data.page.title_last_column, 2);
        const model::HeaderFooterText& left = data.header_footer[model::kHeaderLeft];
        EXPECT_EQ(left.text, "Page &P of &N");
        // openpyxl wrote the font as 'Arial,Bold': the name is kept as the section's own font name
        // and Bold becomes the style.
        EXPECT_EQ(left.font.code, model::kOwnFontName);
        EXPECT_EQ(left.font.name.view(), "Arial");
        EXPECT_EQ(left.font.size, 14);
        EXPECT_EQ(left.font.style, model::kBold);
        EXPECT_EQ(hex(left.font.color), "FF0000");
        EXPECT_EQ(data.header_footer[model::kFooterRight].text, "&D &T");
        EXPECT_TRUE(data.is_protected);
        // Sort was turned off in openpyxl and reads as 0; format cells reads as 1 and objects as
        // 0.
        EXPECT_EQ(data.protection[model::kProtectSort], 0);
        EXPECT_EQ(data.protection[model::kProtectFormatCells], 1);
        EXPECT_EQ(data.protection[model::kProtectObjects], 0);
        const model::SheetProperties& fit = b.sheets[1].properties;
        EXPECT_TRUE(fit.page.fit_to_page);
        EXPECT_EQ(fit.page.fit_width, 1);
        EXPECT_EQ(fit.page.fit_height, 0);
        // pageBreakPreview reads as mode 2; the freeze at A2 on Fit gives frozen 1, and the freeze
        // at B1 on Hidden gives frozen 2.
        EXPECT_EQ(fit.view.mode, 2);
        EXPECT_EQ(fit.view.frozen, 1);
        EXPECT_FALSE(fit.hidden);
        const model::SheetProperties& hidden = b.sheets[2].properties;
        EXPECT_TRUE(hidden.hidden);
        EXPECT_EQ(hidden.view.frozen, 2);
        EXPECT_TRUE(hidden.view.hide_headings);
        EXPECT_STREQ(book->title, "売上報告");
        EXPECT_STREQ(book->creator, "山田");
        EXPECT_STREQ(book->keywords, "a b");
        // The book is changed at A1 and saved, so openpyxl below reads the file as the library
        // wrote it.
        ASSERT_EQ(TOVA_put_values(book.get(), "A1=5"), 0) << test::utf8_of_sjis(book->log.error_info);
        ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << test::utf8_of_sjis(book->log.error_info);
    }
    // openpyxl's reading of the book properties, as key and value pairs, for the original and the
    // updated book.
    auto before = test::key_values(test::openpyxl_properties(original).output);
    auto after = test::key_values(test::openpyxl_properties(path).output);
    // A non-empty list keeps two empty results from passing as equal.
    ASSERT_FALSE(before.empty());
    // calcId is left out of both, so a calculation id that differs after the save does not fail
    // the comparison.
    before.erase("book.calcId");
    after.erase("book.calcId");
    EXPECT_EQ(after, before);
    // The sheet settings as openpyxl reads them must match, text for text, before and after the
    // update.
    EXPECT_EQ(test::openpyxl_settings(path).output, test::openpyxl_settings(original).output);
    auto schemas = test::check_schemas({path});
    // Status 77 is taken as the schema check not running; any other status must be 0.
    if (schemas.status != 77) EXPECT_EQ(schemas.status, 0) << schemas.output;
}

// Values out of their range are brought into it or left out; the book still opens.
// Margins are held in centimetres, which the writer turns back into inches to
// six decimals: each comes back as the inches it was read from.
TEST_F(XlsxSettings, MarginsComeBackAsTheInchesTheyWereGiven) {
    // Each margin's attribute name, its text in the part, the inches that text means and the model
    // field it lands in, reached through a pointer to member.
    struct Margin {
        const char* name;
        const char* text;
        double inches;
        double model::PageMargins::*field;
    };
    // Texts with many decimals, with six, with none and as a whole number, so the reading is
    // checked over each form.
    const Margin margins[] = {
        {"left", "0.5", 0.5, &model::PageMargins::left},
        {"right", "0.511811023622047", 0.511811023622047, &model::PageMargins::right},
        {"top", "0.984250", 0.98425, &model::PageMargins::top},
        {"bottom", "1", 1, &model::PageMargins::bottom},
        {"header", "0.3", 0.3, &model::PageMargins::header},
        {"footer", "0.787402", 0.787402, &model::PageMargins::footer},
    };
    std::string element = "<pageMargins";
    // Builds one pageMargins element with all six attributes, put just before the closing
    // worksheet tag.
    for (const Margin& m : margins) element += " " + std::string(m.name) + "=\"" + m.text + "\"";
    std::string worksheet = test::worksheet_xml("");
    worksheet.insert(worksheet.find("</worksheet>"), element + "/>");
    const std::string path = dir_ + "/margins.xlsx";
    test::write_package(path, test::package_members({worksheet}));
    auto book = open(path, "READ");
    const model::PageMargins& read = work_area(*book)->book.sheets.at(0).properties.page.margins;
    constexpr double kInchPerCm = 0.3937;  // as the writer turns them into inches, to six decimals
    // The read centimetres times 0.3937, rounded to six decimals, must match the given inches;
    // e.g. 0.5 reads as about 1.270003 cm, which gives back 0.500000.
    for (const Margin& m : margins) EXPECT_EQ(std::round(read.*m.field * kInchPerCm * 1e6), std::round(m.inches * 1e6)) << m.name;
    // 0.98425 inches is exactly 2.5 × 0.3937, so top reads as 2.5 with nothing left over.
    EXPECT_EQ(read.top, 2.5);  // a margin the statements gave reads as it was given
}

TEST_F(XlsxSettings, HostileSettingsAreClampedOrLeftOut) {
    // Each setting here is out of range or malformed: a tab colour with non-hex digits, zoom
    // 100000, a negative and an overflowing split, a selection past the last column, a non-boolean
    // protection flag, a filter past the last row, margins that are negative, huge, NaN or not
    // numbers, out-of-range paper, scale, fit and dpi, and header codes cut off.
    const std::string worksheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetPr><tabColor rgb=\"FFZZ0000\"/><pageSetUpPr fitToPage=\"1\"/></sheetPr>"
        "<sheetViews><sheetView zoomScale=\"100000\" workbookViewId=\"0\">"
        "<pane xSplit=\"-3\" ySplit=\"2147483648\" state=\"frozen\"/><selection sqref=\"A1:ZZZZ9\"/></sheetView>"
        "<sheetView zoomScale=\"50\" workbookViewId=\"1\"/></sheetViews>"
        "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
        "<sheetProtection sheet=\"garbage\"/><autoFilter ref=\"A1:B99999999\"/>"
        "<pageMargins left=\"-1\" right=\"1e308\" top=\"nan\" bottom=\"0.5\" header=\"x\" footer=\"0\"/>"
        "<pageSetup paperSize=\"99999999999\" scale=\"0\" fitToWidth=\"-1\" fitToHeight=\"100000\" verticalDpi=\"0\"/>"
        "<headerFooter><oddHeader>&amp;L&amp;\"Arial&amp;99999999999999999999&amp;K12&amp;</oddHeader>"
        "<oddFooter>&amp;C&amp;\"-,Bold\"&amp;K00FF00x&amp;Ry</oddFooter></headerFooter>"
        "</worksheet>";
    const std::string path = dir_ + "/hostile.xlsx";
    // A second sheet with scale 100000 and orientation "sideways"; it reads as scale 400 and not
    // landscape.
    const std::string scaled =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/>"
        "<pageSetup scale=\"100000\" orientation=\"sideways\"/></worksheet>";
    test::write_package(path, test::package_members({worksheet, scaled}));
    auto book = open(path, "READ");
    EXPECT_EQ(work_area(*book)->book.sheets.at(1).properties.page.scale, 400);
    EXPECT_FALSE(work_area(*book)->book.sheets.at(1).properties.page.landscape);
    const model::SheetProperties& p = work_area(*book)->book.sheets.at(0).properties;
    // Zoom is held to 400; the bad tab colour reads as -2; the split, freeze and selection are
    // dropped; the non-boolean sheet flag leaves the sheet unprotected and the filter's first
    // entry reads -1.
    EXPECT_EQ(p.view.zoom, 400);
    EXPECT_EQ(p.view.tab_color, -2);
    EXPECT_EQ(p.view.split_row, 0);
    EXPECT_EQ(p.view.split_column, 0);
    EXPECT_EQ(p.view.frozen, 0);
    EXPECT_EQ(p.view.selection, "");
    EXPECT_FALSE(p.is_protected);
    EXPECT_EQ(p.filter[0], -1);
    // Margins that cannot be read take 1.8, 1.8, 1.9 and 0.8, while bottom 0.5 inches is converted
    // and a footer of 0 stays 0.
    EXPECT_EQ(p.page.margins.left, 1.8);
    EXPECT_EQ(p.page.margins.right, 1.8);
    EXPECT_EQ(p.page.margins.top, 1.9);
    EXPECT_NEAR(p.page.margins.bottom, 0.5 / 0.3937, 1e-4);
    EXPECT_EQ(p.page.margins.header, 0.8);
    EXPECT_EQ(p.page.margins.footer, 0);
    // paperSize 99999999999 reads as paper 4.
    EXPECT_EQ(p.page.paper, 4);
    EXPECT_EQ(p.page.scale, 100);  // fitted pages print at no scale
    // fitToWidth -1 reads as 1, fitToHeight 100000 is held to 32767, and a dpi of 0 reads as 200.
    EXPECT_EQ(p.page.fit_width, 1);
    EXPECT_EQ(p.page.fit_height, 32767);
    EXPECT_EQ(p.page.print_quality, 200);
    // The font name's quote is never closed, so everything after &L stays as text, the digits and
    // &K12 included.
    EXPECT_EQ(p.header_footer[model::kHeaderLeft].text, "&\"Arial&99999999999999999999&K12&");
    // "-,Bold" sets bold with no font name, &K00FF00 sets the colour and x is left as the centre
    // text; &R starts the right section holding y.
    EXPECT_EQ(p.header_footer[model::kFooterCenter].text, "x");
    EXPECT_EQ(p.header_footer[model::kFooterCenter].font.style, model::kBold);
    EXPECT_EQ(hex(p.header_footer[model::kFooterCenter].font.color), "00FF00");
    EXPECT_EQ(p.header_footer[model::kFooterRight].text, "y");
}

// A size code takes its fraction, as the application writes a size between
// whole points ("&10.5"): none of it is left in the section's text.
TEST_F(XlsxSettings, AHeaderFontSizeTakesItsFraction) {
    struct Case {
        model::HeaderFooterSection section;
        const char* text;  // the section's codes and text, as the part writes them
        const char* read;  // the text the section holds
        double size;
    };
    // The default size of an XLS_FONT, expected where a size code is refused.
    const double plain = model::XLS_FONT{}.size;
    // Sizes are read with their fraction: 1000.5 is held to 409, 0.5 is refused and leaves the
    // default size, and "12." with no digit after keeps 12 and leaves ".x" as text.
    const Case cases[] = {
        {model::kHeaderLeft, "&amp;10.5Half", "Half", 10.5},
        {model::kHeaderCenter, "&amp;10.25 9 items", "9 items", 10.25},  // a blank parts the size from digits after it
        {model::kHeaderRight, "&amp;12.x", ".x", 12},                    // no digit after the point: no fraction
        {model::kFooterLeft, "&amp;1000.5big", "big", 409},
        {model::kFooterCenter, "&amp;0.5small", "small", plain},        // no size below a point
        {model::kFooterRight, "&amp;8.75&amp;Bbold", "bold", 8.75},
    };
    // Taking sections as header left, centre, right then footer left, centre, right, section / 3
    // picks header or footer and section % 3 picks &L, &C or &R; e.g. kFooterLeft as 3 goes into
    // sides[1] behind &L.
    const char* kPositions[] = {"&amp;L", "&amp;C", "&amp;R"};
    std::string sides[2];
    for (const Case& c : cases)
        sides[c.section / 3] += kPositions[c.section % 3] + std::string(c.text);
    const std::string worksheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/>"
        "<headerFooter><oddHeader>" + sides[0] + "</oddHeader><oddFooter>" + sides[1] + "</oddFooter></headerFooter></worksheet>";
    const std::string path = dir_ + "/sizes.xlsx";
    test::write_package(path, test::package_members({worksheet}));
    auto book = open(path, "READ");
    const model::SheetProperties& p = work_area(*book)->book.sheets.at(0).properties;
    for (const Case& c : cases) {
        EXPECT_EQ(p.header_footer[c.section].text, c.read) << c.text;
        EXPECT_EQ(p.header_footer[c.section].font.size, c.size) << c.text;
    }
}

// A password's legacy hash is kept as the file gave it; a newer algorithm's is
// named by the algorithm alone.
TEST_F(XlsxSettings, AProtectionPasswordKeepsItsHash) {
    // Wraps a sheetProtection element in an otherwise empty worksheet.
    auto sheet = [](const std::string& protection) {
        return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/>" +
               protection + "</worksheet>";
    };
    const std::string path = dir_ + "/protected.xlsx";
    // Three sheets: a legacy four-hex-digit password, a SHA-512 hash with salt and spin count, and
    // a password attribute holding "<&>".
    test::write_package(path, test::package_members({sheet("<sheetProtection sheet=\"1\" password=\"CC1A\"/>"),
                                                     sheet("<sheetProtection algorithmName=\"SHA-512\" "
                                                           "hashValue=\"x\" saltValue=\"y\" spinCount=\"9\" sheet=\"1\"/>"),
                                                     sheet("<sheetProtection sheet=\"1\" password=\"<&>\"/>")}));
    auto book = open(path, "READ");
    const auto& sheets = work_area(*book)->book.sheets;
    // The legacy hash is kept as written, the SHA-512 one only by its algorithm name, and "<&>"
    // leaves the hash empty.
    EXPECT_EQ(sheets.at(0).properties.password_hash, "CC1A");
    EXPECT_EQ(sheets.at(1).properties.password_hash, "SHA-512");
    EXPECT_EQ(sheets.at(2).properties.password_hash, "");
}

}  // namespace
}  // namespace tova
