// What a book read from a package holds that the statements cannot say is
// named in the decompiled file's "!" lines, each thing once per range of
// cells: colours of the theme and texts written in runs of formats. Colours
// the package gives by number but that are plain colours are stated.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/decompiled_book.hpp"
#include "support/xlsx_packages.hpp"

namespace tova::decompile {
namespace {

// The statement file of a package of `members`, read in UTF-8.
std::string decompiled_package(const std::vector<test::PackageMember>& members) {
    const std::string dir = test::make_scratch_dir("decompile_notes");
    const std::string path = dir + "/book.xlsx";
    test::write_package(path, members);
    test::BookPtr book = test::make_zeroed_book();
    const int opened = TOVA_open_book(book.get(), ("CHARSET=UTF8 MODE=READ BOOK=\"" + path + "\"").c_str());
    std::string file = opened == 0 ? test::decompiled(*book, Language::English) : std::string();
    if (opened == 0) TOVA_close_book(book.get(), "DESTROY");
    std::filesystem::remove_all(dir);
    return file;
}

TEST(DecompileNotes, ColoursOfTheThemeAndRunsOfFormatsAreNamedByTheirCells) {
    const std::string file = decompiled_package(test::coloured_package_members());
    ASSERT_FALSE(file.empty());

    std::vector<std::string> notes = test::comment_lines(file);
    std::sort(notes.begin(), notes.end());
    const std::vector<std::string> expected = {
        "! not kept: border colour of the theme Sheet1!F1",
        "! not kept: fill colour of the theme Sheet1!F1",
        "! not kept: font colour of the theme Sheet1!C1",
        "! not kept: rich text runs Sheet1!A2:B2",
        "! not kept: tab colour of the theme Sheet1",
    };
    EXPECT_EQ(notes, expected) << file;
    const std::string statements = test::statements_only(file);
    for (const char* stated : {"A1.FONT.COLOR=RED", "B1.FONT.COLOR=4472C4", "D1.FILL.COLOR=YELLOW",
                               "D1.BORDER.COLOR=BLUE", "E1.FILL.COLOR=WHITE", "B2=\"a\rb\""})
        EXPECT_NE(statements.find(stated), std::string::npos) << stated << "\n" << statements;
}

// Widths and heights the model has no place for: a sheet's own default
// width, a <col> without a width, a column of width 0 shown, a row of height 0 shown.
TEST(DecompileNotes, LinesOfNoSizeAndTheSheetsDefaultWidthAreNamed) {
    std::string worksheet = test::worksheet_xml(
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\" ht=\"0\" customHeight=\"1\"><c r=\"A2\"><v>2</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row>");
    worksheet.insert(worksheet.find("<sheetData>"),
                     "<sheetFormatPr baseColWidth=\"10\" defaultRowHeight=\"16\"/><cols><col min=\"2\" max=\"2\" style=\"0\"/>"
                     "<col min=\"3\" max=\"3\" width=\"0\" customWidth=\"1\"/><col min=\"4\" max=\"4\" width=\"20\" customWidth=\"1\"/></cols>");
    const std::string file = decompiled_package(test::package_members({worksheet}));
    ASSERT_FALSE(file.empty());

    std::vector<std::string> notes = test::comment_lines(file);
    std::sort(notes.begin(), notes.end());
    const std::vector<std::string> expected = {
        "! not kept: column of width 0 not hidden Sheet1!C:C",
        "! not kept: column without a width Sheet1!B:B",
        "! not kept: default column width Sheet1",
        "! not kept: row of height 0 not hidden Sheet1!2:2",
    };
    EXPECT_EQ(notes, expected) << file;
    EXPECT_NE(file.find("D:D.WIDTH="), std::string::npos) << file;
    EXPECT_EQ(file.find("C:C.WIDTH="), std::string::npos) << file;
}

// A note takes its places from the part, which may break them over lines:
// each note stays one comment line, so nothing of it is run as a statement.
TEST(DecompileNotes, ANoteOfPlacesBrokenOverLinesStaysOneLine) {
    std::string worksheet = test::worksheet_xml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    worksheet.insert(worksheet.find("</sheetData>") + 12,
                     "<conditionalFormatting sqref=\"A1&#10;B1.FONT.COLOR=RED&#13;C1=1\">"
                     "<cfRule type=\"timePeriod\" priority=\"1\" timePeriod=\"today\"><formula>TODAY()</formula></cfRule>"
                     "</conditionalFormatting>");
    const std::string file = decompiled_package(test::package_members({worksheet}));
    ASSERT_FALSE(file.empty());

    const std::vector<std::string> notes = test::comment_lines(file);
    ASSERT_EQ(notes.size(), 1u) << file;
    EXPECT_NE(notes[0].find("B1.FONT.COLOR=RED"), std::string::npos) << file;
    const std::string statements = test::statements_only(file);
    EXPECT_EQ(statements.find("FONT.COLOR"), std::string::npos) << statements;
    EXPECT_EQ(statements.find("C1="), std::string::npos) << statements;
}

}  // namespace
}  // namespace tova::decompile
