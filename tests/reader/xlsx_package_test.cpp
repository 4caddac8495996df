/*
 * Drives read_package directly on packages written to disk and checks the workbook model it fills:
 * cell kinds and values, formulas, grid positions, limits on rows, columns and merges, styles,
 * sheet lookup, verbatim worksheet XML and failure codes. The fixture's read writes each package
 * under a new numbered name and resets the book, log and outcome before each call, so cases run in
 * a loop never see each other's results. read_sheet wraps sheet data into a one-sheet package with
 * the shared kStyles and kStrings, whose indexes the cases rely on. Memory files left by the
 * reader are freed after each test.
 */
#include "reader/xlsx_package.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/cell_store.hpp"
#include "platform/mfile.hpp"
#include "support/test_support.hpp"
#include "support/xlsx_packages.hpp"

namespace tova::reader {
namespace {

using test::PackageMember;

// cellXfs 0 to 4 carry format 0, custom 164 (a date), built-in 10, custom 165 with centred, top
// and wrapped alignment, and built-in 20; the cell cases read 10 as a percent and 20 as a time.
// The second font, fill and border carry the values the styles test checks.
const std::string kStyles =
    "<styleSheet><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"&quot;JPY&quot;#,##0\"/></numFmts>"
    "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font><font><b/><sz val=\"10.5\"/>"
    "<color rgb=\"FFFF0000\"/><name val=\"Meiryo\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"2\"><border/><border><left style=\"thin\"><color rgb=\"FF00FF00\"/></left><bottom style=\"double\"/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"1\"/></cellStyleXfs>"
    "<cellXfs count=\"5\"><xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"164\" fontId=\"1\" borderId=\"1\"/>"
    "<xf numFmtId=\"10\"/><xf numFmtId=\"165\"><alignment horizontal=\"center\" vertical=\"top\" wrapText=\"1\"/></xf>"
    "<xf numFmtId=\"20\"/></cellXfs>"
    "<dxfs count=\"1\"><dxf><font><b/></font></dxf></dxfs></styleSheet>";

// Three entries. Index 0 is plain. Index 1 has two runs, "ab" and "c", plus a phonetic reading.
// Index 2 has an entity and a character reference. A cell index of 3 is past the end.
const std::string kStrings =
    "<sst count=\"3\" uniqueCount=\"3\"><si><t>plain</t></si>"
    "<si><r><rPr><b/></rPr><t>ab</t></r><r><t xml:space=\"preserve\">c</t></r><rPh sb=\"0\" eb=\"1\"><t>ヨミ</t></rPh></si>"
    "<si><t>a&amp;b&#x41;</t></si></sst>";

class XlsxPackage : public ::testing::Test {
protected:
    void TearDown() override { mem::mfreeall(); }

    // Each package gets a fresh file name from count_. The book, log and outcome are reset because
    // read_package fills them, and one case must not see the previous case's data.
    int read(const std::vector<PackageMember>& members, bool load_mode = false) {
        std::string path = dir_ + "/p" + std::to_string(count_++) + ".xlsx";
        test::write_package(path, members);
        book_ = model::Workbook{};
        log_ = XLS_LOG{};
        PackageOptions options;
        options.load_mode = load_mode;
        outcome_ = {};
        return read_package(path, false, book_, options, outcome_, log_);
    }
    int read_sheet(const std::string& sheet_data, bool load_mode = false) {
        return read(test::package_members({test::worksheet_xml(sheet_data)}, kStyles, kStrings), load_mode);
    }

    // Rows and columns are zero-based, so cell(0, 4) is E1; the sheet lookup uses at(), so a
    // missing sheet throws.
    const model::Cell* cell(int32_t row, int32_t column, int32_t sheet = 0) const {
        return model::find_cell(book_.sheets.at(sheet), row, column);
    }
    std::string message() const { return test::utf8_of_sjis(log_.error_info); }

    std::string dir_ = test::make_scratch_dir("xlsx-package");
    int count_ = 0;
    model::Workbook book_;
    XLS_LOG log_{};
    PackageOutcome outcome_;
};

// Cases that name no style expect style 0.
struct CellCase {
    const char* cell_xml;  // one <c> in row 1, at A1
    uint8_t kind;
    const char* text;      // cell_value_text (dates and times as serial days), or the shared string for kind 41
    int32_t style = 0;
};

TEST_F(XlsxPackage, CellsAreStoredAsWhatTheyAre) {
    // Each case is read as the only cell of a one-row sheet. Leading zeros make 007 a decimal
    // rather than an integer, so its text survives. Style 2 gives a percent, style 1 a date and
    // style 4 a time, and a fractional serial under a date format gives a date-time. t="d" text is
    // converted: 2021-03-04 becomes 44259, and 10:10:10 becomes 36610 / 86400 = 0.4237268518518518
    // of a day. Shared string 1 joins its runs into abc and drops the reading.
    const CellCase kCases[] = {
        {"<c r=\"A1\"><v>12</v></c>", model::kInteger, "12"},
        {"<c r=\"A1\"><v>-7</v></c>", model::kInteger, "-7"},
        // A number keeps the text it was written with: nothing is re-rounded.
        {"<c r=\"A1\"><v>12.5</v></c>", model::kDecimal, "12.5"},
        {"<c r=\"A1\"><v>0.1234567</v></c>", model::kDecimal, "0.1234567"},
        {"<c r=\"A1\"><v>1E-7</v></c>", model::kDecimal, "1E-7"},
        {"<c r=\"A1\"><v>0.1000000000000000055511151231257827</v></c>", model::kDecimal, "0.1000000000000000055511151231257827"},
        {"<c r=\"A1\"><v>007</v></c>", model::kDecimal, "007"},
        {"<c r=\"A1\" s=\"2\"><v>0.125</v></c>", model::kPercent, "0.125", 2},
        {"<c r=\"A1\" s=\"1\"><v>45000</v></c>", model::kDate, "45000", 1},
        {"<c r=\"A1\" s=\"4\"><v>0.5</v></c>", model::kTime, "0.5", 4},
        // A date format keeps the time of day the number carries; serials are never rounded.
        {"<c r=\"A1\" s=\"1\"><v>45000.25</v></c>", model::kDateTime, "45000.25", 1},
        {"<c r=\"A1\" s=\"4\"><v>0.123456789012345678</v></c>", model::kTime, "0.123456789012345678", 4},
        {"<c r=\"A1\" t=\"s\"><v>1</v></c>", model::kSharedString, "abc"},
        {"<c r=\"A1\" t=\"s\"><v>2</v></c>", model::kSharedString, "a&bA"},
        {"<c r=\"A1\" t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r><rPh><t>x</t></rPh></is></c>", model::kLiteralText, "inline"},
        {"<c r=\"A1\" t=\"b\"><v>1</v></c>", model::kBoolean, "TRUE"},
        {"<c r=\"A1\" t=\"b\"><v>0</v></c>", model::kBoolean, "FALSE"},
        {"<c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c>", model::kError, "#DIV/0!"},
        {"<c r=\"A1\" t=\"str\"><v>as text</v></c>", model::kLiteralText, "as text"},
        {"<c r=\"A1\" t=\"d\"><v>2021-03-04</v></c>", model::kDate, "44259"},
        {"<c r=\"A1\" t=\"d\"><v>10:10:10</v></c>", model::kTimeSeconds, "0.4237268518518518"},
        {"<c r=\"A1\" t=\"d\"><v>not a date</v></c>", model::kLiteralText, "not a date"},
        // Formulas are held as written; the writer escapes them.
        {"<c r=\"A1\"><f>SUM(B1:B2)&gt;1</f><v>1</v></c>", model::kFormulaResult, "SUM(B1:B2)>1"},
        {"<c r=\"A1\"><f>NOW()</f></c>", model::kFormula, "NOW()"},
        // Values that do not read fully leave the cell without one.
        {"<c r=\"A1\" s=\"3\"><v>12abc</v></c>", model::kEmpty, "", 3},
        {"<c r=\"A1\"><v>1e999</v></c>", model::kEmpty, ""},
        {"<c r=\"A1\" t=\"s\"><v>3</v></c>", model::kEmpty, ""},
        {"<c r=\"A1\" t=\"b\"><v>2</v></c>", model::kEmpty, ""},
        // A style beyond the cell formats is no style.
        {"<c r=\"A1\" s=\"5\"><v>1</v></c>", model::kInteger, "1", 0},
    };
    // Unreadable values leave the cell present but kEmpty: 12abc does not parse fully, 1e999
    // overflows, string 3 is past the table's three entries, and a boolean must be 0 or 1. Style 5
    // is past cellXfs 0 to 4, so it falls back to 0.
    for (const CellCase& c : kCases) {
        ASSERT_EQ(read_sheet(std::string("<row r=\"1\">") + c.cell_xml + "</row>"), 0) << c.cell_xml << message();
        const model::Cell* a1 = cell(0, 0);
        ASSERT_NE(a1, nullptr) << c.cell_xml;
        EXPECT_EQ(a1->kind, c.kind) << c.cell_xml;
        EXPECT_EQ(a1->style, c.style) << c.cell_xml;
        // A shared-string cell holds an index into book_.strings, so its text is fetched from that
        // table rather than from cell_value_text.
        std::string text = a1->kind == model::kSharedString ? std::string(book_.strings.at(a1->value.string_index)) : model::cell_value_text(*a1);
        EXPECT_EQ(text, c.text) << c.cell_xml;
    }
}

TEST_F(XlsxPackage, FormulaResultsAndLoadModeValues) {
    // A1 is a string-typed formula, B1 a date-styled formula and C1 an error formula.
    const std::string row = "<row r=\"1\"><c r=\"A1\" t=\"str\"><f>B1&amp;\"x\"</f><v>yx</v></c>"
                            "<c r=\"B1\" s=\"1\"><f>TODAY()</f><v>45000</v></c><c r=\"C1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>";
    ASSERT_EQ(read_sheet(row), 0) << message();
    // By default, each cell keeps its formula, its cached result and its t attribute as text; the
    // attribute text is empty where the cell had no t.
    EXPECT_EQ(cell(0, 0)->kind, model::kFormulaResult);
    EXPECT_EQ(cell(0, 0)->formula(), "B1&\"x\"");
    EXPECT_EQ(cell(0, 0)->formula_result(), "yx");
    EXPECT_EQ(cell(0, 0)->formula_attributes(), "t=\"str\"");
    EXPECT_EQ(cell(0, 1)->formula_attributes(), "");
    EXPECT_EQ(cell(0, 2)->formula_attributes(), "t=\"e\"");

    // In load mode the cached result replaces the formula and is typed by t or by the cell's
    // format: text for t="str", a date serial for style 1, an error for t="e".
    ASSERT_EQ(read_sheet(row, true), 0) << message();
    EXPECT_EQ(cell(0, 0)->kind, model::kLiteralText);
    EXPECT_EQ(model::cell_value_text(*cell(0, 0)), "yx");
    EXPECT_EQ(cell(0, 1)->kind, model::kDate);
    EXPECT_EQ(cell(0, 1)->value.number, 45000);
    EXPECT_EQ(cell(0, 2)->kind, model::kError);
}

TEST_F(XlsxPackage, SharedFormulasKeepTheirElementsAttributesAndAreReported) {
    // The second cell uses single quotes, and both cells carry an attribute outside t, ref and si.
    ASSERT_EQ(read_sheet("<row><c><f t=\"shared\" ref=\"A1:A2\" si=\"0\" x=\"junk\">B1*2</f><v>4</v></c>"
                         "<c><f t='shared' si='0' other=\"1\"/></c></row>"), 0);
    // outcome_ reports that shared formulas were seen. The tag attributes keep t, ref and si in
    // that order, rewritten with double quotes, and drop x and other.
    EXPECT_TRUE(outcome_.shared_formulas);
    EXPECT_EQ(cell(0, 0)->formula(), "B1*2");
    EXPECT_EQ(cell(0, 0)->formula_result(), "4");
    EXPECT_EQ(cell(0, 0)->formula_tag_attributes(), "t=\"shared\" ref=\"A1:A2\" si=\"0\"");
    // The dependent cell has neither formula text nor a result of its own, so it is a bare
    // formula.
    EXPECT_EQ(cell(0, 1)->kind, model::kFormula);
    EXPECT_EQ(cell(0, 1)->formula(), "");
    EXPECT_EQ(cell(0, 1)->formula_tag_attributes(), "t=\"shared\" si=\"0\"");
    // A package holding only a plain formula reports none, which shows that read resets outcome_.
    ASSERT_EQ(read_sheet("<row><c><f>1</f></c></row>"), 0);
    EXPECT_FALSE(outcome_.shared_formulas);
}

TEST_F(XlsxPackage, CellsAndRowsWithoutReferencesTakeTheNextPlace) {
    // A cell with no r takes the column after the previous cell, and a row with no r takes the row
    // after the previous row. After E1 the next cell lands in F1, and the row after row 10 is row
    // 11.
    ASSERT_EQ(read_sheet("<row><c><v>1</v></c><c><v>2</v></c><c r=\"E1\"><v>5</v></c><c><v>6</v></c></row>"
                         "<row><c><v>7</v></c></row><row r=\"10\"><c><v>10</v></c></row><row><c><v>11</v></c></row>"), 0)
        << message();
    struct Expect {
        int32_t row, column;
        const char* text;
    };
    // The expected places are zero-based: (9, 0) is A10.
    for (Expect e : {Expect{0, 0, "1"}, Expect{0, 1, "2"}, Expect{0, 4, "5"}, Expect{0, 5, "6"}, Expect{1, 0, "7"},
                     Expect{9, 0, "10"}, Expect{10, 0, "11"}}) {
        ASSERT_NE(cell(e.row, e.column), nullptr) << e.row << "," << e.column;
        EXPECT_EQ(model::cell_value_text(*cell(e.row, e.column)), e.text);
    }
}

TEST_F(XlsxPackage, PlacesOutsideTheGridFailWithTheirReference) {
    // The grid runs to row 1048576 and column XFD. Row 0, a non-numeric row, column XFE, cell rows
    // 0 and 1048577, and an unnumbered row after the last row all fall outside it; each fails with
    // -1 and TOVA-02300 in the message.
    for (const char* data : {"<row r=\"1048577\"/>", "<row r=\"0\"/>", "<row r=\"x\"/>", "<row><c r=\"XFE1\"/></row>",
                             "<row><c r=\"A0\"/></row>", "<row><c r=\"A1048577\"/></row>", "<row r=\"1048576\"/><row/>"}) {
        EXPECT_EQ(read_sheet(data), -1) << data;
        EXPECT_NE(message().find("TOVA-02300"), std::string::npos) << data << message();
    }
    // An unreferenced cell after XFD1 would be column 16385, so this fails too.
    std::string full_row = "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>";
    EXPECT_EQ(read_sheet(full_row), -1);
}

TEST_F(XlsxPackage, RowsColumnsAndMergesAreCheckedAndClamped) {
    // Heights are held in hundredths of a point: 99999 is clamped to 409.50, stored as 40950, and
    // a negative height becomes 0. One-based columns 2 to 3 get width 20.5 and style 1. A col
    // whose min exceeds its max, min 0, or max past 16384 is skipped, and the later col for column
    // 3 does not override the earlier one.
    ASSERT_EQ(read(test::package_members({
                  "<worksheet><sheetFormatPr defaultRowHeight=\"99999\"/>"
                  "<cols><col min=\"2\" max=\"3\" width=\"20.5\" style=\"1\" customWidth=\"1\"/><col min=\"5\" max=\"4\" width=\"9\"/>"
                  "<col min=\"3\" max=\"3\" width=\"1\" style=\"2\"/>"
                  "<col min=\"0\" max=\"1\" width=\"9\"/><col min=\"16384\" max=\"16385\" width=\"9\"/></cols>"
                  "<sheetData><row r=\"2\" spans=\"1:16384000\" ht=\"99999\" customHeight=\"1\" hidden=\"1\"><c r=\"A2\"><v>1</v></c></row>"
                  "<row r=\"3\" ht=\"-5\"/></sheetData>"
                  "<mergeCells count=\"3\"><mergeCell ref=\"C3:A1\"/><mergeCell ref=\"A1:XFE2\"/><mergeCell ref=\"D4\"/></mergeCells>"
                  "</worksheet>"},
                                         kStyles)),
              0)
        << message();
    const model::Sheet& sheet = book_.sheets[0];
    EXPECT_EQ(sheet.properties.default_row_height, 40950);
    EXPECT_EQ(sheet.rows[1].height, 40950);
    EXPECT_TRUE(sheet.rows[1].hidden());
    // The row's span claims far more columns than the grid has, yet the row's cell storage
    // reserves room for just one cell.
    EXPECT_EQ(sheet.rows[1].cells.capacity(), 1u) << "spans sized the row";
    EXPECT_EQ(sheet.rows[2].height, 0);
    // Three widths cover zero-based columns 0 to 2, the last column that any accepted col reached.
    ASSERT_EQ(sheet.column_widths.size(), 3u);
    EXPECT_EQ(sheet.column_widths[1], 20.5);
    EXPECT_EQ(sheet.column_widths[2], 20.5);
    EXPECT_EQ(sheet.column_formats.at(2).style, 1);
    // C3:A1 is reordered to A1:C3, A1:XFE2 is dropped for leaving the grid, and the single cell D4
    // is kept as a merge at row 3.
    ASSERT_EQ(book_.merges.size(), 2u);
    EXPECT_EQ(book_.merges[0].area.first_row, 0);
    EXPECT_EQ(book_.merges[0].area.last_column, 2);
    EXPECT_EQ(book_.merges[1].area.first_row, 3);
}

TEST_F(XlsxPackage, StylesBecomeTheBooksCellFormats) {
    ASSERT_EQ(read_sheet("<row><c s=\"3\"><v>1</v></c></row>"), 0) << message();
    // The registry drops cellXfs 0, so xfs[k - 1] is cellXfs k; with a count of 5 it holds 4.
    const model::StyleRegistry& styles = book_.styles;
    ASSERT_EQ(styles.xfs.size(), 4);  // cellXfs 1..4
    ASSERT_EQ(styles.numfmts.size(), 2u);
    // The &quot; entities in format 165 are decoded. A table-index format counts from one, so
    // format 164 becomes numfmt 1, while format 165 sits at numfmts[1].
    EXPECT_EQ(styles.numfmts[1].text.view(), "\"JPY\"#,##0");
    ASSERT_EQ(styles.fonts.size(), 2);
    EXPECT_EQ(styles.fonts[1].size, 10.5) << "half points are kept";
    EXPECT_EQ(styles.fonts[1].style, model::kBold);
    EXPECT_EQ(styles.fonts[1].name.view(), "Meiryo");
    EXPECT_EQ(styles.fonts[1].color, model::rgb(0xFF, 0, 0));
    ASSERT_EQ(styles.fills.size(), 2);
    EXPECT_EQ(styles.fills[1].pattern, model::kPatternGray125);
    // Only the border with lines is in the registry, yet a cell format's borderId of 1 stays 1.
    // Font ids are kept as written.
    ASSERT_EQ(styles.borders.size(), 1);
    EXPECT_NE(styles.borders[0].left, 0);
    EXPECT_NE(styles.borders[0].bottom, 0);
    EXPECT_EQ(styles.borders[0].color, model::rgb(0, 0xFF, 0));
    const model::XLS_XF& dated = styles.xfs[0];  // cellXfs 1
    EXPECT_EQ(dated.numfmt_kind, model::kNumFmtTableIndex);
    EXPECT_EQ(dated.numfmt, 1);
    EXPECT_EQ(dated.font, 1);
    EXPECT_EQ(dated.border, 1);
    // A built-in format id such as 10 is stored as the id itself, told apart from table indexes by
    // numfmt_kind.
    EXPECT_EQ(styles.xfs[1].numfmt_kind, model::kNumFmtBuiltinId);
    EXPECT_EQ(styles.xfs[1].numfmt, 10);
    EXPECT_EQ(styles.xfs[2].alignment, 12);
    EXPECT_EQ(styles.xfs[2].text_control, model::kWrapText);
    // A cell's s is kept as written, so it counts cellXfs and not the shifted xfs vector.
    EXPECT_EQ(cell(0, 0)->style, 3);
}

TEST_F(XlsxPackage, SheetsFindTheirPartsThroughTheWorkbookRelationships) {
    const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::vector<PackageMember> members = test::package_members({});
    // The sheets are listed out of sheetId order and use a prefixed relationship namespace, and
    // one name has a doubly escaped ampersand.
    members[2].content = "<workbook xmlns:rel=\"" + ns + "\"><workbookPr date1904=\"1\"/><sheets>"
                         "<sheet name=\"Data &amp;amp; more\" sheetId=\"3\" rel:id=\"rId7\"/>"
                         "<sheet name=\"Chart\" sheetId=\"1\" rel:id=\"rId1\"/>"
                         "<sheet name=\"Other\" sheetId=\"2\" rel:id=\"rId2\"/></sheets></workbook>";
    // Targets are resolved against xl/: rId7 through its ./ and ../ segments to
    // xl/worksheets/sheet2.xml, and rId2, with its leading slash, from the package root.
    members[3].content = "<Relationships><Relationship Id=\"rId1\" Type=\"" + ns + "/chartsheet\" Target=\"chartsheets/sheet1.xml\"/>"
                         "<Relationship Id=\"rId2\" Type=\"" + ns + "/worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/>"
                         "<Relationship Id=\"rId7\" Type=\"" + ns + "/worksheet\" Target=\"./worksheets/../worksheets/sheet2.xml\"/>"
                         "</Relationships>";
    members.push_back({"xl/chartsheets/sheet1.xml", "<chartsheet/>"});
    members.push_back({"xl/worksheets/sheet1.xml", test::worksheet_xml("<row><c><v>1</v></c></row>")});
    members.push_back({"xl/worksheets/sheet2.xml", test::worksheet_xml("<row><c><v>2</v></c></row>")});
    ASSERT_EQ(read(members), 0) << message();
    // Sheets follow the order of <sheets>, not sheetId, and the name is unescaped exactly once.
    ASSERT_EQ(book_.sheets.size(), 3u);
    EXPECT_TRUE(book_.date1904);
    EXPECT_EQ(book_.sheets[0].name, "Data &amp; more");
    EXPECT_EQ(book_.sheets[0].package.part_name, "xl/worksheets/sheet2.xml");
    EXPECT_EQ(model::cell_value_text(*cell(0, 0, 0)), "2");
    // The chart sheet is kept as a sheet but is marked as not a worksheet.
    EXPECT_FALSE(book_.sheets[1].package.is_worksheet);
    EXPECT_EQ(book_.sheets[1].package.part_name, "xl/chartsheets/sheet1.xml");
    EXPECT_EQ(model::cell_value_text(*cell(0, 0, 2)), "1");
    // The chart sheet's part is kept for saving; worksheets are regenerated and never unpacked.
    EXPECT_NE(mem::mfind("xl/chartsheets/sheet1.xml"), nullptr);
    EXPECT_EQ(mem::mfind("xl/worksheets/sheet1.xml"), nullptr);
    EXPECT_NE(mem::mfind("xl/workbook.xml"), nullptr);
    // Every member of the archive is recorded in the book.
    EXPECT_EQ(book_.package_members.size(), members.size());
}

TEST_F(XlsxPackage, WithoutRelationshipsWorksheetsFollowTheirNumbers) {
    std::vector<std::string> sheets;
    for (int i = 1; i <= 12; ++i) sheets.push_back(test::worksheet_xml("<row><c><v>" + std::to_string(i) + "</v></c></row>"));
    std::vector<PackageMember> members = test::package_members(sheets);
    members.erase(members.begin() + 3);  // the workbook's relationships
    // Archive order is byte order: sheet1, sheet10, sheet11, sheet12, sheet2, ...
    std::sort(members.begin() + 3, members.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    // Without the relationships, each worksheet is placed by the number in its part name. Sheet i
    // + 1 holds the value i + 1 even though the archive lists sheet10 before sheet2.
    ASSERT_EQ(read(members), 0) << message();
    ASSERT_EQ(book_.sheets.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(model::cell_value_text(*cell(0, 0, i)), std::to_string(i + 1)) << i;
}

TEST_F(XlsxPackage, TheWorksheetXmlTheModelDoesNotHoldIsKeptVerbatim) {
    std::string start = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    // Ten extra namespace declarations push the start tag past 255 bytes, and it must still be
    // kept whole.
    for (int i = 0; i < 10; ++i) start += " xmlns:x" + std::to_string(i) + "=\"http://schemas.example.com/extension/" + std::to_string(i) + "\"";
    start += " mc:Ignorable=\"x14ac\">";
    const std::string properties = "<sheetPr CODENAME=\"Sheet1Code\"><tabColor rgb=\"FFFF0000\"/><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
    const std::string views = "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><!-- kept --><pane ySplit=\"1\" state=\"frozen\"/></sheetView></sheetViews>";
    const std::string format = "<sheetFormatPr defaultRowHeight=\"18.75\" x14ac:dyDescent=\"0.4\"/>";
    const std::string cols = "<cols><col min=\"1\" max=\"1\" width=\"3\" customWidth=\"1\"/></cols>";
    const std::string tail = "<mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells><conditionalFormatting sqref=\"A1\">"
                             "<cfRule type=\"cellIs\" priority=\"1\"><formula>&quot;x&quot;</formula></cfRule></conditionalFormatting>\n"
                             "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/><extLst/>";
    // The cells and the merge are read into the model. The start tag, sheetPr, views, format
    // properties, cols and everything after sheetData are also kept as written text.
    const std::string xml = "<?xml version=\"1.0\"?>\n" + start + properties + "<dimension ref=\"A1\"/>" + views + format + cols +
                            "<sheetData><row r=\"1\" spans=\"1:2\" s=\"1\" customFormat=\"1\" x14ac:dyDescent=\"0.4\"><c r=\"A1\"/></row>"
                            "<row r=\"2\" s=\"1\"/><row r=\"3\" x14ac:dyDescent=\"0.4\" s=\"1\" customFormat=\"1\"/></sheetData>" +
                            tail + "</worksheet>";
    ASSERT_EQ(read(test::package_members({xml}, kStyles)), 0) << message();
    const model::Sheet& sheet = book_.sheets[0];
    EXPECT_GT(start.size(), 255u);
    EXPECT_EQ(sheet.package.start_tag, start);
    EXPECT_EQ(sheet.package.properties, properties);
    // Some of the kept XML also feeds the model: the code name, fit-to-page, and the default row
    // height, with 18.75 stored as 1875.
    EXPECT_EQ(sheet.code_name, "Sheet1Code");
    EXPECT_TRUE(sheet.properties.page.fit_to_page);
    EXPECT_EQ(sheet.package.views, views);
    EXPECT_EQ(sheet.package.format_properties, format);
    EXPECT_EQ(sheet.properties.default_row_height, 1875);
    EXPECT_EQ(sheet.package.columns, cols);
    EXPECT_EQ(sheet.package.tail, tail);
    // A row's own format goes to the model; a format the row does not claim as its own stays as written.
    EXPECT_EQ(sheet.package.row_tag(0), " x14ac:dyDescent=\"0.4\"");
    EXPECT_EQ(sheet.package.row_tag(1), " s=\"1\"");
    EXPECT_EQ(sheet.package.row_tag(2), " x14ac:dyDescent=\"0.4\"");
    // Rows 0 and 2 leave the same text behind, so only two distinct texts are stored.
    EXPECT_EQ(sheet.package.row_tag_texts.size(), 2u);
    EXPECT_EQ(sheet.row_formats.at(0).style, 1);
    EXPECT_TRUE(sheet.row_formats.at(1).empty());
    EXPECT_EQ(sheet.row_formats.at(2).style, 1);
}

TEST_F(XlsxPackage, HostilePackagesEndWithACleanCodeAndMessage) {
    // Entities defined in the internal subset, where b stands for ten copies of a.
    std::string laughs = "<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>";
    struct Case {
        const char* what;
        std::vector<PackageMember> members;
        int result;
        const char* message;
    };
    std::vector<PackageMember> traversal = test::package_members({test::worksheet_xml("")});
    traversal.push_back({"../../evil.sh", "#!/bin/sh"});
    // Each case gives the expected code and a text the message must contain; an empty text matches
    // any message. The entity case reads successfully. A member named outside the package fails
    // with -4, broken worksheet XML fails with -1 naming its part, and an archive without a
    // workbook fails with -4 and TOVA-00900.
    const Case kCases[] = {
        {"entity bomb in the shared strings",
         test::package_members({test::worksheet_xml("<row><c t=\"s\"><v>0</v></c></row>")}, "", laughs + "<sst><si><t>&b;</t></si></sst>"),
         0, ""},
        {"path traversal", traversal, -4, "../../evil.sh"},
        {"malformed worksheet", test::package_members({"<worksheet><sheetData><row></sheetData>"}), -1, "xl/worksheets/sheet1.xml"},
        {"no workbook", {{"a.txt", "x"}}, -4, "TOVA-00900"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(read(c.members), c.result) << c.what;
        EXPECT_NE(message().find(c.message), std::string::npos) << c.what << ": " << message();
    }
    // Read again to see the stored text: the reference &b; stays literal, not expanded.
    ASSERT_EQ(read(kCases[0].members), 0);
    EXPECT_EQ(book_.strings.at(0), "&b;");
}

TEST_F(XlsxPackage, AZipBombIsRefusedBeforeItInflates) {
    std::vector<PackageMember> members = test::package_members({test::worksheet_xml("")});
    // One MiB of zeros compresses small. The entry's declared size is then rewritten to a value
    // far above what it holds.
    members.push_back({"xl/media/image1.bin", std::string(1 << 20, '\0')});
    std::string path = dir_ + "/bomb.xlsx";
    test::write_package(path, members);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(path, std::ios::binary) << test::with_declared_size(bytes, "xl/media/image1.bin", 0xF0000000u);
    PackageOptions options;
    // Called directly on the rewritten file, read_package returns -4 and names the entry in its
    // message.
    EXPECT_EQ(read_package(path, false, book_, options, outcome_, log_), -4);
    EXPECT_NE(message().find("xl/media/image1.bin"), std::string::npos) << message();
}

}  // namespace
}  // namespace tova::reader
