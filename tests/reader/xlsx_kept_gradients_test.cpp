// A gradient fill the statements cannot make (another degree, a path from
// other sides, more stops, a shade of a theme colour, ...) is kept whole: a
// read book saved again writes the gradient the file had, while the
// decompiler still names it as not kept, and a statement that changes the
// cell's fill replaces it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "book/work_area.hpp"
#include "kernel/flags.hpp"
#include "support/decompiled_book.hpp"
#include "support/python_book_test.hpp"
#include "support/xlsx_packages.hpp"

namespace tova::reader {
namespace {

using model::FileColor;

std::string stops_from_black(int count) {
    std::string stops;
    for (int i = 0; i < count; ++i)
        stops += "<stop position=\"" + std::to_string(i) + "\"><color rgb=\"FF000000\"/></stop>";
    return stops;
}

// Fills 2 (A1, B1, C1) and 4 (A3) the same linear gradient of three stops,
// 3 (A2) a path gradient; 5 (A4) one stop more than a book keeps, 6 (A5) a
// tint that is no number.
std::vector<test::PackageMember> gradients_package() {
    const std::string linear =
        "<fill><gradientFill degree=\"30\"><stop position=\"0\"><color rgb=\"FF102030\"/></stop>"
        "<stop position=\"0.4\"><color theme=\"4\" tint=\"-0.25\"/></stop>"
        "<stop position=\"1\"><color indexed=\"10\"/></stop></gradientFill></fill>";
    const std::string styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"3\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><sz val=\"9\"/><name val=\"Calibri\"/></font>"
        "<font><u/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"7\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill>" + linear +
        "<fill><gradientFill type=\"path\" left=\"0.2\" right=\"0.8\" top=\"0.3\" bottom=\"0.7\">"
        "<stop position=\"0\"><color theme=\"0\"/></stop><stop position=\"1\"><color auto=\"1\"/></stop>"
        "</gradientFill></fill>" + linear +
        "<fill><gradientFill>" + stops_from_black(static_cast<int>(model::kMaxKeptStops) + 1) + "</gradientFill></fill>"
        "<fill><gradientFill><stop position=\"0\"><color theme=\"1\" tint=\"0.5&quot;/&gt;&lt;x\"/></stop>"
        "<stop position=\"1\"><color rgb=\"FFFFFFFF\"/></stop></gradientFill></fill></fills>"
        "<borders count=\"1\"><border/></borders>"
        "<cellXfs count=\"6\"><xf fillId=\"0\"/><xf fillId=\"2\"/><xf fillId=\"3\"/><xf fillId=\"4\"/>"
        "<xf fillId=\"5\"/><xf fillId=\"6\"/></cellXfs></styleSheet>";
    return test::package_members(
        {test::worksheet_xml("<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"B1\" s=\"1\"/><c r=\"C1\" s=\"1\"/></row>"
                             "<row r=\"2\"><c r=\"A2\" s=\"2\"/></row><row r=\"3\"><c r=\"A3\" s=\"3\"/></row>"
                             "<row r=\"4\"><c r=\"A4\" s=\"4\"/></row><row r=\"5\"><c r=\"A5\" s=\"5\"/></row>")},
        styles);
}

// Each cell's fill as openpyxl reads it: a gradient's type, degree, sides
// and stops (position:type=value/tint), or a pattern's type and colour.
constexpr const char* kFillsScript =
    "import openpyxl, sys\n"
    "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
    "for ref in sys.argv[2:]:\n"
    "    f = ws[ref].fill\n"
    "    if f.tagname == 'gradientFill':\n"
    "        stops = ' '.join('%g:%s=%s/%g' % (s.position, s.color.type, s.color.value, s.color.tint) for s in f.stop)\n"
    "        print(ref, f.type, '%g' % f.degree, '%g,%g,%g,%g' % (f.left, f.right, f.top, f.bottom), stops)\n"
    "    else:\n"
    "        print(ref, f.fill_type, f.fgColor.rgb)\n";

class XlsxKeptGradients : public test::PythonBookTest {
protected:
    XlsxKeptGradients() : PythonBookTest("xlsx_kept_gradients") {}

    const model::XLS_FILL& fill(XLS_BOOK& book, int32_t row, int32_t column) {
        const model::Workbook& model = work_area(book)->book;
        const model::Cell& cell = model.sheets[0].rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
        return model.styles.fills[model::cell_format(model.styles, cell).fill];
    }
};

TEST_F(XlsxKeptGradients, AReadBookSavedAgainWritesTheGradientsItRead) {
    const std::string path = dir_ + "/gradients.xlsx";
    test::write_package(path, gradients_package());
    test::BookPtr book = open(path, "READ");
    // Saved by the writer as a book of its own, not as an update of the package it came from.
    set_flag(*book, XLS_FLAG_TEMPLATE_MODE, false);
    const model::StyleRegistry& styles = work_area(*book)->book.styles;

    ASSERT_EQ(styles.kept_gradients.size(), 2u);  // the same gradient twice is kept once
    const model::XLS_FILL& linear = fill(*book, 0, 0);
    EXPECT_TRUE(linear.unheld_color);
    EXPECT_EQ(linear, fill(*book, 2, 0));
    const model::KeptGradient* kept = model::kept_gradient_of(styles, linear);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->stops.size(), 3u);
    EXPECT_EQ(kept->stops[1].color, (FileColor{FileColor::Kind::Theme, 4, -0.25}));
    EXPECT_NE(fill(*book, 1, 0).kept_gradient, 0);
    for (int32_t row : {3, 4}) {  // too many stops; a tint that is no number
        EXPECT_TRUE(fill(*book, row, 0).unheld_color) << row;
        EXPECT_EQ(fill(*book, row, 0).kept_gradient, 0) << row;
    }
    EXPECT_NE(test::decompiled(*book, decompile::Language::English).find("gradient fill"), std::string::npos);

    // A fill colour makes B1 solid; a gradient colour gives C1 the statements' gradient with its other defaults.
    ASSERT_EQ(TOVA_put_values(book.get(), "B1.FILL.COLOR=RED C1.FILL.GRADATION.COLOR1=RED"), 0)
        << test::utf8_of_sjis(book->log.error_info);
    EXPECT_EQ(fill(*book, 0, 1).kept_gradient, 0);
    EXPECT_FALSE(fill(*book, 0, 2).unheld_color);
    EXPECT_EQ(fill(*book, 0, 2).kept_gradient, 0);
    ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << test::utf8_of_sjis(book->log.error_info);

    const test::CommandResult verdict = test::check_schemas({path});
    if (verdict.status != 77) EXPECT_EQ(verdict.status, 0) << verdict.output;
    const auto fills = python(kFillsScript, test::shell_quote(path) + " A1 A2 A3 B1 C1");
    ASSERT_TRUE(fills.has_value()) << failure_;
    EXPECT_EQ(*fills,
              "A1 linear 30 0,0,0,0 0:rgb=FF102030/0 0.4:theme=4/-0.25 1:indexed=10/0\n"
              "A2 path 0 0.2,0.8,0.3,0.7 0:theme=0/0 1:auto=True/0\n"
              "A3 linear 30 0,0,0,0 0:rgb=FF102030/0 0.4:theme=4/-0.25 1:indexed=10/0\n"
              "B1 solid FFFF0000\n"
              "C1 linear 90 0,0,0,0 0:rgb=FFFF0000/0 1:rgb=FF4F81BD/0\n");
}

// A book read from a package of one font, saved as a book of its own, names
// no font its styles part lacks: its hyperlink style and its texts' phonetic
// readings named fonts 2 and 1, which openpyxl failed on.
TEST_F(XlsxKeptGradients, ABookOfOneFontSavedAgainNamesNoFontItLacks) {
    const std::string path = dir_ + "/one_font.xlsx";
    test::write_package(
        path, test::package_members({test::worksheet_xml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")},
                                    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                                    "<cellXfs count=\"1\"><xf/></cellXfs></styleSheet>",
                                    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>a</t></si></sst>"));
    test::BookPtr book = open(path, "READ");
    set_flag(*book, XLS_FLAG_TEMPLATE_MODE, false);
    ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << test::utf8_of_sjis(book->log.error_info);

    const auto read = python("import openpyxl, sys, zipfile\n"
                             "print(openpyxl.load_workbook(sys.argv[1]).active['A1'].value)\n"
                             "print('phoneticPr' in zipfile.ZipFile(sys.argv[1]).read('xl/sharedStrings.xml').decode())\n",
                             test::shell_quote(path));
    ASSERT_TRUE(read.has_value()) << failure_;
    EXPECT_EQ(*read, "a\nFalse\n");
}

}  // namespace
}  // namespace tova::reader
