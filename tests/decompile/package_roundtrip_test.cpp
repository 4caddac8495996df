// Books openpyxl writes, decompiled and made again: openpyxl reads the book
// made again as the original, but where a "!" line names what differs, and
// the book made again decompiles to the same statements. Blank cells keep
// their formats as cells, and the formats of rows and columns stay theirs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/decompiled_book.hpp"
#include "support/python_book_test.hpp"

namespace tova::decompile {
namespace {

struct Case {
    const char* name;
    // Runs after a header that imports the classes the scripts use, makes wb and names ws "Data",
    // so every note names its places on Data.
    const char* script;                // python lines making the sheet `ws` of the book `wb`
    std::vector<std::string> notes;    // the "!" lines the decompiled file holds
    const char* stated = "";           // a statement the file holds
};

// The notes of validations by a formula on C1, C2, ... one by one, up to the most a sheet keeps so;
// then one for every cell, and the sheet's names past the most as a whole.
std::vector<std::string> notes_past_the_most_kept() {
    // The 256 per-cell notes come first, C1 to C256, in row order.
    std::vector<std::string> notes;
    // For row 1 the note reads "! not kept: data validation by a formula Data!C1".
    for (int row = 1; row <= 256; ++row) notes.push_back("! not kept: data validation by a formula Data!C" + std::to_string(row));
    // In the case below, the 44 validations past the most kept (C257 to C300) come out as this
    // single note over the whole sheet's extent.
    notes.push_back("! not kept: data validation by a formula Data!A1:XFD1048576");
    // The sheet's two local names, Totals and Rates, give one note for the sheet rather than one
    // each.
    notes.push_back("! not kept: names of the sheet Data");
    return notes;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> kCases = {
        {"blank cells of a formatted column",
         "ws.column_dimensions['B'].font = Font(name='Arial', size=9)\n"
         "for ref in ('B2', 'B3', 'B5'):\n"
         "    ws[ref].font = Font(name='Arial', size=9)\n"
         "ws['B5'].border = Border(top=Side(style='thin'))\n"
         "ws['B3'] = 7\n"
         "ws['C2'].border = Border(left=Side(style='thin'))\n",
         {}},
        {"blank cells of a formatted row",
         "ws.row_dimensions[4].fill = PatternFill('solid', fgColor='FFFF00')\n"
         "for ref in ('B4', 'D4'):\n"
         "    ws[ref].fill = PatternFill('solid', fgColor='FFFF00')\n"
         "ws['D4'].font = Font(name='Calibri', size=11, bold=True)\n"
         "ws['A4'] = 'x'\n",
         {}},
        {"a formatted row across formatted columns",
         "ws.column_dimensions['B'].font = Font(name='Arial', size=9)\n"
         "ws.row_dimensions[4].fill = PatternFill('solid', fgColor='FFFF00')\n"
         "ws['A4'] = 'x'\n"
         "ws['A4'].fill = PatternFill('solid', fgColor='FFFF00')\n",
         {"! not kept: format of rows crossing formatted columns Data!4:4"}},
        {"a font size between half points",
         "ws['E10'] = 'x'\n"
         "ws['E10'].font = Font(name='Arial', size=15.75)\n"
         "ws['E11'] = 'y'\n"
         "ws['E11'].font = Font(name='Arial', size=15.5)\n",
         {"! not kept: font size between half points Data!E10"}, "E11.FONT.SIZE=15.5"},
        {"conditional formats in colours of the theme",
         "ws['A1'] = 1\n"
         "ws.conditional_formatting.add('A1:A3', CellIsRule(operator='greaterThan', formula=['0'],\n"
         "                              font=Font(color=Color(theme=4))))\n"
         "ws.conditional_formatting.add('B1:B3', CellIsRule(operator='lessThan', formula=['0'],\n"
         "                              fill=PatternFill(bgColor=Color(theme=5, tint=0.4))))\n",
         {"! not kept: conditional format colour of the theme Data!B1:B3"}, "A1:A3.CONDITIONAL.FONT.COLOR=4F81BD"},
        {"a validation by a formula",
         "ws['A1'] = 1\n"
         "rule = DataValidation(type='custom', formula1='A1>0')\n"
         "rule.add('C1:C4')\n"
         "rule.add('E2')\n"
         "ws.add_data_validation(rule)\n",
         {"! not kept: data validation by a formula Data!C1:C4,E2"}},
        {"a link to a defined name",
         "ws['D1'] = 'go'\n"
         "ws['D1'].hyperlink = Hyperlink(ref='D1', location='Totals')\n"
         "ws['D2'] = 'there'\n"
         "ws['D2'].hyperlink = Hyperlink(ref='D2', location='Data!B7')\n",
         {"! not kept: link to a place in the book Data!D2", "! not kept: link to a name or a place of no cell Data!D1"}},
        {"a double underline",
         "ws['A1'] = 'x'\n"
         "ws['A1'].font = Font(name='Calibri', size=11, underline='double')\n",
         {"! not kept: underline of another kind than single Data!A1"}, "A1.FONT.STYLE=underline"},
        {"a font without a name or size",
         "ws['A1'] = 'x'\n"
         "ws['A1'].font = Font(bold=True)\n",
         {"! not kept: font without a name or size Data!A1"}, "A1.FONT.STYLE=bold"},
        {"a conditional format of a double underline",
         "ws['A1'] = 1\n"
         "ws.conditional_formatting.add('A1:A3', CellIsRule(operator='greaterThan', formula=['0'],\n"
         "                              font=Font(underline='double')))\n",
         {"! not kept: underline of another kind than single Data!A1:A3"}, "A1:A3.CONDITIONAL.FONT.STYLE=underline"},
        {"columns hidden or outlined without a width",
         "ws['A1'] = 1\n"
         "ws.column_dimensions['C'].width = 20\n"
         "ws.column_dimensions['E'].outlineLevel = 1\n"
         "ws.column_dimensions['E'].width = 0\n"
         "ws.column_dimensions['G'].hidden = True\n"
         "ws.column_dimensions['G'].width = 0\n",
         {"! not kept: column without a width Data!E:E", "! not kept: column without a width Data!G:G"},
         "E:E.OUTLINE=1"},
        {"fills, alignments and sheet states of no statement",
         "ws['A1'] = 'x'\n"
         "ws['A1'].fill = GradientFill(degree=30, stop=('FF0000', '0000FF'))\n"
         "ws['B1'] = 'y'\n"
         "ws['B1'].alignment = Alignment(horizontal='justify')\n"
         "ws['C1'] = 'z'\n"
         "ws['C1'].alignment = Alignment(horizontal='centerContinuous')\n"
         "wb.create_sheet('Secret').sheet_state = 'veryHidden'\n",
         {"! not kept: alignment Data!B1:C1", "! not kept: gradient fill Data!A1",
          "! not kept: very hidden sheet Secret"}},
        {"validation messages, print options and a category",
         "ws['A1'] = 1\n"
         "rule = DataValidation(type='whole', operator='between', formula1='1', formula2='9', allow_blank=False)\n"
         "rule.prompt = 'one to nine'\n"
         "rule.add('A1:A5')\n"
         "ws.add_data_validation(rule)\n"
         "ws.print_options.horizontalCentered = True\n"
         "wb.properties.category = 'reports'\n"
         "wb.defined_names.append(DefinedName('local', attr_text='Data!$A$1', localSheetId=0))\n",
         {"! not kept: data validation message or setting Data!A1:A5", "! not kept: print options Data",
          "! not kept: name local of the sheet Data", "! not kept: document property category"},
         "A1:A5.VALIDATION.MAX=9"},
        {"conditional formats striking through, of a pattern, and of uneven icons",
         "ws['A1'] = 1\n"
         "ws.conditional_formatting.add('A1:A3', CellIsRule(operator='greaterThan', formula=['0'], font=Font(strike=True)))\n"
         "ws.conditional_formatting.add('B1:B3', CellIsRule(operator='lessThan', formula=['0'],\n"
         "                              fill=PatternFill(patternType='lightUp')))\n"
         "ws.conditional_formatting.add('C1:C4', IconSetRule('3Arrows', 'percent', [0, 50, 90]))\n"
         "ws.conditional_formatting.add('D1:D4', IconSetRule('3Arrows', 'percent', [0, 33, 67]))\n",
         {"! not kept: conditional format strikethrough or fill pattern Data!A1:A3",
          "! not kept: conditional format strikethrough or fill pattern Data!B1:B3",
          "! not kept: conditional format of a kind or thresholds the statements lack Data!C1:C4"},
         "D1:D4.CONDITIONAL.STYLE=3_ARROWS"},
        {"names of the application's own that are no print area",
         "ws['A1'] = 1\n"
         "wb.defined_names.append(DefinedName('_xlnm.Consolidate_Area', attr_text='#REF!'))\n"
         "wb.defined_names.append(DefinedName('_xlnm.Criteria', attr_text='Data!$A$1:$A$2', localSheetId=0))\n"
         "wb.defined_names.append(DefinedName('_xlnm.Print_Area', attr_text='Data!$A$1:$B$2', localSheetId=0))\n",
         {"! not kept: name _xlnm.Criteria of the sheet Data", "! not kept: name _xlnm.Consolidate_Area (#REF!)"},
         "A1:B2.PRINT_AREA=TRUE"},
        {"split panes",
         "ws['A1'] = 1\n"
         "ws.sheet_view.pane = Pane(xSplit=2000, ySplit=1500, topLeftCell='C5', activePane='bottomRight', state='split')\n",
         {"! not kept: split panes Data"}},
        {"headers of the first page",
         "ws['A1'] = 1\n"
         "ws.oddHeader.center.text = 'Every page'\n"
         "ws.HeaderFooter.differentFirst = True\n"
         "ws.firstHeader.center.text = 'First page'\n",
         {"! not kept: headers and footers of first or even pages Data"}, "SHEET.HEADER.CENTER=\"Every page\""},
        {"more things left out than a sheet keeps one by one",
         "ws['A1'] = 1\n"
         "for row in range(1, 301):\n"
         "    rule = DataValidation(type='custom', formula1='A1>0')\n"
         "    rule.add(f'C{row}')\n"
         "    ws.add_data_validation(rule)\n"
         "for name in ('Totals', 'Rates'):\n"
         "    wb.defined_names.append(DefinedName(name, attr_text='Data!$A$1', localSheetId=0))\n",
         notes_past_the_most_kept()},
        // Cut where a note's places are kept, "B3 B4 ... B67 B68 ..." would end in "B6".
        {"a list of places too long to keep",
         "ws['A1'] = 1\n"
         "rule = DataValidation(type='custom', formula1='A1>0')\n"
         "for row in range(3, 121):\n"
         "    rule.add(f'B{row}')\n"
         "ws.add_data_validation(rule)\n",
         {"! not kept: data validation by a formula Data!A1:XFD1048576"}},
        {"a sheet password of a newer algorithm",
         "ws['A1'] = 1\n"
         "ws.protection.sheet = True\n"
         "ws.protection.algorithmName = 'SHA-512'\n"
         "ws.protection.hashValue = 'aGFzaA=='\n"
         "ws.protection.saltValue = 'c2FsdA=='\n"
         "ws.protection.spinCount = 100000\n",
         {"! not kept: sheet password Data"}, "SHEET.Protect=TRUE"},
    };
    return kCases;
}

// The scratch directory dir_, the last Python failure failure_, python() and open() all come from
// PythonBookTest, which is set up here under the name "package_roundtrip".
class PackageRoundTrip : public test::PythonBookTest {
protected:
    PackageRoundTrip() : PythonBookTest("package_roundtrip") {}

    // The book the case's script makes, written by openpyxl.
    std::string made_by_openpyxl(const Case& c, int n) {
        // Each case n gets its own original<n>.xlsx, so a later case never overwrites a book that
        // is still to be compared.
        const std::string path = dir_ + "/original" + std::to_string(n) + ".xlsx";
        // The header imports every openpyxl class the scripts use, so a new case that needs
        // another class needs its import added here. The book is saved to sys.argv[1], the quoted
        // path passed to python() below.
        const std::string script = std::string(
                                       "import sys\n"
                                       "from openpyxl import Workbook\n"
                                       "from openpyxl.styles import Font, PatternFill, Border, Side, Alignment, GradientFill\n"
                                       "from openpyxl.styles.colors import Color\n"
                                       "from openpyxl.formatting.rule import CellIsRule, IconSetRule\n"
                                       "from openpyxl.worksheet.datavalidation import DataValidation\n"
                                       "from openpyxl.worksheet.hyperlink import Hyperlink\n"
                                       "from openpyxl.workbook.defined_name import DefinedName\n"
                                       "from openpyxl.worksheet.views import Pane\n"
                                       "wb = Workbook()\n"
                                       "ws = wb.active\n"
                                       "ws.title = 'Data'\n") +
                                   c.script + "wb.save(sys.argv[1])\n";
        // Not fatal: the path is returned even when the script failed, and the case goes on.
        if (!python(script, test::shell_quote(path))) ADD_FAILURE() << c.name << ": " << failure_;
        return path;
    }
};

TEST_F(PackageRoundTrip, OpenpyxlReadsTheBookMadeAgainAsTheOriginalButForWhatIsNamed) {
    // A bare import tells whether openpyxl is present; without it the whole test is skipped rather
    // than failed.
    if (!python("import openpyxl\n", "")) GTEST_SKIP() << "openpyxl is missing";
    // Numbers both original<n> and again<n>; it is bumped only after both names are taken, so the
    // two share the same n.
    int n = 0;
    for (const Case& c : cases()) {
        const std::string original = made_by_openpyxl(c, n);
        test::BookPtr book = open(original, "READ");
        const std::string file = test::decompiled(*book, Language::English);
        TOVA_close_book(book.get(), "DESTROY");
        // These same notes are the list that the openpyxl differences are checked against below.
        EXPECT_EQ(test::comment_lines(file), c.notes) << c.name << ":\n" << file;
        EXPECT_NE(file.find(c.stated), std::string::npos) << c.name << ":\n" << file;

        // Case 0 makes again0.txt and again0.xlsx.
        const std::string stem = dir_ + "/again" + std::to_string(n++);
        std::string failure;
        test::BookPtr again = test::book_of_statement_file(file, stem + ".txt", stem + ".xlsx", failure);
        ASSERT_EQ(failure, "") << c.name << ":\n" << file;
        // The made-again book must be saved with a return of 0 before its file can be reread.
        ASSERT_EQ(TOVA_close_book(again.get(), "SAVE"), 0) << c.name;
        test::BookPtr reread = open(stem + ".xlsx", "READ");
        EXPECT_EQ(test::statements_only(test::decompiled(*reread, Language::English)), test::statements_only(file))
            << c.name;
        TOVA_close_book(reread.get(), "DESTROY");

        // The tool gets --deep and both books; each line it prints is taken as one difference it
        // found between them.
        const test::CommandResult compared = test::run_command(
            "/usr/bin/python3 " + test::shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/statement_roundtrip.py") +
            " --deep " + test::shell_quote(original) + " " + test::shell_quote(stem + ".xlsx"));
        // The exit status is not checked here; an empty output simply leaves nothing to check.
        std::istringstream differences(compared.output);
        for (std::string difference; std::getline(differences, difference);)
            EXPECT_TRUE(test::named_by(difference, test::comment_lines(file))) << c.name << ": " << difference;
    }
}

}  // namespace
}  // namespace tova::decompile
