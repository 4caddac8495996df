// Gradient fills and header and footer fonts of books openpyxl writes,
// decompiled and made again: what the statements make comes back as openpyxl
// reads it, by meaning (tests/tools/looks_by_meaning.py), the rest is named by
// a "!" line; the book made again is valid and decompiles to the same statements.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/decompiled_book.hpp"
#include "support/python_book_test.hpp"

namespace tova::decompile {
namespace {

// The expected text is looked up as the cell address followed by `stated`. That holds both
// statements in the given order, one space apart, for example "A1.FILL.GRADATION.KIND=VERTICAL
// A1.FILL.GRADATION.VARIATION=1".
struct GradientCase {
    const char* cell;
    const char* fill;    // a python expression openpyxl makes the cell's fill of
    const char* stated;  // the statements that make it again; empty where it is named as not kept (column C)
};

// A1–A17 trace the mapping the statements can make. No degree and 180 both give VERTICAL, with
// variations 1 and 2. 90 and 270 give HORIZONTAL with 1 and 2, 45 and 225 give DIAG_R_TOP, and 135
// and 315 give DIAG_R_BOTTOM. A symmetric three-stop fill gives variation 3, a path fill gives
// CORNER 1–4 by its sides, and a path at 0.5 on all sides gives CENTER.
const GradientCase kGradients[] = {
    {"A1", "GradientFill(stop=('FF0000', '0000FF'))", "FILL.GRADATION.KIND=VERTICAL A1.FILL.GRADATION.VARIATION=1"},
    {"A2", "GradientFill(degree=90, stop=('FF0000', '0000FF'))",
     "FILL.GRADATION.KIND=HORIZONTAL A2.FILL.GRADATION.VARIATION=1"},
    {"A3", "GradientFill(degree=270, stop=('FF0000', '0000FF'))",
     "FILL.GRADATION.KIND=HORIZONTAL A3.FILL.GRADATION.VARIATION=2"},
    {"A4", "GradientFill(degree=180, stop=('FF0000', '0000FF'))",
     "FILL.GRADATION.KIND=VERTICAL A4.FILL.GRADATION.VARIATION=2"},
    {"A5", "GradientFill(degree=45, stop=('FF0000', '0000FF'))",
     "FILL.GRADATION.KIND=DIAG_R_TOP A5.FILL.GRADATION.VARIATION=1"},
    {"A6", "GradientFill(degree=225, stop=('FF0000', '0000FF'))",
     "FILL.GRADATION.KIND=DIAG_R_TOP A6.FILL.GRADATION.VARIATION=2"},
    {"A7", "GradientFill(degree=135, stop=('FF0000', '0000FF'))",
     "FILL.GRADATION.KIND=DIAG_R_BOTTOM A7.FILL.GRADATION.VARIATION=1"},
    {"A8", "GradientFill(degree=315, stop=('FF0000', '0000FF'))",
     "FILL.GRADATION.KIND=DIAG_R_BOTTOM A8.FILL.GRADATION.VARIATION=2"},
    {"A9", "GradientFill(stop=('FFFF00', '00FF00', 'FFFF00'))",
     "FILL.GRADATION.KIND=VERTICAL A9.FILL.GRADATION.VARIATION=3"},
    {"A10", "GradientFill(degree=90, stop=('FFFF00', '00FF00', 'FFFF00'))",
     "FILL.GRADATION.KIND=HORIZONTAL A10.FILL.GRADATION.VARIATION=3"},
    {"A11", "GradientFill(degree=45, stop=('FFFF00', '00FF00', 'FFFF00'))",
     "FILL.GRADATION.KIND=DIAG_R_TOP A11.FILL.GRADATION.VARIATION=3"},
    {"A12", "GradientFill(degree=135, stop=('FFFF00', '00FF00', 'FFFF00'))",
     "FILL.GRADATION.KIND=DIAG_R_BOTTOM A12.FILL.GRADATION.VARIATION=3"},
    {"A13", "GradientFill(type='path', stop=('FFFFFF', '000000'))",
     "FILL.GRADATION.KIND=CORNER A13.FILL.GRADATION.VARIATION=1"},
    {"A14", "GradientFill(type='path', left=1, right=1, stop=('FFFFFF', '000000'))",
     "FILL.GRADATION.KIND=CORNER A14.FILL.GRADATION.VARIATION=2"},
    {"A15", "GradientFill(type='path', top=1, bottom=1, stop=('FFFFFF', '000000'))",
     "FILL.GRADATION.KIND=CORNER A15.FILL.GRADATION.VARIATION=3"},
    {"A16", "GradientFill(type='path', left=1, right=1, top=1, bottom=1, stop=('FFFFFF', '000000'))",
     "FILL.GRADATION.KIND=CORNER A16.FILL.GRADATION.VARIATION=4"},
    {"A17", "GradientFill(type='path', left=0.5, right=0.5, top=0.5, bottom=0.5, stop=('FFFFFF', '0070C0'))",
     "FILL.GRADATION.KIND=CENTER A17.FILL.GRADATION.VARIATION=1"},
    // Directions, stops and colours of no statement.
    {"C1", "GradientFill(degree=30, stop=('FF0000', '0000FF'))", ""},
    {"C2", "GradientFill(degree=180, stop=('FFFF00', '00FF00', 'FFFF00'))", ""},
    {"C3", "GradientFill(stop=('FF0000', '00FF00', '0000FF'))", ""},
    {"C4", "GradientFill(stop=('FF0000', '00FF00', 'FF0000', '0000FF'))", ""},
    {"C5", "GradientFill(type='path', left=0.3, right=0.3, top=0.3, bottom=0.3, stop=('FFFFFF', '000000'))", ""},
    {"C6", "GradientFill(stop=(Stop('FF0000', 0), Stop('0000FF', 0.8)))", ""},
    {"C7", "GradientFill(stop=(Color(theme=4, tint=0.4), 'FF0000'))", ""},
};

// The case at index n goes on sheet H(n+1), and its notes are matched by that sheet name ending
// the line.
struct HeaderCase {
    const char* script;                // python lines setting the headers and footers of the sheet `ws`
    std::vector<std::string> stated;   // statements the sheet's part of the file holds
    std::vector<std::string> notes;    // the "!" lines naming the sheet (H1, H2, ... by the case's place)
};

// The cases sit in a function-local static, so the vector of strings is built once, on first use.
const std::vector<HeaderCase>& header_cases() {
    static const std::vector<HeaderCase> kCases = {
        {"ws.oddHeader.center.text = '&\"ＭＳ Ｐ明朝,太字 斜体\"&14&KFF0000Page &P of &N'\n",
         {"SHEET.HEADER.CENTER=\"Page &[PAGE_NO] of &[PAGE_TOTAL]\"", "SHEET.HEADER.CENTER.FONT.NAME=明朝",
          "SHEET.HEADER.CENTER.FONT.SIZE=14", "SHEET.HEADER.CENTER.FONT.STYLE=bold_italic",
          "SHEET.HEADER.CENTER.FONT.COLOR=RED"},
         {}},
        {"ws.oddHeader.left.text = '&B&U&8left'\n"
         "ws.oddFooter.right.text = '&\"-,Italic\"&K0070C0right'\n"
         "ws.oddFooter.left.text = '&\"ＭＳ Ｐゴシック,標準\"&11&K000000plain'\n",
         {"SHEET.HEADER.LEFT.FONT.STYLE=bold_underline", "SHEET.HEADER.LEFT.FONT.SIZE=8",
          "SHEET.FOOTER.RIGHT.FONT.STYLE=italic", "SHEET.FOOTER.RIGHT.FONT.COLOR=0070C0",
          "SHEET.FOOTER.LEFT=\"plain\""},
         {}},
        {"ws.oddHeader.left.text = '&\"Arial,Bold\"&12Title'\n",
         {"SHEET.HEADER.LEFT.FONT.STYLE=bold", "SHEET.HEADER.LEFT.FONT.SIZE=12"},
         {"! not kept: header or footer font H3"}},
        {"ws.oddHeader.right.text = 'Title &\"-,Bold\"bold&\"-,Regular\" again'\n",
         {"SHEET.HEADER.RIGHT=\"Title bold again\""},
         {"! not kept: header or footer text in runs of fonts H4"}},
        {"ws.oddFooter.center.text = '&E&K01+000Theme'\n",
         {"SHEET.FOOTER.CENTER=\"Theme\"", "SHEET.FOOTER.CENTER.FONT.STYLE=underline"},
         {"! not kept: underline of another kind than single H5",
          "! not kept: header or footer font colour of the theme H5"}},
        {"ws.oddFooter.center.text = '&SStruck'\n",
         {"SHEET.FOOTER.CENTER=\"Struck\""},
         {"! not kept: header or footer strikethrough, superscript or subscript H6"}},
        {"ws.oddHeader.center.text = '&10.5Half'\n",
         {"SHEET.HEADER.CENTER=\"Half\"", "SHEET.HEADER.CENTER.FONT.SIZE=10.5"},
         {}},
        // The statements keep sizes to half points.
        {"ws.oddFooter.center.text = '&10.25Quarter'\n",
         {"SHEET.FOOTER.CENTER=\"Quarter\"", "SHEET.FOOTER.CENTER.FONT.SIZE=10.5"},
         {"! not kept: header or footer font size between half points H8"}},
    };
    // Cases 3 and 8 show partial keeping. Arial,Bold keeps its style and size but names the font
    // as not kept. A size of 10.25 is stated as 10.5 and named, while 10.5 itself comes back with
    // no note.
    return kCases;
}

// The statements between the sheet's SHEET statement and the next one.
std::string sheet_part(const std::string& statements, const std::string& sheet) {
    // The closing quote and newline in the search keep "H1" from matching the line of a sheet such
    // as "H10".
    const size_t start = statements.find("SHEET=\"" + sheet + "\"\n");
    // With no such sheet the part is empty, so every expected statement of that sheet fails and is
    // reported with the sheet's name.
    if (start == std::string::npos) return {};
    // The search starts at start + 1 so that it passes over the sheet's own SHEET line. The length
    // end + 1 - start keeps the newline before the next SHEET line, so the part's last statement
    // can still be found as "statement\n".
    const size_t end = statements.find("\nSHEET=\"", start + 1);
    return statements.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

class KeptLooks : public test::PythonBookTest {
protected:
    KeptLooks() : PythonBookTest("kept_looks") {}

    void SetUp() override {
        PythonBookTest::SetUp();
        // The gradients and headers are all written by openpyxl, so without it the tests cannot
        // run at all.
        if (!python("import openpyxl\n", "")) GTEST_SKIP() << "openpyxl is missing";
    }

    // The book openpyxl writes of the script's lines.
    std::string made_by_openpyxl(const std::string& lines) {
        const std::string path = dir_ + "/original.xlsx";
        // The imports cover every name the case expressions use: GradientFill, Color, Stop,
        // DifferentialStyle and Rule. The case lines come between making the workbook and saving
        // it to the path given as the first argument.
        const std::string script = "import sys\n"
                                   "from openpyxl import Workbook\n"
                                   "from openpyxl.styles import GradientFill, PatternFill\n"
                                   "from openpyxl.styles.colors import Color\n"
                                   "from openpyxl.styles.fills import Stop\n"
                                   "from openpyxl.styles.differential import DifferentialStyle\n"
                                   "from openpyxl.formatting.rule import Rule\n"
                                   "wb = Workbook()\n"
                                   "ws = wb.active\n" +
                                   lines + "wb.save(sys.argv[1])\n";
        // EXPECT rather than ASSERT, because the function returns a value. If the script fails,
        // make_again then finds no book and reports that.
        EXPECT_TRUE(python(script, test::shell_quote(path))) << failure_;
        return path;
    }

    // Made again from its statements; what looks_by_meaning.py finds different, one line each.
    test::MadeAgain made_again(const std::string& original, std::vector<std::string>& differences) {
        std::vector<test::MadeAgain> made;
        EXPECT_EQ(test::make_again(original, dir_ + "/again", made), "");
        // A default MadeAgain has empty statements, so the caller's ASSERT_FALSE stops the test
        // there.
        if (made.empty()) return {};
        const auto schemas = test::check_schemas({made[0].rebuilt});
        // Status 77 from the schema check is let pass; any other status must be 0.
        if (schemas.status != 77) EXPECT_EQ(schemas.status, 0) << schemas.output;
        const test::CommandResult compared = test::run_command(
            "/usr/bin/python3 " + test::shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/looks_by_meaning.py") +
            " " + test::shell_quote(original) + " " + test::shell_quote(made[0].rebuilt));
        // Differences come back as output lines, not as the exit status. So the status must be 0,
        // and each line is gathered for the caller to check against the "!" lines.
        EXPECT_EQ(compared.status, 0) << compared.output;
        std::istringstream lines(compared.output);
        for (std::string line; std::getline(lines, line);) differences.push_back(line);
        return made[0];
    }
};

TEST_F(KeptLooks, GradientsOfTheStatementsComeBackAndOthersAreNamed) {
    // The sheet is named Data so the notes read "Data!...", as expected below.
    std::string script = "ws.title = 'Data'\n";
    for (const GradientCase& c : kGradients) script += "ws['" + std::string(c.cell) + "'].fill = " + c.fill + "\n";
    // A rule's format has no gradient of the statements.
    script += "ws.conditional_formatting.add('E1:E3', Rule(type='expression', formula=['TRUE'],\n"
              "    dxf=DifferentialStyle(fill=GradientFill(stop=('FF0000', '0000FF')))))\n";
    std::vector<std::string> differences;
    const test::MadeAgain made = made_again(made_by_openpyxl(script), differences);
    ASSERT_FALSE(made.statements.empty());

    // C cases have an empty `stated`; they are checked only through the note naming C1:C7
    // together.
    for (const GradientCase& c : kGradients)
        if (*c.stated != '\0')
            EXPECT_NE(made.statements.find(std::string(c.cell) + "." + c.stated), std::string::npos) << c.cell;
    // The cells left without a fill look alike, and are named together.
    std::vector<std::string> notes = test::comment_lines(made.statements);
    std::sort(notes.begin(), notes.end());
    const std::vector<std::string> expected = {"! not kept: conditional format gradient fill Data!E1:E3",
                                               "! not kept: gradient fill Data!C1:C7"};
    EXPECT_EQ(notes, expected) << made.statements;
    for (const std::string& difference : differences)
        EXPECT_TRUE(test::named_by(difference, notes)) << difference;
}

TEST_F(KeptLooks, HeaderSectionsOfOneFontComeBackAndRunsOfFontsAreNamed) {
    const std::vector<HeaderCase>& cases = header_cases();
    std::string script;
    for (size_t n = 0; n < cases.size(); ++n) {
        // The active sheet is renamed H1 and each later case gets a new sheet H2, H3 and so on.
        // Sheet names then follow the case order used in the notes.
        script += n == 0 ? "ws.title = 'H1'\n" : "ws = wb.create_sheet('H" + std::to_string(n + 1) + "')\n";
        script += cases[n].script;
    }
    std::vector<std::string> differences;
    const test::MadeAgain made = made_again(made_by_openpyxl(script), differences);
    ASSERT_FALSE(made.statements.empty());

    const std::vector<std::string> notes = test::comment_lines(made.statements);
    const std::string statements = test::statements_only(made.statements);
    for (size_t n = 0; n < cases.size(); ++n) {
        const std::string sheet = "H" + std::to_string(n + 1);
        // statements_only drops the "!" lines before the sheet's part is cut out.
        const std::string part = sheet_part(statements, sheet);
        for (const std::string& stated : cases[n].stated)
            EXPECT_NE(part.find(stated + "\n"), std::string::npos) << sheet << ": " << stated << "\n" << part;
        std::vector<std::string> named;
        // The leading space in the ending keeps another sheet's name from matching. copy_if keeps
        // the notes' own order, so each case lists its notes in the order the file gives them, as
        // H5's two do.
        std::copy_if(notes.begin(), notes.end(), std::back_inserter(named),
                     [&](const std::string& note) { return note.ends_with(" " + sheet); });
        EXPECT_EQ(named, cases[n].notes) << sheet << "\n" << made.statements;
    }
    for (const std::string& difference : differences)
        EXPECT_TRUE(test::named_by(difference, notes)) << difference;
}

}  // namespace
}  // namespace tova::decompile
