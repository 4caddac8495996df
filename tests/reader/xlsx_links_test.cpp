// The .xlsx reader takes data validations, hyperlinks and the auto filter
// into the model as the statements make them: what the library saves comes
// back as it was given, what openpyxl writes as openpyxl reads it, and an
// update of such a book keeps them as they were, written once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "book/work_area.hpp"
#include "support/python_book_test.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"
#include "support/xlsx_packages.hpp"
#include "tova_api.h"

namespace tova {
namespace {

namespace fs = std::filesystem;

// Prints a rectangle as "first_row,first_column:last_row,last_column" in the zero-based numbers
// the model holds, so A2:A5 prints "1,0:4,0".
std::string area(const XLS_RECT& a) {
    return std::to_string(a.first_row) + "," + std::to_string(a.first_column) + ":" + std::to_string(a.last_row) + "," +
           std::to_string(a.last_column);
}

// A list rule prints its list text, a one-bound rule its single bound, and any other rule both
// bounds. std::to_string prints doubles with six decimals, hence "3.000000".
std::string described(const model::Validation& v) {
    std::string s = "kind=" + std::to_string(v.kind) + " sheet=" + std::to_string(v.sheet) + " area=" + area(v.area) +
                    " op=" + std::to_string(v.op);
    if (v.kind == model::kValidList) return s + " list=" + v.list;
    if (v.one_value()) return s + " value=" + std::to_string(v.single_bound());
    return s + " min=" + std::to_string(v.minimum) + " max=" + std::to_string(v.maximum);
}

// The address and the target sheet are joined with no separator, so a link uses one or the other.
// The cell is zero-based but the target comes out one-based: a link in A4 to $B$2 prints "3,0 ->
// Sheet1!2,2".
std::string described(const model::Hyperlink& link) {
    return std::to_string(static_cast<int>(link.kind)) + " " + std::to_string(link.row) + "," + std::to_string(link.column) +
           " -> " + link.address + link.target_sheet + "!" + std::to_string(link.target_row) + "," +
           std::to_string(link.target_column);
}

// Everything the reader takes of validations, links and filters, one line each.
std::vector<std::string> described(const model::Workbook& book) {
    std::vector<std::string> lines;
    for (const model::Validation& v : book.validations) lines.push_back(described(v));
    for (const model::Sheet& sheet : book.sheets) {
        const int32_t* f = sheet.properties.filter;
        lines.push_back(sheet.name + " filter=" + std::to_string(f[0]) + "," + std::to_string(f[1]) + ":" +
                        std::to_string(f[2]) + "," + std::to_string(f[3]));
        for (const model::Hyperlink& link : sheet.hyperlinks) lines.push_back(sheet.name + " link " + described(link));
    }
    return lines;
}

// The PythonBookTest base supplies dir_, open(), python() and failure_ to these tests.
class XlsxLinks : public test::PythonBookTest {
protected:
    XlsxLinks() : PythonBookTest("xlsx_links") {}
};

// Builds a book of two sheets through the statements. It covers a filter, every validation kind
// with a range-reference list and a list with doubled quotes, and mail and query-string links. The
// described lines are captured before saving, then the saved file is read back and the lines must
// match exactly.
TEST_F(XlsxLinks, WhatTheLibrarySavesComesBackAsItWasGiven) {
    const std::string path = dir_ + "/saved.xlsx";
    auto source = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(source.get(), ("CHARSET=UTF8 BOOK=\"" + path + "\"").c_str()), 0);
    ASSERT_EQ(TOVA_put_values(source.get(),
                              "SHEET=売上 A1=見出し B1=x C1=y D1=z A1:D9.FILTER=TRUE "
                              "A2:A9.VALIDATION.KIND=WHOLE A2:A9.VALIDATION.OPERATOR=BETWEEN A2:A9.VALIDATION.MIN=1 "
                              "A2:A9.VALIDATION.MAX=10 B2.VALIDATION.KIND=LIST B2.VALIDATION.LIST=\"東,西,\"\"南\"\"\" "
                              "C2:C3.VALIDATION.KIND=DATE C2:C3.VALIDATION.OPERATOR=GE C2:C3.VALIDATION.MIN=2024/1/31 "
                              "D2.VALIDATION.KIND=TIME D2.VALIDATION.OPERATOR=LT D2.VALIDATION.MIN=12:00 "
                              "E2.VALIDATION.KIND=LIST E2.VALIDATION.LIST=\"=$A$1:$D$1\" "
                              "A1.HYPERLINK=\"https://example.com/a?b=1&c=2\" B1.HYPERLINK=info@example.com "
                              "SHEET=Other A1=1 C1=2 B2.VALIDATION.KIND=DECIMAL B2.VALIDATION.OPERATOR=NOTEQ "
                              "B2.VALIDATION.MIN=2.5"),
              0)
        << test::utf8_of_sjis(source->log.error_info);
    // Links made by their own calls, one to a cell of a sheet and one external, are described and
    // compared too.
    ASSERT_EQ(TOVA_sheet_hyperlink(source.get(), "A1", "売上", "B3"), 0);
    ASSERT_EQ(TOVA_external_hyperlink(source.get(), "C1", "file:///tmp/x.txt"), 0);
    // Captured before close, since the comparison needs the book as it was given, not as it is
    // read back.
    const std::vector<std::string> given = described(work_area(*source)->book);
    ASSERT_EQ(TOVA_close_book(source.get(), "SAVE"), 0) << test::utf8_of_sjis(source->log.error_info);

    auto book = open(path, "READ");
    EXPECT_EQ(described(work_area(*book)->book), given);
}

// One whole-number rule is added to two ranges, so the model gets two rules with the same bound.
// The decimal rule takes openpyxl's default between operator. The custom rule, the rule bounded by
// $A$1 and the link to the name Total test what the reader leaves out.
constexpr const char* kOpenpyxlLinks =
    "import openpyxl, sys\n"
    "from openpyxl.worksheet.datavalidation import DataValidation\n"
    "from openpyxl.worksheet.hyperlink import Hyperlink\n"
    "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Data'\n"
    "for row in range(1, 6): ws.append([row, row * 2, 'x'])\n"
    "ws.auto_filter.ref = 'A1:C5'\n"
    "dv = DataValidation(type='list', formula1='\"Dog,Cat,Bat\"'); ws.add_data_validation(dv); dv.add('C2:C5')\n"
    "dv = DataValidation(type='whole', operator='greaterThan', formula1='3'); ws.add_data_validation(dv)\n"
    "dv.add('A2:A5'); dv.add('E1')\n"
    "dv = DataValidation(type='decimal', formula1='0.5', formula2='9.75'); ws.add_data_validation(dv); dv.add('B2:B5')\n"
    "dv = DataValidation(type='custom', formula1='A1>0'); ws.add_data_validation(dv); dv.add('D1')\n"
    "dv = DataValidation(type='whole', operator='lessThan', formula1='$A$1'); ws.add_data_validation(dv); dv.add('D2')\n"
    "ws['A1'].hyperlink = 'https://example.com/report?id=7'\n"
    "ws['B1'].hyperlink = Hyperlink(ref='B1', location=\"'Other Sheet'!C4\")\n"
    "ws['C1'].hyperlink = Hyperlink(ref='C1', location='Total')\n"
    "other = wb.create_sheet('Other Sheet'); other['A1'] = 1\n"
    "wb.save(sys.argv[1])\n";

// The links of every sheet as openpyxl reads them.
constexpr const char* kOpenpyxlReadLinks =
    "import openpyxl, sys\n"
    "wb = openpyxl.load_workbook(sys.argv[1])\n"
    "for ws in wb.worksheets:\n"
    "    for link in ws._hyperlinks: print(ws.title, link.ref, link.target, link.location)\n"
    "    for row in ws.iter_rows():\n"
    "        for cell in row:\n"
    "            if cell.hyperlink: print(ws.title, cell.coordinate, cell.hyperlink.target, cell.hyperlink.location)\n";

// The untouched copy is the baseline for comparing openpyxl's view and links after the update. The
// book is opened for update, described, changed in A3 and saved. The same lines must then come
// back on a fresh read, so the update neither lost the rules nor doubled them.
TEST_F(XlsxLinks, WhatOpenpyxlWritesIsReadAndAnUpdateKeepsItOnce) {
    const std::string path = dir_ + "/openpyxl.xlsx";
    if (!python(kOpenpyxlLinks, test::shell_quote(path))) GTEST_SKIP() << "openpyxl did not write the book: " << failure_;
    const std::string original = dir_ + "/original.xlsx";
    fs::copy_file(path, original);
    std::vector<std::string> read;
    {
        auto book = open(path, "UPDATE");
        read = described(work_area(*book)->book);
        ASSERT_EQ(TOVA_put_values(book.get(), "A3=30"), 0) << test::utf8_of_sjis(book->log.error_info);
        ASSERT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << test::utf8_of_sjis(book->log.error_info);
    }
    // The custom rule, the bound given by a cell and the link to a name are more than the statements say.
    const std::vector<std::string> expected = {
        "kind=0 sheet=0 area=1,2:4,2 op=0 list=Dog,Cat,Bat",
        "kind=1 sheet=0 area=1,0:4,0 op=4 value=3.000000",
        "kind=1 sheet=0 area=0,4:0,4 op=4 value=3.000000",
        "kind=2 sheet=0 area=1,1:4,1 op=0 min=0.500000 max=9.750000",
        "Data filter=0,0:4,2",
        "Data link 1 0,0 -> https://example.com/report?id=7!0,0",
        "Data link 0 0,1 -> Other Sheet!4,3",
        "Other Sheet filter=-1,-1:-1,-1",
    };
    EXPECT_EQ(read, expected);
    auto book = open(path, "READ");
    EXPECT_EQ(described(work_area(*book)->book), expected);
    // openpyxl must see the same settings in the updated file as in the one it wrote.
    EXPECT_EQ(test::openpyxl_settings(path).output, test::openpyxl_settings(original).output);
    auto links_before = python(kOpenpyxlReadLinks, test::shell_quote(original));
    auto links_after = python(kOpenpyxlReadLinks, test::shell_quote(path));
    ASSERT_TRUE(links_before && links_after) << failure_;
    EXPECT_EQ(*links_after, *links_before);
    auto schemas = test::check_schemas({path});
    // The check must pass unless its status is 77, which is not treated as a failure.
    if (schemas.status != 77) EXPECT_EQ(schemas.status, 0) << schemas.output;
}

// Rules and links out of the grid, without their formulas or naming nothing are left out.
TEST_F(XlsxLinks, HostileRulesAndLinksAreLeftOut) {
    // Each malformed piece must be dropped without taking the rest with it. The filter reference
    // does not parse, and A2147483648 is past any row an int32 holds. The rules with an unknown
    // type or operator, the list rule with no formula and the one-formula rule on A1 are dropped
    // as well. The date rule's XFE1 lies past the last column XFD, so only B4 and B5 are kept, one
    // rule each.
    const std::string worksheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
        "<autoFilter ref=\"garbage\"/>"
        "<dataValidations count=\"5\">"
        "<dataValidation type=\"whole\" sqref=\"A1:A2147483648\"><formula1>1</formula1><formula2>2</formula2></dataValidation>"
        "<dataValidation type=\"whole\" sqref=\"A1\"><formula1>1</formula1></dataValidation>"
        "<dataValidation type=\"list\" sqref=\"B1\"/>"
        "<dataValidation type=\"nonsense\" sqref=\"B2\"><formula1>1</formula1></dataValidation>"
        "<dataValidation type=\"whole\" operator=\"sideways\" sqref=\"B3\"><formula1>1</formula1></dataValidation>"
        "<dataValidation type=\"date\" operator=\"equal\" sqref=\"B4 XFE1 B5\"><formula1>45000</formula1></dataValidation>"
        "</dataValidations>"
        "<hyperlinks><hyperlink ref=\"A1\" r:id=\"rId9\"/><hyperlink ref=\"A2\" location=\"'unclosed!A1\"/>"
        "<hyperlink ref=\"A3\" location=\"Data!A0\"/><hyperlink ref=\"-1\" location=\"A1\"/>"
        "<hyperlink ref=\"A4\" location=\"$B$2\"/></hyperlinks>"
        "</worksheet>";
    const std::string path = dir_ + "/hostile.xlsx";
    test::write_package(path, test::package_members({worksheet}));
    auto book = open(path, "READ");
    const model::Workbook& b = work_area(*book)->book;
    // Of the links, only A4's is kept. Its location names no sheet, so it points into the link's
    // own sheet. The others are dropped: a relationship id with no relationship, an unclosed
    // quote, row 0 and a ref of -1.
    EXPECT_EQ(described(b), (std::vector<std::string>{
                                "kind=3 sheet=0 area=3,1:3,1 op=2 value=45000.000000",
                                "kind=3 sheet=0 area=4,1:4,1 op=2 value=45000.000000",
                                "Sheet1 filter=-1,-1:-1,-1",
                                "Sheet1 link 0 3,0 -> Sheet1!2,2",
                            }));
}

}  // namespace
}  // namespace tova
