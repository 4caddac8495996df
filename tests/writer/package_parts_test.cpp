/*
 * Renders single package parts for small books and checks the text for exact fragments. Books come
 * from test::make_open_book with a given sheet count. part_text runs one part writer for a book,
 * and rendered runs a lambda against an XmlOut and returns what it wrote. Sheet order, hidden
 * sheets, the active sheet and the optional parts listed travel through a Plan, taken from the
 * book by plan_of or built by hand. The legacy password hash and the printer settings record are
 * checked as plain values.
 */
#include "writer/package_parts.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "kernel/flags.hpp"
#include "book/work_area.hpp"
#include "support/test_support.hpp"
#include "writer/legacy_password.hpp"
#include "writer/part_text.hpp"
#include "writer/printer_settings_part.hpp"

namespace tova::writer {
namespace {

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// The package relationships of a book with these contents.
std::string package_rels(bool thumbnail, bool final) {
    // Only the listing is set; the `final` flag feeds custom_properties, and the part writer gets
    // a default-constructed first argument.
    Plan plan;
    plan.listing = {.thumbnail = thumbnail, .custom_properties = final};
    return rendered([&](XmlOut& out) { write_package_rels_part(out, {}, plan); });
}

TEST(PackageParts, WorkbookRelationshipsNumberSheetsFirst) {
    auto book = test::make_open_book(3);
    std::string rels = part_text(*book, write_workbook_rels_part);
    // Searching for each id from where the previous one was found enforces this order. The closing
    // quote keeps rId3 from matching a longer id such as rId30.
    const char* order[] = {"rId3\"", "rId2\"", "rId1\"", "rId6\"", "rId5\"", "rId4\""};
    size_t at = 0;
    for (const char* id : order) {
        size_t found = rels.find(id, at);
        ASSERT_NE(found, std::string::npos) << id;
        at = found;
    }
    EXPECT_TRUE(contains(rels, "Id=\"rId6\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\""));
}

TEST(PackageParts, PackageRelationshipsForFinalAndThumbnail) {
    // Ids after the fixed ones depend on which parts are present. With a thumbnail, the thumbnail
    // takes rId4 and custom properties take rId5. Without it, custom properties move to rId4, and
    // with neither part no rId4 is written.
    EXPECT_TRUE(contains(package_rels(true, true), "Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties\""));
    EXPECT_TRUE(contains(package_rels(true, true), "Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail\""));
    EXPECT_TRUE(contains(package_rels(false, true), "Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/custom-properties\""));
    EXPECT_FALSE(contains(package_rels(false, false), "rId4"));
}

TEST(PackageParts, ContentTypesOfImagesAndThumbnail) {
    auto book = test::make_open_book(2);
    Plan plan = plan_of(*book);
    // Listing one image type and a thumbnail brings both the png and jpeg defaults. Overrides are
    // written only for the book's two sheets.
    plan.listing.image_types = {203};
    plan.listing.thumbnail = true;
    std::string types = rendered([&](XmlOut& out) { write_content_types_part(out, work_area(*book)->book, plan); });
    EXPECT_TRUE(contains(types, "<Default Extension=\"png\" ContentType=\"image/png\"/><Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"));
    EXPECT_TRUE(contains(types, "<Override PartName=\"/xl/worksheets/sheet2.xml\""));
    EXPECT_FALSE(contains(types, "sheet3.xml"));
}

TEST(PackageParts, WorkbookSheetsPrintTitlesAndRecalculation) {
    auto book = test::make_open_book(2);
    auto& sheets = work_area(*book)->book.sheets;
    sheets[0].name = "R&D 'plan'";
    sheets[0].properties.page.title_first_row = 1;
    sheets[0].properties.page.title_last_row = 2;
    sheets[0].properties.page.title_first_column = 1;
    sheets[0].properties.page.title_last_column = 2;
    sheets[1].properties.page.title_first_row = 3;
    sheets[1].properties.hidden = true;

    std::string workbook = part_text(*book, write_workbook_part);
    EXPECT_TRUE(contains(workbook, "<sheet name=\"R&amp;D &apos;plan&apos;\" sheetId=\"1\" r:id=\"rId1\"/>"));
    EXPECT_TRUE(contains(workbook, "<sheet name=\"Sheet2\" sheetId=\"2\" r:id=\"rId2\" state=\"hidden\"/>"));
    // Worked example: in the formula reference the sheet name is quoted and each apostrophe
    // doubled, so R&D 'plan' becomes 'R&D ''plan''' before XML escaping. Rows 1–2 give $1:$2, and
    // columns 1–2 give $A:$B.
    EXPECT_TRUE(contains(workbook, "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">"
                                   "&apos;R&amp;D &apos;&apos;plan&apos;&apos;&apos;!$1:$2,"
                                   "&apos;R&amp;D &apos;&apos;plan&apos;&apos;&apos;!$A:$B</definedName>"));
    // localSheetId is the zero-based sheet index, while sheetId counts from 1. A first title row
    // set alone gives the one-row range $3:$3.
    EXPECT_TRUE(contains(workbook, "localSheetId=\"1\">&apos;Sheet2&apos;!$3:$3</definedName>"));
    EXPECT_TRUE(contains(workbook, "<calcPr calcId=\"145621\"/>"));
    // Clearing XLS_FLAG_RECALC changes the calcId written.
    set_flag(*book, XLS_FLAG_RECALC, false);
    EXPECT_TRUE(contains(part_text(*book, write_workbook_part), "<calcPr calcId=\"114210\"/>"));

    std::string app = part_text(*book, write_app_part);
    EXPECT_TRUE(contains(app, "<vt:vector size=\"4\" baseType=\"variant\">"));
    // The hidden Sheet2 is still listed among the titles, in book order.
    EXPECT_TRUE(contains(app, "<vt:vector size=\"4\" baseType=\"lpstr\"><vt:lpstr>Sheet1</vt:lpstr><vt:lpstr>Sheet2</vt:lpstr>"));
}

TEST(PackageParts, AHiddenFirstSheetIsNotTheActiveOne) {
    auto book = test::make_open_book(3);
    auto& sheets = work_area(*book)->book.sheets;
    sheets[0].properties.hidden = true;
    std::string workbook = part_text(*book, write_workbook_part);
    // activeTab is zero-based, so 1 is Sheet2, the first visible sheet.
    EXPECT_TRUE(contains(workbook, "windowHeight=\"10000\" activeTab=\"1\"/>"));
    EXPECT_TRUE(contains(workbook, "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\" state=\"hidden\"/>"));
    // The last visible sheet cannot be hidden: with every sheet hidden the first stays visible.
    sheets[1].properties.hidden = sheets[2].properties.hidden = true;
    workbook = part_text(*book, write_workbook_part);
    EXPECT_FALSE(contains(workbook, "activeTab"));
    EXPECT_TRUE(contains(workbook, "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"));
    EXPECT_TRUE(contains(workbook, "<sheet name=\"Sheet3\" sheetId=\"3\" r:id=\"rId3\" state=\"hidden\"/>"));
    // In descending order the package's first sheet is the book's last.
    set_flag(*book, XLS_FLAG_DESCENDING_SHEETS, true);
    sheets[2].properties.hidden = false;
    // In the plan Sheet3 comes first and is visible again, so the active sheet is 0, and
    // plan.sheets[2] is the book's hidden Sheet1.
    const Plan plan = plan_of(*book);
    EXPECT_EQ(plan.active_sheet, 0u);
    EXPECT_TRUE(plan.sheets[2].hidden);
}

TEST(PackageParts, DescendingSheetOrder) {
    auto book = test::make_open_book(3);
    set_flag(*book, XLS_FLAG_DESCENDING_SHEETS, true);
    std::string workbook = part_text(*book, write_workbook_part);
    EXPECT_TRUE(contains(workbook, "<sheet name=\"Sheet3\" sheetId=\"1\" r:id=\"rId1\"/>"));
    EXPECT_EQ(work_area(*book)->book.sheets[0].name, "Sheet1");  // the book keeps its own order
}

TEST(PackageParts, DocumentPropertiesAreEscapedAndUtc) {
    auto book = test::make_open_book();
    std::strcpy(book->title, "Q&A <2026>");
    std::string core = part_text(*book, write_core_part);
    EXPECT_TRUE(contains(core, "<dc:title>Q&amp;A &lt;2026&gt;</dc:title>"));
    // The book from make_open_book yields the epoch as its creation time, written in UTC with a Z
    // suffix, and no subject element is written.
    EXPECT_TRUE(contains(core, "<dcterms:created xsi:type=\"dcterms:W3CDTF\">1970-01-01T00:00:00Z</dcterms:created>"));
    EXPECT_FALSE(contains(core, "<dc:subject>"));
}

TEST(PackageParts, LegacyPasswordHashAgreesWithOpenpyxl) {
    // Values from openpyxl.utils.protection.hash_password.
    struct { const char* password; const char* hash; } cases[] = {
        {"test", "CBEB"}, {"password", "83AF"}, {"abc", "CC1A"}, {"", "CE4B"}, {"secret1234567", "EE25"},
    };
    // Each hash is four uppercase hexadecimal digits.
    for (auto [password, hash] : cases) EXPECT_EQ(legacy_password_hash(password), hash) << password;
}

TEST(PrinterSettings, RecordCarriesOrientationAndPaper) {
    std::string landscape_a3 = printer_settings(true, 3);
    ASSERT_EQ(landscape_a3.size(), kPrinterSettingsSize);
    // Reads a little-endian 16-bit value. Casting each byte to uint8_t first keeps a byte of 0x80
    // or more from sign-extending through char.
    auto u16 = [](const std::string& r, size_t at) {
        return static_cast<uint8_t>(r[at]) | (static_cast<uint8_t>(r[at + 1]) << 8);
    };
    // Landscape gives 2 at offset 76 and portrait gives 1. The paper argument 3 gives 8 at offset
    // 78, and 4 gives 9.
    EXPECT_EQ(u16(landscape_a3, 76), 2);
    EXPECT_EQ(u16(landscape_a3, 78), 8);
    std::string portrait_a4 = printer_settings(false, 4);
    EXPECT_EQ(u16(portrait_a4, 76), 1);
    EXPECT_EQ(u16(portrait_a4, 78), 9);
    EXPECT_EQ(u16(portrait_a4, 68), 220);
    // Fixed byte runs at offsets 0, 792 and 1064 are compared as they stand.
    EXPECT_EQ(portrait_a4.substr(0, 4), std::string("M\0i\0", 4));
    EXPECT_EQ(portrait_a4.substr(1064, 10), std::string("\x0C\0\0\0MXDW\x01\x01", 10));
    EXPECT_EQ(portrait_a4.substr(792, 8), std::string("\x10\x01\0\0SMTJ", 8));
}

}  // namespace
}  // namespace tova::writer
