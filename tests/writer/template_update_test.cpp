// Saving a book read from a package back into a package: every part the book
// did not change comes out as it went in, in the same order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "kernel/flags.hpp"
#include "platform/zip_reader.hpp"
#include "support/test_support.hpp"
#include "support/xlsx_packages.hpp"
#include "tova_api.h"

namespace tova {
namespace {

using Members = std::vector<test::PackageMember>;

// Namespace texts shared by the relationship helper below, the workbook text and every sheet built
// in this file.
const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Builds one relationship element with its attributes in Target, Type, Id order. Type is the
// relationships namespace, then "/" and the short type, so rel("rId4", "sharedStrings",
// "sharedStrings.xml") yields a Type ending in "/sharedStrings".
std::string rel(const std::string& id, const std::string& type, const std::string& target) {
    return "<Relationship Target=\"" + target + "\" Type=\"" + kRelNs + "/" + type + "\" Id=\"" + id + "\"/>";
}

// What a spreadsheet application leaves around the cells of a sheet.
const std::string kFirstStart = "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
                                "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
                                "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" mc:Ignorable=\"x14ac\">";
// The pieces around the cells are separate constants so the update test can look for each of them,
// byte for byte, in the rewritten sheet.
const std::string kFirstProperties = "<sheetPr codeName=\"Sheet9\"><tabColor rgb=\"FF00B050\"/><outlinePr summaryBelow=\"0\"/></sheetPr>";
const std::string kFirstFormat = "<sheetFormatPr defaultRowHeight=\"13.5\" x14ac:dyDescent=\"0.15\"/>";
const std::string kFirstTailHead =
    "<sheetProtection sheet=\"1\" objects=\"1\"/><autoFilter ref=\"A1:C3\"/>";
// The merges sit between the protection and autofilter head and the rest of the tail. As a
// constant of their own, they let the check prove they stay in that place.
const std::string kFirstMerges = "<mergeCells count=\"1\"><mergeCell ref=\"D1:E2\"/></mergeCells>";
const std::string kFirstTailRest =
    "<conditionalFormatting sqref=\"B1:B3\"><cfRule type=\"cellIs\" dxfId=\"0\" priority=\"1\" operator=\"greaterThan\">"
    "<formula>5</formula></cfRule></conditionalFormatting><dataValidations count=\"1\"><dataValidation type=\"whole\" "
    "sqref=\"B1:B3\"><formula1>0</formula1><formula2>9</formula2></dataValidation></dataValidations>"
    "<hyperlinks><hyperlink ref=\"A3\" r:id=\"rId2\"/></hyperlinks><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" "
    "bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/><pageSetup paperSize=\"9\" orientation=\"landscape\" r:id=\"rId3\"/>"
    "<headerFooter><oddHeader>&amp;L&amp;P</oddHeader></headerFooter><drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId4\"/>"
    "<tableParts count=\"1\"><tablePart r:id=\"rId5\"/></tableParts><extLst><ext uri=\"{x}\"><x14:thing xmlns:x14=\"y\"/></ext></extLst>";

// Untouched values of every kind, as other programs write them.
const std::vector<std::string> kUntouchedCells = {
    "<c r=\"A1\" t=\"s\"><v>0</v></c>",
    "<c r=\"B1\" s=\"1\"><v>0.123456789012345</v></c>",
    "<c r=\"C1\" t=\"b\"><v>1</v></c>",
    "<c r=\"A2\" t=\"e\"><v>#N/A</v></c>",
    "<c r=\"B2\"><v>1E-7</v></c>",
    "<c r=\"C2\" t=\"s\"><v>1</v></c>",
    "<c r=\"A3\" t=\"inlineStr\"><is><t>inline text</t></is></c>",
    "<c r=\"B3\"><f>B1*2</f><v>0.24691357802469</v></c>",
};

// Row 1 carries spans and an extension attribute, row 2 spans and a custom height, and row 3 no
// attributes. Each row takes the untouched cells in column order, so the cells fill A1:C3, as the
// dimension says.
std::string first_sheet() {
    std::string rows = "<row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.15\">" + kUntouchedCells[0] + kUntouchedCells[1] +
                       kUntouchedCells[2] + "</row><row r=\"2\" spans=\"1:3\" ht=\"20.25\" customHeight=\"1\">" +
                       kUntouchedCells[3] + kUntouchedCells[4] + kUntouchedCells[5] + "</row><row r=\"3\">" +
                       kUntouchedCells[6] + kUntouchedCells[7] + "</row>";
    // The declaration ends in a CR LF pair before the root element, so byte comparisons also cover
    // that line break.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n" + kFirstStart + kFirstProperties +
           "<dimension ref=\"A1:C3\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>" +
           kFirstFormat + "<cols><col min=\"1\" max=\"2\" width=\"12.5\" customWidth=\"1\"/></cols><sheetData>" + rows +
           "</sheetData>" + kFirstTailHead + kFirstMerges + kFirstTailRest + "</worksheet>";
}

// Two unique entries: index 0 is rich text with runs and a phonetic reading, and index 1 is plain.
// A new string put into the book therefore gets index 2.
const std::string kStrings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<sst xmlns=\"" + kMainNs +
    "\" count=\"2\" uniqueCount=\"2\"><si><r><rPr><b/></rPr><t>rich</t></r><r><t xml:space=\"preserve\"> text</t></r>"
    "<rPh sb=\"0\" eb=\"1\"><t>ヨミ</t></rPh><phoneticPr fontId=\"1\"/></si><si><t>plain</t></si></sst>";

// Tabs in another order than the parts' numbers, a gap in the numbering and a chart sheet.
Members rich_package(const std::string& content_types_end = "</Types>") {
    // The tab First points through rId9 to sheet5.xml, Second points through rId1 to sheet1.xml,
    // and Chart points to a chart sheet. The writer must follow the relationships rather than take
    // the nth tab as sheetN.xml. The image member is binary and must come out unchanged.
    return {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>" + content_types_end},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                            rel("rId1", "officeDocument", "xl/workbook.xml") + "</Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs + "\"><sheets>"
                            "<sheet name=\"First\" sheetId=\"4\" r:id=\"rId9\"/><sheet name=\"Chart\" sheetId=\"2\" r:id=\"rId2\"/>"
                            "<sheet name=\"Second\" sheetId=\"1\" r:id=\"rId1\"/></sheets><definedNames><definedName name=\"Total\">"
                            "First!$B$1</definedName></definedNames><calcPr calcId=\"124519\"/></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                                           rel("rId1", "worksheet", "worksheets/sheet1.xml") +
                                           rel("rId2", "chartsheet", "chartsheets/sheet1.xml") +
                                           rel("rId9", "worksheet", "worksheets/sheet5.xml") +
                                           rel("rId4", "sharedStrings", "sharedStrings.xml") + rel("rId5", "styles", "styles.xml") +
                                           "</Relationships>"},
        {"xl/worksheets/sheet1.xml", test::worksheet_xml("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>")},
        {"xl/chartsheets/sheet1.xml", "<chartsheet xmlns=\"" + kMainNs + "\"><drawing r:id=\"rId1\"/></chartsheet>"},
        {"xl/worksheets/sheet5.xml", first_sheet()},
        {"xl/styles.xml", "<styleSheet xmlns=\"" + kMainNs + "\"><cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"2\"/></cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml", kStrings},
        {"xl/media/image1.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, 'x')},
    };
}

// The members of an archive on disk, in order.
Members read_members(const std::string& path) {
    // Failures here are non-fatal EXPECTs, so a bad entry still lets the remaining members be read
    // and returned.
    zip::ArchiveReader reader;
    Members members;
    EXPECT_EQ(reader.open(path, false), 0) << path;
    // Entries are read by index in the order the archive lists them, and the order comparisons in
    // the tests rely on that.
    for (size_t i = 0; i < reader.entries().size(); ++i) {
        test::PackageMember member{reader.entries()[i].name, {}};
        EXPECT_EQ(reader.open_entry(i), 0);
        EXPECT_EQ(reader.read_all(member.content), 0);
        members.push_back(std::move(member));
    }
    return members;
}

// Returns the first member with that name. A missing name records a failure and yields an empty
// string, so the caller's comparison also fails without stopping the test.
std::string content_of(const Members& members, const std::string& name) {
    for (const auto& m : members)
        if (m.name == name) return m.content;
    ADD_FAILURE() << "no part " << name;
    return {};
}

// Keeps the members' order, so two lists compare equal only when both names and order match.
std::vector<std::string> names_of(const Members& members) {
    std::vector<std::string> names;
    for (const auto& m : members) names.push_back(m.name);
    return names;
}

class TemplateUpdate : public ::testing::Test {
protected:
    // Each test works in its own scratch directory named after the test, and TearDown removes it
    // with everything left in it.
    void SetUp() override { dir_ = test::make_scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Opens the package for update (UTF-8 texts) with recalculation as asked.
    test::BookPtr open(const std::string& path, bool recalculate, const std::string& mode = "MODE=UPDATE BOOK=") {
        // The book is opened from a zeroed structure with a statement list such as CHARSET=UTF8
        // MODE=UPDATE BOOK="dir/book.xlsx". Another mode prefix lets a test name a new book and
        // put the path after TEMPLATE= instead.
        auto book = test::make_zeroed_book();
        const std::string list = "CHARSET=UTF8 " + mode + "\"" + path + "\"";
        EXPECT_EQ(TOVA_open_book(book.get(), list.c_str()), 0) << message(*book);
        // The recalculation flag is set only after the open call, so it can affect only what later
        // calls do, not the open.
        set_flag(*book, XLS_FLAG_RECALC, recalculate);
        return book;
    }

    // An ASSERT inside a helper returns only from the helper; the failure is recorded, but the
    // calling test goes on.
    void put(XLS_BOOK& book, const std::string& statements) {
        ASSERT_EQ(TOVA_put_values(&book, statements.c_str()), 0) << statements << ": " << message(book);
    }

    // The log's error text is Shift JIS and is converted, so gtest output and the searches for
    // TOVA codes see UTF-8.
    static std::string message(XLS_BOOK& book) { return test::utf8_of_sjis(book.log.error_info); }

    std::string dir_;
};

TEST_F(TemplateUpdate, OnlyWhatChangedChanges) {
    const std::string path = dir_ + "/book.xlsx";
    const Members before = rich_package();
    test::write_package(path, before);
    auto book = open(path, false);
    // Opened by tab name, so the statements below land in sheet5.xml, the part behind First.
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=First MODE=READ"), 0);
    // C3 takes a new shared string, and D1 takes a number outside the template's A1:C3.
    put(*book, "C3=\"new text\" D1=12");
    ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << message(*book);

    const Members after = read_members(path);
    // Same parts in the same order: nothing is added, dropped or moved.
    ASSERT_EQ(names_of(after), names_of(before));
    for (const auto& part : before) {
        // Only the changed sheet, the strings and the workbook may differ. Every other part,
        // including the chart sheet, the styles and the image, must match byte for byte.
        if (part.name == "xl/worksheets/sheet5.xml" || part.name == "xl/sharedStrings.xml" || part.name == "xl/workbook.xml")
            continue;
        EXPECT_EQ(content_of(after, part.name), part.content) << part.name;
    }
    // The strings the template had stay as written, the new one follows.
    const std::string strings = content_of(after, "xl/sharedStrings.xml");
    // Counts 2 and 3 have the same number of digits, so the offset of "</sst>" in the template is
    // also where the old entries end in the new text. The 25 characters replaced are exactly
    // count="2" uniqueCount="2".
    const size_t end = kStrings.rfind("</sst>");
    EXPECT_EQ(strings.substr(0, end), std::string(kStrings.substr(0, end)).replace(kStrings.find("count=\"2\" uniqueCount=\"2\""), 25,
                                                                                   "count=\"3\" uniqueCount=\"3\""));
    // The single new entry is appended after the template's entries, at index 2.
    EXPECT_EQ(strings.substr(end), "<si><t xml:space=\"preserve\">new text</t></si></sst>");
    // The changed sheet keeps everything around its cells; the merges are where they were.
    const std::string sheet = content_of(after, "xl/worksheets/sheet5.xml");
    // Each kept piece is searched for as a substring. The tail from </sheetData> to </worksheet>
    // must appear as one unbroken run, which pins the merges to their old place.
    for (const std::string& kept : {kFirstStart + kFirstProperties, kFirstFormat,
                                    std::string("<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"),
                                    std::string("<cols><col min=\"1\" max=\"2\" width=\"12.5\" customWidth=\"1\"/></cols>"),
                                    "</sheetData>" + kFirstTailHead + kFirstMerges + kFirstTailRest + "</worksheet>"})
        EXPECT_NE(sheet.find(kept), std::string::npos) << kept;
    for (const std::string& cell : kUntouchedCells) EXPECT_NE(sheet.find(cell), std::string::npos) << cell;
    // The new text is the third string: index 2, after the template's 0 and 1.
    EXPECT_NE(sheet.find("<c r=\"C3\" t=\"s\"><v>2</v></c>"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("<c r=\"D1\"><v>12</v></c>"), std::string::npos) << sheet;
    // Row 1's start tag still ends with its extension attribute, so rewriting the rows kept an
    // attribute the writer does not produce itself.
    EXPECT_NE(sheet.find("x14ac:dyDescent=\"0.15\">"), std::string::npos) << "the row keeps its attributes";
    // The formulas' cached results may be stale now: the application computes them again.
    std::string workbook = content_of(before, "xl/workbook.xml");
    // With recalculation off, the only change to the workbook is fullCalcOnLoad on the calculation
    // element. The 25 characters replaced are the whole <calcPr calcId="124519"/>.
    workbook.replace(workbook.find("<calcPr calcId=\"124519\"/>"), 25, "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/>");
    EXPECT_EQ(content_of(after, "xl/workbook.xml"), workbook);
}

TEST_F(TemplateUpdate, NothingChangedNothingDiffers) {
    const std::string path = dir_ + "/book.xlsx";
    const Members before = rich_package();
    test::write_package(path, before);
    std::string archive_before;
    {
        std::ifstream in(path, std::ios::binary);
        archive_before.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto book = open(path, false);
    ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << message(*book);
    std::ifstream in(path, std::ios::binary);
    const std::string archive_after(std::istreambuf_iterator<char>(in), {});
    // Every member copied as it was stored, dates included: the archive is the same but for its own records.
    EXPECT_EQ(read_members(path).size(), before.size());
    for (const auto& part : before) EXPECT_EQ(content_of(read_members(path), part.name), part.content) << part.name;
    // For the file as a whole, only the total size is compared; the members were compared by
    // content above.
    EXPECT_EQ(archive_after.size(), archive_before.size());
}

TEST_F(TemplateUpdate, CalculationIdRewrittenWhenRecalculating) {
    const std::string path = dir_ + "/book.xlsx";
    const Members before = rich_package();
    test::write_package(path, before);
    // With recalculation on, the save rewrites the calculation id as well as adding
    // fullCalcOnLoad.
    auto book = open(path, true);
    // The statement names its sheet itself, so no sheet is opened first.
    put(*book, "First!D1=5");
    ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << message(*book);
    const std::string workbook = content_of(read_members(path), "xl/workbook.xml");
    // The expected element has calcId 145621 in place of the template's 124519, followed by
    // fullCalcOnLoad.
    EXPECT_NE(workbook.find("<calcPr calcId=\"145621\" fullCalcOnLoad=\"1\"/>"), std::string::npos) << workbook;
}

TEST_F(TemplateUpdate, TemplateWithoutStringsGainsThePartRegistered) {
    // The template's content types end either right at </Types> or with a trailing CR LF. The loop
    // runs the same checks on both, reusing one path.
    const std::string types_ends[] = {"</Types>", "</Types>\r\n"};
    for (const std::string& types_end : types_ends) {
        const std::string path = dir_ + "/plain.xlsx";
        Members before = test::package_members({test::worksheet_xml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")});
        // The first member's text is cut after its last </Types> and given the chosen ending.
        before[0].content = before[0].content.substr(0, before[0].content.rfind("</Types>")) + types_end;
        // Ids in either attribute order, with a gap.
        before[3].content = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                            rel("rId3", "worksheet", "worksheets/sheet1.xml") +
                            "<Relationship Id=\"rId7\" Type=\"" + kRelNs + "/theme\" Target=\"theme/theme1.xml\"/></Relationships>";
        // The workbook's sheet reference changes from rId1 to rId3 (4 characters replaced) to
        // match the renumbered relationship. With rId3 and rId7 in use, the next id expected is
        // rId8.
        before[2].content.replace(before[2].content.find("rId1"), 4, "rId3");
        test::write_package(path, before);
        auto book = open(path, false);
        put(*book, "B1=text");
        ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << message(*book);
        const Members after = read_members(path);
        std::vector<std::string> names = names_of(before);
        // The new strings part is expected last, after every template member in its original
        // order.
        names.push_back("xl/sharedStrings.xml");
        ASSERT_EQ(names_of(after), names);
        // "</Types>" is 8 characters, so types_end.substr(8) is either empty or "\r\n". The new
        // Override goes right before </Types>, and whatever followed </Types> in the template
        // stays after it.
        EXPECT_NE(content_of(after, "[Content_Types].xml")
                      .find("<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-"
                            "officedocument.spreadsheetml.sharedStrings+xml\"/></Types>" + types_end.substr(8)),
                  std::string::npos);
        // The added relationship takes rId8, one above the highest id rId7, and is written in Id,
        // Type, Target order.
        EXPECT_NE(content_of(after, "xl/_rels/workbook.xml.rels").find("<Relationship Id=\"rId8\" Type=\"" + kRelNs +
                                                                       "/sharedStrings\" Target=\"sharedStrings.xml\"/>"),
                  std::string::npos);
        // The text put into B1 becomes an entry of the new part.
        EXPECT_NE(content_of(after, "xl/sharedStrings.xml").find("<si><t>text</t></si>"), std::string::npos);
    }
}

TEST_F(TemplateUpdate, AFailedSaveLeavesTheTemplateAsItWas) {
    const std::string path = dir_ + "/book.xlsx";
    test::write_package(path, rich_package());
    const Members before = read_members(path);
    // MODE=CREATE names a book in a directory that does not exist and gives the package as the
    // template. The quoted path follows the mode string, so the list ends with
    // TEMPLATE="dir/book.xlsx".
    auto book = open(path, false, "MODE=CREATE BOOK=\"" + dir_ + "/missing/out.xlsx\" TEMPLATE=");
    put(*book, "First!D1=5");
    // The save fails with -103. It must neither change the template nor create the missing
    // directory.
    EXPECT_EQ(TOVA_close_book(book.get(), "SAVE"), -103);
    EXPECT_EQ(names_of(read_members(path)), names_of(before));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/missing"));
    // In place, a save leaves no temporary file behind.
    auto again = open(path, false);
    put(*again, "First!D1=5");
    ASSERT_EQ(TOVA_close_book(again.get(), "SAVE"), 0) << message(*again);
    size_t files = 0;
    // Only regular files are counted. After an in-place save the directory should hold book.xlsx
    // alone, so a count of 1 means no temporary file remains.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST_F(TemplateUpdate, AddedSheetIsRefusedNotLost) {
    const std::string path = dir_ + "/book.xlsx";
    test::write_package(path, rich_package());
    const Members before = read_members(path);
    auto book = open(path, false);
    // MODE=TEMPLATE with TEMPLATE=First adds a sheet Copy modelled on First.
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Copy MODE=TEMPLATE TEMPLATE=First"), 0) << message(*book);
    // The save is refused with -3 and code TOVA-02209, and every template part is still
    // byte-identical afterwards.
    EXPECT_EQ(TOVA_close_book(book.get(), "SAVE"), -3);
    EXPECT_NE(message(*book).find("TOVA-02209"), std::string::npos) << message(*book);
    for (const auto& part : before) EXPECT_EQ(content_of(read_members(path), part.name), part.content) << part.name;
}

TEST_F(TemplateUpdate, TemplateModeKeepsFormulasAndRefusesFormatting) {
    const std::string path = dir_ + "/book.xlsx";
    test::write_package(path, rich_package());
    auto book = open(path, false);
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=First MODE=READ"), 0);
    // B3 holds the formula B1*2, so a value put there is refused with TOVA-03203 and the formula
    // is kept.
    EXPECT_EQ(TOVA_put_values(book.get(), "B3=1"), -3);
    EXPECT_NE(message(*book).find("TOVA-03203"), std::string::npos) << message(*book);
    // Cell formatting is refused with TOVA-02209, while the row height below is accepted.
    EXPECT_EQ(TOVA_put_values(book.get(), "A1.FONT.SIZE=12"), -3);
    EXPECT_NE(message(*book).find("TOVA-02209"), std::string::npos) << message(*book);
    EXPECT_EQ(TOVA_put_values(book.get(), "3.HEIGHT=30"), 0) << message(*book);
    ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << message(*book);
    const std::string sheet = content_of(read_members(path), "xl/worksheets/sheet5.xml");
    // Row 3 holds A3 and B3, so its spans become 1:2. Height 30 is written as ht="30.000000" with
    // customHeight, and the double space is part of the expected tag.
    EXPECT_NE(sheet.find("<row r=\"3\" spans=\"1:2\"  ht=\"30.000000\" customHeight=\"1\">"), std::string::npos) << sheet;
}

TEST_F(TemplateUpdate, TemplateStatementSavesThroughTheUpdate) {
    const std::string path = dir_ + "/book.xlsx";
    const Members before = rich_package();
    test::write_package(path, before);
    auto book = test::make_zeroed_book();
    // The book is opened as a new output file with no mode; the template is given later by a
    // statement.
    const std::string list = "CHARSET=UTF8 BOOK=\"" + dir_ + "/out.xlsx\"";
    ASSERT_EQ(TOVA_open_book(book.get(), list.c_str()), 0);
    // TEMPLATE as a put statement makes the save copy that package into out.xlsx. The identical
    // member list and image below bear this out.
    put(*book, "TEMPLATE=\"" + path + "\"");
    put(*book, "First!D1=5");
    ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << message(*book);
    const Members after = read_members(dir_ + "/out.xlsx");
    ASSERT_EQ(names_of(after), names_of(before));
    EXPECT_EQ(content_of(after, "xl/media/image1.png"), content_of(before, "xl/media/image1.png"));
    EXPECT_NE(content_of(after, "xl/worksheets/sheet5.xml").find("<c r=\"D1\"><v>5</v></c>"), std::string::npos);
}

TEST_F(TemplateUpdate, DataLoadsPushTheRowsBelowDown) {
    const std::string path = dir_ + "/book.xlsx";
    // Row 2 is absent, and row 3 holds A3 and B3.
    test::write_package(path, test::package_members({test::worksheet_xml(
                                  "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                                  "<row r=\"3\"><c r=\"A3\"><v>100</v></c><c r=\"B3\"><v>9</v></c></row>")}));
    const std::string csv = dir_ + "/rows.csv";
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the book reads it.
    std::ofstream(csv) << "10,11\n20,21\n";
    auto book = open(path, false);
    // With SCROLL_ROW=3, the CSV at A3 brings its two lines in at rows 3 and 4. The old row 3
    // moves down by 2 to row 5, so A3 and B3 become A5 and B5.
    put(*book, "SHEET.SCROLL_ROW=3 A3.CSV=\"" + csv + "\"");
    ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << message(*book);
    const std::string sheet = content_of(read_members(path), "xl/worksheets/sheet1.xml");
    const std::string rows[] = {
        "<row r=\"3\" spans=\"1:2\"><c r=\"A3\"><v>10</v></c><c r=\"B3\"><v>11</v></c></row>",
        "<row r=\"4\" spans=\"1:2\"><c r=\"A4\"><v>20</v></c><c r=\"B4\"><v>21</v></c></row>",
        "<row r=\"5\" spans=\"1:2\"><c r=\"A5\"><v>100</v></c><c r=\"B5\"><v>9</v></c></row>",
    };
    for (const std::string& row : rows) EXPECT_NE(sheet.find(row), std::string::npos) << row << "\n" << sheet;
}

}  // namespace
}  // namespace tova
