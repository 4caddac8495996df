// Packages opened through the exports, in each mode that reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "book/work_area.hpp"
#include "kernel/flags.hpp"
#include "model/cell_store.hpp"
#include "platform/mfile.hpp"
#include "support/test_support.hpp"
#include "support/xlsx_packages.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// Gives the error text the book logged, passed through utf8_of_sjis, so that a failed assertion
// below prints it beside its mode or reference.
std::string message(XLS_BOOK& book) { return test::utf8_of_sjis(book.log.error_info); }

// A package as other programs write it: a boolean, an error value, numbers
// whose written text matters, a date with its time of day, formulas with
// results of each type and a shared formula. Style 1 is a built-in date format.
std::vector<test::PackageMember> package_of_kinds(bool date1904) {
    // Row 1 holds eight cells, A1 to H1. Row 2 holds only G2, the second cell of the shared
    // formula, which has no formula text of its own, only the si it shares with G1.
    std::vector<test::PackageMember> members = test::package_members(
        {test::worksheet_xml(
            "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"e\"><v>#N/A</v></c>"
            "<c r=\"C1\"><v>0.1234567</v></c><c r=\"D1\"><v>1E-7</v></c><c r=\"E1\" s=\"1\"><v>45000.5</v></c>"
            "<c r=\"F1\" t=\"str\"><f>B1&amp;\"x\"</f><v>a&amp;b</v></c>"
            "<c r=\"G1\"><f t=\"shared\" ref=\"G1:G2\" si=\"0\">C1*2</f><v>0.2469134</v></c>"
            "<c r=\"H1\" s=\"1\"><f>TODAY()</f><v>45000</v></c></row>"
            "<row r=\"2\"><c r=\"G2\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>")},
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>");
    // The workbook part is members[2], so the 1904 flag is spliced in just before its <sheets>
    // element; if find returned npos, insert would throw.
    if (date1904) {
        std::string& workbook = members[2].content;
        workbook.insert(workbook.find("<sheets>"), "<workbookPr date1904=\"1\"/>");
    }
    return members;
}

// The value and type texts that TOVA_get_cell filled in, copied out of its fixed buffers.
struct Retrieved {
    std::string value;
    std::string type;
};

// Both buffers start empty, are 256 bytes and are passed with their sizes. A non-zero return is
// reported with the reference, but the strings are still returned, so the comparisons after it
// fail as well.
Retrieved get_cell(XLS_BOOK* book, const char* reference) {
    char value[256] = "", type[256] = "";
    EXPECT_EQ(TOVA_get_cell(book, reference, value, sizeof value, type, sizeof type), 0) << reference;
    return {value, type};
}

class XlsxOpen : public ::testing::Test {
protected:
    // Tests below assert that mem::mlist() is empty, so memory files made by one test must not
    // outlive it; every file is freed after each test.
    void TearDown() override { mem::mfreeall(); }

    // A book this library writes: two sheets of values, a formula and a merge.
    std::string saved_book() {
        std::string path = dir_ + "/saved.xlsx";
        auto book = test::make_zeroed_book();
        EXPECT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 BOOK=" + path).c_str()), 0);
        EXPECT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=First"), 0);
        EXPECT_EQ(TOVA_put_values(book.get(), "A1=100 B1=\"text & more\" C1=12.25 A2=\"=A1*2\" (A3:B3).MERGE=TRUE"), 0)
            << message(*book);
        EXPECT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=Second"), 0);
        EXPECT_EQ(TOVA_put_values(book.get(), "D4=2024/05/06"), 0) << message(*book);
        EXPECT_EQ(TOVA_close_book(book.get(), "SAVE"), 0) << message(*book);
        return path;
    }

    // Each fixture gets its own scratch directory, so names like saved.xlsx never clash between
    // tests.
    std::string dir_ = test::make_scratch_dir("xlsx-open");
};

TEST_F(XlsxOpen, ABookThisLibrarySavedReadsBackWhole) {
    const std::string path = saved_book();
    // Each mode opens the same file afresh and must rebuild the same model, and each of the three
    // sets the template-mode flag.
    for (const char* mode : {"READ", "UPDATE", "LOAD"}) {
        auto book = test::make_zeroed_book();
        ASSERT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 MODE=" + std::string(mode) + " BOOK=" + path).c_str()), 0)
            << mode << message(*book);
        EXPECT_TRUE(flag_on(*book, XLS_FLAG_TEMPLATE_MODE));
        ASSERT_EQ(TOVA_sheet_num(book.get()), 2);
        char name[94];
        ASSERT_EQ(TOVA_sheet_name(book.get(), 1, name), 0);
        EXPECT_STREQ(name, "Second");
        // The checks below look straight into the model rather than going through the exports.
        // Rows and columns are zero-based, so (0, 1) is B1.
        const model::Workbook& workbook = work_area(*book)->book;
        const model::Sheet& first = workbook.sheets[0];
        EXPECT_EQ(model::cell_value_text(*model::find_cell(first, 0, 0)), "100");
        const model::Cell* text = model::find_cell(first, 0, 1);
        ASSERT_EQ(text->kind, model::kSharedString);
        EXPECT_EQ(workbook.strings.at(text->value.string_index), "text & more");
        EXPECT_EQ(model::cell_value_text(*model::find_cell(first, 0, 2)), "12.25");
        const model::Cell* formula = model::find_cell(first, 1, 0);
        // LOAD replaces a formula with its result: A1*2 with A1 = 100 gives 200. READ and UPDATE
        // keep the formula text as written.
        if (std::string(mode) == "LOAD") {
            EXPECT_EQ(model::cell_value_text(*formula), "200");
        } else {
            EXPECT_EQ(formula->kind, model::kFormulaResult);
            EXPECT_EQ(model::cell_value_text(*formula), "A1*2");
        }
        // The merge A3:B3 spans columns 0 to 1.
        ASSERT_EQ(workbook.merges.size(), 1u);
        EXPECT_EQ(workbook.merges[0].area.last_column, 1);
        // D4 of the second sheet is (3, 3). The date put there is stored as kDate, with the serial
        // day 45418 as its number.
        const model::Cell* date = model::find_cell(workbook.sheets[1], 3, 3);
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->kind, model::kDate);
        EXPECT_EQ(date->value.number, 45418);
        EXPECT_EQ(TOVA_close_book(book.get(), "DESTROY"), 0);
    }
}

// One expectation for TOVA_get_cell: the mode the book is opened in, the cell, and the value and
// type texts it must return.
struct KindCase {
    const char* mode;
    const char* reference;
    const char* value;
    const char* type;
};

TEST_F(XlsxOpen, ValuesOfEveryKindComeBackThroughTheExports) {
    // In READ, a formula's type is FORMULA: followed by its text, which is empty for G2 because
    // its shared element holds none. E1's style 1 is built-in format 14, so 45000.5 shows as a
    // date, with 12:00 for its half day.
    const KindCase kCases[] = {
        {"READ", "A1", "TRUE", "BOOLEAN"},
        {"READ", "B1", "#N/A", "ERROR"},
        {"READ", "C1", "0.1234567", "FLOAT"},
        {"READ", "E1", "2023/3/15 12:00", "DATE_TIME"},
        {"READ", "F1", "a&b", "FORMULA:B1&\"x\""},
        {"READ", "G1", "0.2469134", "FORMULA:C1*2"},
        {"READ", "G2", "0", "FORMULA:"},
        {"READ", "H1", "45000", "FORMULA:TODAY()"},
        // A formula's value is its cached result, typed by its cell's format.
        {"LOAD", "F1", "a&b", "CHARACTER"},
        {"LOAD", "H1", "2023/3/15", "DATE"},
        {"UNLOAD", "H1", "2023/3/15", "DATE"},
    };
    const std::string path = dir_ + "/kinds.xlsx";
    test::write_package(path, package_of_kinds(false));
    // Every case opens a fresh book, so no mode sees state left behind by another.
    for (const KindCase& c : kCases) {
        auto book = test::make_zeroed_book();
        ASSERT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 MODE=" + std::string(c.mode) + " BOOK=" + path).c_str()), 0)
            << c.mode << message(*book);
        const Retrieved got = get_cell(book.get(), c.reference);
        EXPECT_EQ(got.value, c.value) << c.mode << " " << c.reference;
        EXPECT_EQ(got.type, c.type) << c.mode << " " << c.reference;
    }
}

// The same package with date1904 set. Serial 45000.5 now shows as a date 1462 days later than in
// the 1900 system, while the model still holds the number as written.
TEST_F(XlsxOpen, DatesOfA1904BookAreShownInItsSystem) {
    const std::string path = dir_ + "/1904.xlsx";
    test::write_package(path, package_of_kinds(true));
    auto book = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 MODE=READ BOOK=" + path).c_str()), 0) << message(*book);
    EXPECT_EQ(get_cell(book.get(), "E1").value, "2027/3/16 12:00");
    EXPECT_EQ(model::cell_value_text(*model::find_cell(work_area(*book)->book.sheets[0], 0, 4)), "45000.5");
}

// LIST reads the sheet names only. The count is known, but the first sheet has no rows, and the
// mem::mlist() check shows that no memory files were left unpacked.
TEST_F(XlsxOpen, ListModeNamesTheSheetsOnly) {
    const std::string path = saved_book();
    auto book = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(book.get(), ("MODE=LIST BOOK=" + path).c_str()), 0) << message(*book);
    ASSERT_EQ(TOVA_sheet_num(book.get()), 2);
    EXPECT_TRUE(work_area(*book)->book.sheets[0].rows.empty());
    EXPECT_TRUE(mem::mlist().empty());
}

TEST_F(XlsxOpen, APackageInAMemoryFileIsReadAndReleased) {
    const std::string path = saved_book();
    // The saved package's bytes are copied into a memory file, which the book then opens by its
    // relative name.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A relative name stands for the file of that name in the current directory, as a save into memory names it.
    const std::string name = (std::filesystem::current_path() / "in-memory.xlsx").string();
    mem::MFILE* file = mem::mopen(name, "wb");
    mem::mwrite(bytes.data(), 1, bytes.size(), file);
    mem::mclose(file);
    auto book = test::make_zeroed_book();
    // READ_MEMORY=TRUE makes BOOK name a memory file instead of a file on disk.
    ASSERT_EQ(TOVA_open_book(book.get(), "MODE=READ READ_MEMORY=TRUE BOOK=in-memory.xlsx"), 0) << message(*book);
    EXPECT_EQ(TOVA_sheet_num(book.get()), 2);
    // The book read a copy of its own: the caller's file stays the caller's.
    EXPECT_EQ(mem::msize(name), bytes.size());
    // Inside the book's own memory space, the caller's file is not found, but the parts unpacked
    // from it, such as xl/styles.xml, are.
    mem::SpaceScope files(&work_area(*book)->memory);
    EXPECT_EQ(mem::mfind(name), nullptr);
    EXPECT_NE(mem::mfind("xl/styles.xml"), nullptr);
}

TEST_F(XlsxOpen, AMacroEnabledPackageKeepsItsKind) {
    std::vector<test::PackageMember> members = test::package_members({test::worksheet_xml("")});
    // The content types are replaced so that the workbook part is declared macro-enabled and .bin
    // parts are declared a VBA project.
    members[0].content =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.ms-excel.sheet.macroEnabled.main+xml\"/></Types>";
    members.push_back({"xl/vbaProject.bin", "macros"});
    const std::string path = dir_ + "/macros.xlsm";
    test::write_package(path, members);
    auto book = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(book.get(), ("MODE=UPDATE BOOK=" + path).c_str()), 0) << message(*book);
    // The macro-enabled kind survives three ways: as a flag, in a book name ending in .xlsm, and
    // as vbaProject.bin kept among the book's memory files.
    EXPECT_TRUE(flag_on(*book, XLS_FLAG_MACRO_ENABLED));
    EXPECT_TRUE(std::string(book->file_name).ends_with(".xlsm"));
    mem::SpaceScope files(&work_area(*book)->memory);
    EXPECT_NE(mem::mfind("xl/vbaProject.bin"), nullptr);
}

TEST_F(XlsxOpen, HostilePackagesFailWithTheirCodeAndAMessage) {
    std::vector<test::PackageMember> members = test::package_members({test::worksheet_xml("")});
    // A 64 KiB zero-filled entry compresses to very little. Its declared uncompressed size is then
    // rewritten to a value far above what it really holds.
    members.push_back({"xl/media/image1.bin", std::string(1 << 16, '\0')});
    const std::string path = dir_ + "/bomb.xlsx";
    test::write_package(path, members);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reader is closed before the same path is rewritten through a new stream.
    in.close();
    std::ofstream(path, std::ios::binary) << test::with_declared_size(bytes, "xl/media/image1.bin", 0xF0000000u);
    auto book = test::make_zeroed_book();
    // Opening fails with -4 and a message naming the code TOVA-00900 and the offending member, and
    // it leaves no memory files behind.
    EXPECT_EQ(TOVA_open_book(book.get(), ("MODE=READ BOOK=" + path).c_str()), -4);
    EXPECT_NE(message(*book).find("TOVA-00900"), std::string::npos) << message(*book);
    EXPECT_NE(message(*book).find("xl/media/image1.bin"), std::string::npos) << message(*book);
    EXPECT_TRUE(mem::mlist().empty());
}

}  // namespace
}  // namespace tova
