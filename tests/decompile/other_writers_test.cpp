// Packages written the way other programs write them (LibreOffice saving a
// legacy book among them): each decompiles to statements that run, that make
// a book decompiling to the same statements again, and whose "!" lines name
// what they cannot make.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/decompiled_book.hpp"
#include "support/xlsx_packages.hpp"

namespace tova::decompile {
namespace {

// Cell formats: 1 an elapsed time, 2 lines left and right, 3 lines above and
// below, 4 wrapped and shrunk at once. Differential formats: 0 bold and italic
// turned off with a yellow fill, 1 a font by its name.
constexpr const char* kStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"[h]:mm:ss\"/></numFmts>"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"3\"><border/><border><left style=\"thin\"/><right style=\"thin\"/></border>"
    "<border><top style=\"thin\"/><bottom style=\"thin\"/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf/></cellStyleXfs>"
    "<cellXfs count=\"5\"><xf/><xf numFmtId=\"164\" applyNumberFormat=\"1\"/><xf borderId=\"1\" applyBorder=\"1\"/>"
    "<xf borderId=\"2\" applyBorder=\"1\"/><xf applyAlignment=\"1\"><alignment wrapText=\"1\" shrinkToFit=\"1\"/></xf></cellXfs>"
    "<dxfs count=\"2\"><dxf><font><b val=\"0\"/><i val=\"0\"/></font><fill><patternFill><bgColor rgb=\"FFFFFF00\"/></patternFill></fill></dxf>"
    "<dxf><font><name val=\"Arial\"/></font></dxf></dxfs></styleSheet>";

struct OtherWriterCase {
    // Label printed after every failed check of the case.
    const char* what;
    // Inserted just before "<sheets>", where a workbookPr element has to stand, as the 1904 case
    // needs.
    const char* workbook_before_sheets;  // in <workbook>, before <sheets>
    // Inserted just after "</sheets>", where the definedNames of the first case go.
    const char* workbook_after_sheets;
    // Left empty, no <cols> element is written at all.
    const char* columns;     // <cols> content
    const char* sheet_data;  // <sheetData> content
    // Inserted just after "</sheetData>", where conditionalFormatting goes.
    const char* after_data;  // after </sheetData>
    // Matched as a substring of the statement file, so a trailing "\n" pins where the value ends:
    // "A1=10.5\n" does not match a file holding "A1=10.55".
    std::vector<std::string> statements;  // each found in the statement file
    // Each is matched whole against one comment line, places included, such as "Sheet1!T:U".
    std::vector<std::string> notes;       // each found among its "!" lines
};

// Built once, at the first call, and shared by every later call; the test calls this on each turn
// of its loop.
const std::vector<OtherWriterCase>& cases() {
    // As a worked case, the row of 409.5 points is expected back as HEIGHT=409 with a note, and
    // columns 20 and 21, of widths 0.33 and 0.4, are expected to merge into T:U.WIDTH=0.001 with a
    // single note for both.
    static const std::vector<OtherWriterCase> all = {
        {"a name given twice, one of nothing and one no NAME statement takes (a cell of a wider book), a one-cell range",
         "", "<definedNames><definedName name=\"Profit\"></definedName><definedName name=\"Profit\">Sheet1!$A$1:$B$2</definedName>"
             "<definedName name=\"PRA1\">Sheet1!$C$3</definedName><definedName name=\"Single\">Sheet1!$U$2:$U$2</definedName></definedNames>",
         "", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "",
         {"U2.NAME=\"Single\""},
         {"! not kept: name Profit ()", "! not kept: name Profit given again (Sheet1!$A$1:$B$2)", "! not kept: name PRA1 (Sheet1!C3)"}},
        {"rule values the statements would read as no value, a number or a formula", "", "", "",
         "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
         "<conditionalFormatting sqref=\"A1:A3\"><cfRule type=\"cellIs\" dxfId=\"0\" priority=\"1\" operator=\"equal\"><formula>\"\"</formula></cfRule>"
         "<cfRule type=\"cellIs\" dxfId=\"0\" priority=\"2\" operator=\"equal\"><formula>\"12\"</formula></cfRule>"
         "<cfRule type=\"cellIs\" dxfId=\"0\" priority=\"3\" operator=\"equal\"><formula>\"=x\"</formula></cfRule></conditionalFormatting>",
         {"A1:A3.CONDITIONAL.MIN=\"=\"\"\"\"\"", "A1:A3.CONDITIONAL.MIN=\"=\"\"12\"\"\"", "A1:A3.CONDITIONAL.MIN=\"=\"\"=x\"\"\"",
          "A1:A3.CONDITIONAL.FONT.STYLE=regular"},
         {}},
        {"a rule's font by its name", "", "", "", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
         "<conditionalFormatting sqref=\"A1\"><cfRule type=\"expression\" dxfId=\"1\" priority=\"1\"><formula>A1&gt;0</formula></cfRule>"
         "</conditionalFormatting>",
         {"A1.CONDITIONAL.KIND=FORMULA"},
         {"! not kept: conditional format font name, size or effect Sheet1!A1"}},
        {"a row half a point taller than HEIGHT makes, columns of different widths narrower than WIDTH makes", "", "",
         "<col min=\"20\" max=\"20\" width=\"0.33\" customWidth=\"1\"/><col min=\"21\" max=\"21\" width=\"0.4\" customWidth=\"1\"/>",
         "<row r=\"1\" ht=\"409.5\" customHeight=\"1\"><c r=\"A1\"><v>1</v></c></row>", "",
         {"1:1.HEIGHT=409\n", "T:U.WIDTH=0.001\n"},
         {"! not kept: row height Sheet1!1:1", "! not kept: column width Sheet1!T:U"}},
        {"a cell losing the lines its column draws, between cells drawing its own", "", "",
         "<col min=\"21\" max=\"21\" width=\"9\" style=\"2\" customWidth=\"1\"/>",
         "<row r=\"1\"><c r=\"T1\" s=\"3\"/><c r=\"U1\" s=\"3\"/><c r=\"V1\" s=\"3\"/></row>", "",
         {"T1:V1.BORDER.TOP=thin T1:V1.BORDER.BOTTOM=thin"},
         {"! not kept: border removed Sheet1!U1"}},
        {"text both wrapped and shrunk", "", "", "", "<row r=\"1\"><c r=\"A1\" s=\"4\"><v>1</v></c></row>", "",
         {"A1.WRAP=TRUE\n"},
         {"! not kept: text control Sheet1!A1"}},
        {"a formula with an escaped character", "", "", "",
         "<row r=\"1\"><c r=\"A1\" t=\"str\"><f>\"_x0041_\"&amp;1</f><v>A1</v></c></row>", "",
         {"A1=\"=\"\"A\"\"&1\""},
         {}},
        {"an elapsed time in a book counting from 1904", "<workbookPr date1904=\"1\"/>", "", "",
         "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>10.5</v></c></row>", "",
         {"A1=10.5\n"},
         {}},
    };
    return all;
}

// The finds below rely on the worksheet from worksheet_xml holding both "<sheetData>" and
// "</sheetData>", and on the workbook part holding "<sheets>" and "</sheets>".
std::vector<test::PackageMember> members_of(const OtherWriterCase& c) {
    std::string worksheet = test::worksheet_xml(c.sheet_data);
    // 12 is the length of "</sheetData>", so after_data lands just past the closing tag.
    worksheet.insert(worksheet.find("</sheetData>") + 12, c.after_data);
    // A non-empty columns string is wrapped in <cols> and put before <sheetData>, the order the
    // worksheet schema requires.
    if (*c.columns) worksheet.insert(worksheet.find("<sheetData>"), std::string("<cols>") + c.columns + "</cols>");
    // A single worksheet, with kStyles as the styles part, so the s and dxfId values of the cases
    // index kStyles.
    std::vector<test::PackageMember> members = test::package_members({worksheet}, kStyles);
    for (test::PackageMember& member : members) {
        // Only the workbook part takes the workbook pieces; every other member is left as built.
        if (member.name != "xl/workbook.xml") continue;
        // 9 is the length of "</sheets>"; each insert finds its anchor afresh, so the first insert
        // does not move the place of the second.
        member.content.insert(member.content.find("</sheets>") + 9, c.workbook_after_sheets);
        member.content.insert(member.content.find("<sheets>"), c.workbook_before_sheets);
    }
    return members;
}

TEST(OtherWriters, PackagesComeBackTheSameWithWhatTheyLoseNamed) {
    const std::string dir = test::make_scratch_dir("other_writers");
    // Grows by one per make_again call, so after case n it holds n + 1 entries, and back() is the
    // current case's.
    std::vector<test::MadeAgain> made;
    for (size_t n = 0; n < cases().size(); ++n) {
        const OtherWriterCase& c = cases()[n];
        const std::string path = dir + "/" + std::to_string(n) + ".xlsx";
        test::write_package(path, members_of(c));
        EXPECT_EQ(test::make_again(path, dir + "/again" + std::to_string(n), made), "") << c.what;
        // Fatal, so back() is never read after a make_again call that added nothing.
        ASSERT_EQ(made.size(), n + 1) << c.what;
        const std::string& file = made.back().statements;
        // On a miss, the wanted statement and the whole file are printed.
        for (const std::string& statement : c.statements)
            EXPECT_NE(file.find(statement), std::string::npos) << c.what << ": " << statement << "\n" << file;
        // Each expected note must equal one of these "!" lines exactly.
        const std::vector<std::string> notes = test::comment_lines(file);
        for (const std::string& note : c.notes)
            EXPECT_NE(std::find(notes.begin(), notes.end(), note), notes.end()) << c.what << ": " << note << "\n" << file;
    }
    // Reached only if no ASSERT failed, so a failing run leaves its packages behind in the scratch
    // directory.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tova::decompile
