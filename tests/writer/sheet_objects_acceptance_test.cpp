// Comments, tables, sparklines and form controls in saved workbooks, judged by
// the schemas, openpyxl and LibreOffice, with the application's own files as
// the reference for how the parts hang together.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/package_parts.hpp"
#include "support/readers.hpp"
#include "support/saved_books.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// Both readers treat status 77 as a missing tool and return an empty string, which each test below
// reads as a skipped check. Any other non-zero status fails the test, but its output is still
// returned.
class SavedSheetObjects : public test::SavedBooks {
protected:
    // The objects real readers see; skipped (empty) where the reader is missing.
    std::string objects_of(const std::string& path) {
        auto seen = test::sheet_objects(path);
        if (seen.status == 77) return {};
        EXPECT_EQ(seen.status, 0) << path;
        return seen.output;
    }
    std::string office_objects_of(const std::string& path) {
        auto seen = test::office_sheet_objects(dir_ + "/office", path);
        if (seen.status == 77) return {};
        EXPECT_EQ(seen.status, 0) << path;
        return seen.output;
    }
};

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

TEST_F(SavedSheetObjects, CommentsReadBackWithTheirCellsAuthorsTextsAndFonts) {
    auto book = new_book("comments.xlsx");
    // The quoted comment doubles its inner quotes. B2:C2 also sets a font size on C2, which has no
    // comment text of its own. The sheet Empty gets a value but no comment, and A1:A2 gives both
    // cells the same two-line note.
    put(book.get(), "BOOK.CREATOR=\"R&D <team>\" SHEET=\"Sheet 1\" A1=Report B2.COMMENT=\"a < b & \"\"c\"\"\" "
                    "B2:C2.COMMENT.FONT.SIZE=12 C2.COMMENT.FONT.NAME=Arial SHEET=Empty A1=1 "
                    "SHEET=Third C5.COMMENT=三行目 A1:A2.COMMENT=\"two\nlines\"");
    const std::string path = save(book.get());
    expect_valid(path);

    const test::PackageParts parts = test::package_parts(path);
    // Parts count the sheets that have comments; the drawings' shape ids run on from sheet to sheet.
    for (const char* name : {"xl/comments1.xml", "xl/comments2.xml", "xl/drawings/vmlDrawing1.vml",
                             "xl/drawings/vmlDrawing2.vml"})
        EXPECT_EQ(parts.count(name), 1u) << name;
    // Only two sheets have comments, so a third comments part would mean the sheet without notes
    // got one.
    EXPECT_EQ(parts.count("xl/comments3.xml"), 0u);
    EXPECT_TRUE(contains(parts.at("xl/drawings/vmlDrawing1.vml"), "<o:idmap v:ext=\"edit\" data=\"1\"/>"));
    // Shape ids follow each drawing's idmap number in blocks of 1024: 1026 lies in drawing 1's
    // block from 1024, and 2049 in drawing 2's block from 2048.
    EXPECT_TRUE(contains(parts.at("xl/drawings/vmlDrawing1.vml"), "id=\"_x0000_s1026\""));
    EXPECT_TRUE(contains(parts.at("xl/drawings/vmlDrawing2.vml"), "<o:idmap v:ext=\"edit\" data=\"2\"/>"));
    EXPECT_TRUE(contains(parts.at("xl/drawings/vmlDrawing2.vml"), "id=\"_x0000_s2049\""));
    // The note on C5 is anchored by zero-based row 4 and column 2.
    EXPECT_TRUE(contains(parts.at("xl/drawings/vmlDrawing2.vml"), "<x:Row>4</x:Row><x:Column>2</x:Column>"));
    // The third sheet links its VML drawing last, as rId3. The second sheet has no notes, so it
    // has no legacyDrawing at all.
    EXPECT_TRUE(contains(parts.at("xl/worksheets/sheet3.xml"), "<legacyDrawing r:id=\"rId3\"/></worksheet>"));
    EXPECT_FALSE(contains(parts.at("xl/worksheets/sheet2.xml"), "legacyDrawing"));

    const std::string objects = objects_of(path);
    // Every note reads back with the book creator as author and its text prefixed by the author, a
    // colon and a newline, shown as \n. The font field shows ＭＳ Ｐゴシック 9 unless a statement set a
    // name or size, so B2 is 12 and C2 is Arial 12, with only the prefix as its text.
    if (!objects.empty())
        EXPECT_EQ(objects,
                  "comment\tSheet 1!B2\tR&D <team>\tR&D <team>:\\na < b & \"c\"\tb ＭＳ Ｐゴシック 12|ＭＳ Ｐゴシック 12\n"
                  "comment\tSheet 1!C2\tR&D <team>\tR&D <team>:\\n\tb Arial 12|Arial 12\n"
                  "comment\tThird!A1\tR&D <team>\tR&D <team>:\\ntwo\\nlines\tb ＭＳ Ｐゴシック 9|ＭＳ Ｐゴシック 9\n"
                  "comment\tThird!A2\tR&D <team>\tR&D <team>:\\ntwo\\nlines\tb ＭＳ Ｐゴシック 9|ＭＳ Ｐゴシック 9\n"
                  "comment\tThird!C5\tR&D <team>\tR&D <team>:\\n三行目\tb ＭＳ Ｐゴシック 9|ＭＳ Ｐゴシック 9\n");

    // LibreOffice keeps every note on its cell, with its text, through its own save.
    const std::string kept = office_objects_of(path);
    // LibreOffice's reading is checked only for each note's cell and one text, not matched line by
    // line like the reader above.
    for (const char* note : {"Sheet 1!B2\t", "Sheet 1!C2\t", "Third!A1\t", "Third!A2\t", "Third!C5\t"})
        if (!kept.empty()) EXPECT_TRUE(contains(kept, std::string("comment\t") + note)) << note << "\n" << kept;
    if (!kept.empty()) EXPECT_TRUE(contains(kept, "R&D <team>:\\n三行目")) << kept;
}

TEST_F(SavedSheetObjects, TablesReadBackWithTheirRangesStylesAndColumns) {
    auto book = new_book("tables.xlsx");
    // C1 is left empty, so the first table's third column gets a generated name. COLUMN_NAME gives
    // the second table two names that differ only in case, and the second reads back as cost2.
    // B2's note puts a VML drawing on the sheet before its tables.
    put(book.get(), "SHEET=Data A1=\"R&D <x>\" B1=2024 A2=1 B2=2 A3=3 B3=4 A1:C3.TABLE_FORMAT=Medium9 "
                    "E1:F4.TABLE_FORMAT=中間2 TABLE_FORMAT.COLUMN_NAME=\"Cost cost\" B2.COMMENT=note "
                    "SHEET=\"Two & more\" B2:C4.TABLE_FORMAT=Dark11");
    const std::string path = save(book.get());
    expect_valid(path);

    const test::PackageParts parts = test::package_parts(path);
    // The legacy drawing is rId3, and the two tables follow it as rId4 and rId5.
    EXPECT_TRUE(contains(parts.at("xl/worksheets/sheet1.xml"),
                         "<legacyDrawing r:id=\"rId3\"/><tableParts count=\"2\"><tablePart r:id=\"rId4\"/>"
                         "<tablePart r:id=\"rId5\"/></tableParts></worksheet>"));
    // Table parts are numbered over the whole book, so the one table of the second sheet is
    // table3, linked as rId2.
    EXPECT_TRUE(contains(parts.at("xl/worksheets/_rels/sheet2.xml.rels"),
                         "Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/table\" "
                         "Target=\"../tables/table3.xml\""));
    EXPECT_TRUE(contains(parts.at("xl/tables/table1.xml"), "<tableColumn id=\"1\" name=\"R&amp;D &lt;x&gt;\"/>"));

    const std::string objects = objects_of(path);
    // The 中間2 style reads back as TableStyleMedium2, and the tables are named テーブル1 to テーブル3
    // across sheets. With no BOOK.CREATOR in this book, the note's author reads back as MyName.
    if (!objects.empty())
        EXPECT_EQ(objects,
                  "comment\tData!B2\tMyName\tMyName:\\nnote\tb ＭＳ Ｐゴシック 9|ＭＳ Ｐゴシック 9\n"
                  "table\tData\tテーブル1\tA1:C3\tTableStyleMedium9\tR&D <x>|2024|列3\n"
                  "table\tData\tテーブル2\tE1:F4\tTableStyleMedium2\tCost|cost2\n"
                  "table\tTwo & more\tテーブル3\tB2:C4\tTableStyleDark11\t列1|列2\n");
    // The header cells hold the names as texts.
    auto cells = test::openpyxl_cells(path);
    // Every header cell is stored as a string, including the number 2024 and the generated name.
    if (cells.status != 77) EXPECT_EQ(cells.status, 0);
    if (cells.status == 0)
        for (const char* cell : {"A1\ts\tR&D <x>", "B1\ts\t2024", "C1\ts\t列3", "E1\ts\tCost", "F1\ts\tcost2"})
            EXPECT_TRUE(contains(cells.output, cell)) << cell << "\n" << cells.output;

    // LibreOffice keeps every table's range and columns through its own save.
    const std::string kept = office_objects_of(path);
    // The style field is expected to be empty after LibreOffice's save. Only the names, ranges and
    // columns must come through.
    for (const char* table : {"table\tData\tテーブル1\tA1:C3\t\tR&D <x>|2024|列3", "table\tData\tテーブル2\tE1:F4\t\tCost|cost2",
                              "table\tTwo & more\tテーブル3\tB2:C4\t\t列1|列2"})
        if (!kept.empty()) EXPECT_TRUE(contains(kept, table)) << table << "\n" << kept;
}

TEST_F(SavedSheetObjects, SparklinesKeepTheirKindsPointsColoursAndQuotedDataThroughLibreOffice) {
    auto book = new_book("sparklines.xlsx");
    // BAR reads back as the column type, and the two DISPLAY statements add up to high and
    // negative. F3 uses the Japanese spellings of the statements, and its kind reads back as
    // stacked. G2:G3 over A2:A3 gives one sparkline per cell, G2 from A2 and G3 from A3.
    put(book.get(), "SHEET=\"Spark Data\" A2=1 B2=-2 C2=3 D2=4 E2=5 A3=2 B3=1 C3=0 D3=1 E3=2 "
                    "SHEET=Summary F2:F2.SPARKLINE=\"'Spark Data'!A2:E2\" F2:F2.SPARKLINE.KIND=BAR "
                    "F2:F2.SPARKLINE.DISPLAY=HIGH F2:F2.SPARKLINE.DISPLAY=NEGATIVE F2:F2.SPARKLINE.HIGH.COLOR=FF0000 "
                    "F3:F3.スパークライン=\"'Spark Data'!A3:E3\" F3:F3.スパークライン.種類=勝敗 "
                    "G2:G3.SPARKLINE=\"'Spark Data'!A2:A3\" G2:G3.SPARKLINE.DISPLAY=MARKER");
    const std::string path = save(book.get());
    expect_valid(path);
    const std::string sheet = test::package_parts(path).at("xl/worksheets/sheet2.xml");
    EXPECT_TRUE(contains(sheet, "<x14:sparklineGroup type=\"column\" displayEmptyCellsAs=\"gap\" high=\"1\" "
                                "negative=\"1\"><x14:colorSeries rgb=\"FF"));
    // The six-digit colour gets FF put in front, giving FFFF0000.
    EXPECT_TRUE(contains(sheet, "<x14:colorHigh rgb=\"FFFF0000\"/>"));
    // The apostrophes around the quoted sheet name are escaped as &apos; in the formula text.
    EXPECT_TRUE(contains(sheet, "<xm:f>&apos;Spark Data&apos;!A2:E2</xm:f><xm:sqref>F2</xm:sqref>"));

    const std::string expected =
        "sparkline\tSummary\tcolumn\thigh,negative\t'Spark Data'!A2:E2\tF2\n"
        "sparkline\tSummary\tstacked\t\t'Spark Data'!A3:E3\tF3\n"
        "sparkline\tSummary\tline\tmarkers\t'Spark Data'!A2\tG2\n"
        "sparkline\tSummary\tline\tmarkers\t'Spark Data'!A3\tG3\n";
    // The checker's reader and LibreOffice must each give these four lines exactly, wherever the
    // tool is present.
    const std::string objects = objects_of(path);
    if (!objects.empty()) EXPECT_EQ(objects, expected);
    const std::string kept = office_objects_of(path);
    if (!kept.empty()) EXPECT_EQ(kept, expected);
}

TEST_F(SavedSheetObjects, ControlsShareTheVmlDrawingWithNotesAndLibreOfficeShowsEveryKind) {
    auto book = new_book("controls.xlsx");
    // The CONTROL.TEXT set before a control is used for it, and ラジオ then replaces it for the radio
    // button. After CONTROL.RESET the remaining four controls read back with no text.
    put(book.get(), "SHEET=Notes A1.COMMENT=first "
                    "SHEET=Controls CONTROL.TEXT=\"Agree & <go>\" CONTROL.WIDTH=120 CONTROL.HEIGHT=20 "
                    "B2.CONTROL=CHECKBOX B2.CONTROL.CHECKED=TRUE CONTROL.TEXT=ラジオ B4.CONTROL=RADIOBUTTON "
                    "CONTROL.RESET=TRUE B6.CONTROL=SPINBUTTON B8.CONTROL=SCROLLBAR B10.CONTROL=DROPBOX "
                    "B12.CONTROL=LISTBOX "
                    "SHEET=Both C3.COMMENT=second CONTROL.TEXT=Box D5.CONTROL=CHECKBOX");
    const std::string path = save(book.get());
    expect_valid(path);

    // ctrlProp parts are counted over the whole book: six controls on Controls and one on Both end
    // at ctrlProp7.
    const test::PackageParts parts = test::package_parts(path);
    // One VML drawing per sheet with notes or controls, numbered over them all.
    for (const char* name : {"xl/drawings/vmlDrawing1.vml", "xl/drawings/vmlDrawing2.vml", "xl/drawings/vmlDrawing3.vml",
                             "xl/comments1.xml", "xl/comments2.xml", "xl/ctrlProps/ctrlProp1.xml",
                             "xl/ctrlProps/ctrlProp7.xml"})
        EXPECT_EQ(parts.count(name), 1u) << name;
    const std::string& controls_vml = parts.at("xl/drawings/vmlDrawing2.vml");
    // Controls is the second sheet with notes or controls, so its VML drawing is number 2.
    EXPECT_TRUE(contains(controls_vml, "<o:idmap v:ext=\"edit\" data=\"2\"/>"));
    for (const char* type : {"Checkbox", "Radio", "Spin", "Scroll", "Drop", "List"})
        EXPECT_TRUE(contains(controls_vml, std::string("<x:ClientData ObjectType=\"") + type + "\">")) << type;
    EXPECT_TRUE(contains(controls_vml, ">Agree &amp; &lt;go&gt;</font>"));
    EXPECT_TRUE(contains(controls_vml, "<x:Checked>1</x:Checked>"));
    // A check box of 120 x 20 pixels at B2 ends 56 pixels into C2's column (64 pixels wide) and 2 into row 3.
    EXPECT_TRUE(contains(controls_vml, "<x:Anchor>1, 0, 1, 0, 2, 56, 2, 2</x:Anchor>"));
    // The first control in the book, the checked check box at B2, has exactly this property part.
    EXPECT_EQ(parts.at("xl/ctrlProps/ctrlProp1.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<formControlPr "
              "xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\" objectType=\"CheckBox\" "
              "lockText=\"1\" noThreeD=\"1\" checked=\"Checked\"/>");
    const std::string& both = parts.at("xl/worksheets/sheet3.xml");
    // On the sheet with both kinds, the legacy drawing comes first as rId3, and the controls
    // follow in an alternate-content block.
    EXPECT_TRUE(contains(both, "<legacyDrawing r:id=\"rId3\"/><mc:AlternateContent"));
    // The control refers to its VML shape by number. 3074 lies in drawing 3's block from 3072, the
    // same drawing that holds the note, and its rId4 leads to ctrlProp7.
    EXPECT_TRUE(contains(both, "<control shapeId=\"3074\" r:id=\"rId4\"/>"));
    EXPECT_TRUE(contains(parts.at("xl/drawings/vmlDrawing3.vml"), "<v:shape id=\"_x0000_s3074\""));
    EXPECT_TRUE(contains(parts.at("xl/worksheets/_rels/sheet3.xml.rels"),
                         "Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                         "ctrlProp\" Target=\"../ctrlProps/ctrlProp7.xml\""));

    auto shown = test::office_controls(dir_ + "/ods", path);
    // Unlike the reader checks above, a missing LibreOffice skips the rest of the test, since
    // every remaining expectation concerns what it shows.
    if (shown.status == 77) GTEST_SKIP() << "LibreOffice is missing";
    ASSERT_EQ(shown.status, 0);
    // Spinners and scroll bars are value ranges, drop-downs and lists list boxes.
    EXPECT_EQ(shown.output,
              "control\tControls\tcheckbox\tAgree & <go>\tchecked\n"
              "control\tControls\tradio\tラジオ\t\n"
              "control\tControls\tvalue-range\t\t\n"
              "control\tControls\tvalue-range\t\t\n"
              "control\tControls\tlistbox\t\t\n"
              "control\tControls\tlistbox\t\t\n"
              "control\tBoth\tcheckbox\tBox\t\n");
}

// Every kind of object on one sheet, beside a picture and a hyperlink: the
// parts pass the schemas together and write their elements in the order the
// application's own files do.
TEST_F(SavedSheetObjects, AllObjectsTogetherPassTheSchemasInTheApplicationsOrder) {
    auto book = new_book("together.xlsx");
    put(book.get(), "SHEET=\"It's all\" A1=Name B1=Value A2=x B2=1 A3=y B3=2 A1:B3.TABLE_FORMAT=Light9 "
                    "Q1.HYPERLINK=https://example.com/ C2.COMMENT=note D2:D2.SPARKLINE=A2:B2 "
                    "AUTOSHAPE.TEXT=shape H2.AUTOSHAPE=rectangle CONTROL.TEXT=ok F5.CONTROL=CHECKBOX "
                    "F7.CONTROL=LISTBOX");
    const std::string path = save(book.get());
    expect_valid(path);
    const test::PackageParts parts = test::package_parts(path);
    // The sparkline's data range named no sheet, so the sheet's name is added in quotes. The inner
    // apostrophe is doubled and every apostrophe is escaped as &apos;.
    EXPECT_TRUE(contains(parts.at("xl/worksheets/sheet1.xml"), "<xm:f>&apos;It&apos;&apos;s all&apos;!A2:B2</xm:f>"));

    std::vector<std::string> references;
    // Reference files are the corpus entries whose names start with one of the listed prefixes.
    // With no corpus directory the list stays empty and the test is skipped.
    const std::filesystem::path corpus = TOVA_CORPUS_DIR "/xlsxwriter";
    if (std::filesystem::is_directory(corpus))
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
            const std::string name = entry.path().filename().string();
            for (const char* prefix : {"comment", "table", "sparkline", "button", "checkbox"})
                if (name.rfind(prefix, 0) == 0) references.push_back(entry.path().string());
        }
    if (references.empty()) GTEST_SKIP() << "no reference files";
    auto order = test::element_order(path, references);
    // A non-zero status means the saved book's elements do not follow the references' order, and
    // its output is shown with the failure.
    EXPECT_EQ(order.status, 0) << order.output;
}

}  // namespace
}  // namespace tova
