// lumo_api over the built main library, each test with a freshly loaded copy
// (a zero-filled book) in a directory of its own that is also the current one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "lite/lumo_library.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"
#include "support/xls_fixtures.hpp"

namespace tova::test {
namespace {

// Members are initialised in declaration order, so dir and previous_dir are set before
// fresh_lumo_copy(dir) loads the library copy. The destructor scraps the book before restoring the
// working directory and removing the scratch directory.
class LumoBook : public ::testing::Test {
protected:
    LumoBook()
        : dir(make_scratch_dir(std::string("lumo-") + ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          previous_dir(std::filesystem::current_path()),
          lumo(fresh_lumo_copy(dir)) {
        std::filesystem::current_path(dir);
    }
    ~LumoBook() override {
        lumo.scrap_book();
        std::filesystem::current_path(previous_dir);
        std::filesystem::remove_all(dir);
    }

    void write(const std::string& name, const Bytes& bytes) const {
        std::ofstream(dir + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  static_cast<std::streamsize>(bytes.size()));
    }
    std::string cell(const char* reference) const {
        // The buffer starts as "unset", so a get_cell that writes nothing shows as a wrong value;
        // a failure is recorded but the value is still returned.
        char value[256] = "unset";
        EXPECT_EQ(lumo.get_cell(reference, value, sizeof value), 0) << reference << " " << lumo.message();
        return value;
    }
    // A saved Book1.xlsx with one sheet Data holding A1=kept.
    void save_book_one() const {
        ASSERT_EQ(lumo.open_book(), 0);
        ASSERT_EQ(lumo.open_sheet("SHEET_NAME=Data"), 0);
        ASSERT_EQ(lumo.put_values("A1=kept"), 0);
        ASSERT_EQ(lumo.save_book(), 0) << lumo.message();
    }
    // sheet_num gives -3 with a TOVA-00010 message when no book is open, which lets a test check
    // the state without reading a file.
    bool no_open_book() const { return lumo.sheet_num() == -3 && lumo.message().starts_with("TOVA-00010"); }

    const std::string dir;
    const std::filesystem::path previous_dir;
    LumoLibrary lumo;
};

TEST_F(LumoBook, ReportsNothingBeforeTheFirstCall) {
    EXPECT_EQ(lumo.error_code(), 0);
    EXPECT_EQ(lumo.message(), "");
    // scrap_book with nothing open returns 0, so the destructor's call is harmless in every test.
    EXPECT_EQ(lumo.scrap_book(), 0);
}

TEST_F(LumoBook, SaveWritesBook1InTheCurrentDirectoryAndAnOpenStartsAfresh) {
    save_book_one();
    CommandResult cells = openpyxl_cells(dir + "/Book1.xlsx");
    // Status 77 means openpyxl is missing. The output holds tab-separated "#sheet" lines and
    // "reference, type, value" lines, which are searched for as substrings.
    if (cells.status == 77) GTEST_SKIP() << "openpyxl is missing";
    ASSERT_EQ(cells.status, 0) << cells.output;
    EXPECT_NE(cells.output.find("#sheet\tData\t"), std::string::npos) << cells.output;
    EXPECT_NE(cells.output.find("A1\ts\tkept\t"), std::string::npos) << cells.output;

    ASSERT_EQ(lumo.open_book(), 0);
    // After the save, open_book starts a new, empty book of 0 sheets.
    EXPECT_EQ(lumo.sheet_num(), 0);
}

TEST_F(LumoBook, AnOpenCallOnAnOpenBookDropsWhatItHeld) {
    ASSERT_EQ(lumo.open_book(), 0);
    ASSERT_EQ(lumo.open_sheet("SHEET_NAME=Old"), 0);
    ASSERT_EQ(lumo.put_values("A1=old B2=old"), 0);
    ASSERT_EQ(lumo.open_book(), 0);
    EXPECT_EQ(lumo.sheet_num(), 0);
    ASSERT_EQ(lumo.open_sheet("SHEET_NAME=New"), 0);
    ASSERT_EQ(lumo.put_values("C3=new"), 0);
    ASSERT_EQ(lumo.save_book(), 0) << lumo.message();
    CommandResult cells = openpyxl_cells(dir + "/Book1.xlsx");
    if (cells.status == 77) GTEST_SKIP() << "openpyxl is missing";
    ASSERT_EQ(cells.status, 0) << cells.output;
    // Neither the old values nor the old sheet's name may survive the second open.
    EXPECT_EQ(cells.output.find("old"), std::string::npos) << cells.output;
    EXPECT_EQ(cells.output.find("Old"), std::string::npos) << cells.output;
    EXPECT_NE(cells.output.find("C3\ts\tnew\t"), std::string::npos) << cells.output;
}

TEST_F(LumoBook, ReadsPackagesByNameWithTheWorkbookEnding) {
    save_book_one();
    std::filesystem::rename(dir + "/Book1.xlsx", dir + "/report.xlsx");
    // The name is given without its ending; read_book finds report.xlsx.
    ASSERT_EQ(lumo.read_book("report"), 0) << lumo.message();
    char name[LUMO_SHEET_NAME_SIZE];
    ASSERT_EQ(lumo.sheet_name(name, 0), 0);
    EXPECT_STREQ(name, "Data");
    ASSERT_EQ(lumo.open_sheet2(0), 0);
    EXPECT_EQ(cell("A1"), "kept");
}

TEST_F(LumoBook, ReadBookThenSaveUpdatesThePackage) {
    save_book_one();
    ASSERT_EQ(lumo.read_book("Book1.xlsx"), 0) << lumo.message();
    ASSERT_EQ(lumo.open_sheet2(0), 0);
    ASSERT_EQ(lumo.put_values("B2=added"), 0) << lumo.message();
    ASSERT_EQ(lumo.save_book(), 0) << lumo.message();
    CommandResult cells = openpyxl_cells(dir + "/Book1.xlsx");
    if (cells.status == 77) GTEST_SKIP() << "openpyxl is missing";
    ASSERT_EQ(cells.status, 0) << cells.output;
    EXPECT_NE(cells.output.find("A1\ts\tkept\t"), std::string::npos) << cells.output;
    EXPECT_NE(cells.output.find("B2\ts\tadded\t"), std::string::npos) << cells.output;
}

TEST_F(LumoBook, OpenTemplateThenSaveWritesBook1BesideAndLeavesTheTemplate) {
    save_book_one();
    std::filesystem::rename(dir + "/Book1.xlsx", dir + "/template.xlsx");
    // The save writes Book1.xlsx beside the template; the template must not gain B2.
    ASSERT_EQ(lumo.open_template("template.xlsx"), 0) << lumo.message();
    ASSERT_EQ(lumo.open_sheet2(0), 0);
    ASSERT_EQ(lumo.put_values("B2=added"), 0) << lumo.message();
    ASSERT_EQ(lumo.save_book(), 0) << lumo.message();
    CommandResult saved = openpyxl_cells(dir + "/Book1.xlsx");
    if (saved.status == 77) GTEST_SKIP() << "openpyxl is missing";
    ASSERT_EQ(saved.status, 0) << saved.output;
    EXPECT_NE(saved.output.find("A1\ts\tkept\t"), std::string::npos) << saved.output;
    EXPECT_NE(saved.output.find("B2\ts\tadded\t"), std::string::npos) << saved.output;
    CommandResult kept = openpyxl_cells(dir + "/template.xlsx");
    EXPECT_EQ(kept.output.find("added"), std::string::npos) << kept.output;
}

TEST_F(LumoBook, ReadsXlsFiles) {
    // One sheet, Data, with a single number cell 42 at the first row and column; row and column
    // counts of 1 follow from that one cell.
    write("old.xls", xls_file(StreamBuilder{}.globals({"Data"}).bof(0x10).number(0, 0, 42).eof().bytes()));
    ASSERT_EQ(lumo.read_book("old.xls"), 0) << lumo.message();
    ASSERT_EQ(lumo.open_sheet2(0), 0);
    EXPECT_EQ(cell("A1"), "42");
    EXPECT_EQ(lumo.row_num(), 1);
    EXPECT_EQ(lumo.column_num(0), 1);
}

TEST_F(LumoBook, ReadFailuresKeepTheMainLibrarysCodesAndLeaveNoBook) {
    write("locked.xls", xls_file(StreamBuilder{}.bof(0x05).add(0x002F, Bytes(54, 0)).eof().bytes()));
    write("notes.xlsx", {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n'});
    struct Case {
        const char* name;
        int code;
        const char* message;
    };
    constexpr Case kCases[] = {
        {"locked.xls", -910, "TOVA-03110"},
        {"missing.xlsx", -101, "TOVA-"},
        {"notes.xlsx", -4, "TOVA-00900"},
    };
    // A book is open before each read, so each case also shows that a failed read leaves no book
    // open, not the earlier one.
    for (const Case& c : kCases) {
        ASSERT_EQ(lumo.open_book(), 0);
        EXPECT_EQ(lumo.read_book(c.name), c.code) << c.name;
        EXPECT_EQ(lumo.error_code(), c.code) << c.name;
        EXPECT_TRUE(lumo.message().starts_with(c.message)) << c.name << ": " << lumo.message();
        EXPECT_TRUE(no_open_book()) << c.name;
    }
}

TEST_F(LumoBook, AMissingTemplateGives101AndLeavesNoBook) {
    ASSERT_EQ(lumo.open_book(), 0);
    EXPECT_EQ(lumo.open_template("missing-template.xlsx"), -101);
    EXPECT_TRUE(no_open_book());
}

TEST_F(LumoBook, OverLongNamesReachTheMainLibraryWhichRefusesThem) {
    // Names of 1100 bytes did not fit the argument text the functions used to build.
    for (size_t length : {300u, 1100u, 3000u, 5000u}) {
        const std::string name(length, 'n');
        EXPECT_EQ(lumo.read_book(name.c_str()), -3) << length;
        EXPECT_EQ(lumo.error_code(), -3);
        EXPECT_EQ(lumo.message(), "TOVA-00005 ファイル名が長すぎます。") << length;
        EXPECT_EQ(lumo.open_template(name.c_str()), -3) << length;
        EXPECT_EQ(lumo.message(), "TOVA-00005 ファイル名が長すぎます。") << length;
    }
}

TEST_F(LumoBook, ANameWithADoubleQuoteIsRefusedAndOpensNothing) {
    save_book_one();
    ASSERT_EQ(lumo.open_book(), 0);
    // The first name tries to close the quote and add its own MODE and BOOK arguments; other.xlsx
    // must never be created.
    for (const char* name : {"Book1.xlsx\" MODE=CREATE BOOK=\"other.xlsx", "a\"b"}) {
        EXPECT_EQ(lumo.read_book(name), -3) << name;
        EXPECT_EQ(lumo.error_code(), -3);
        EXPECT_EQ(lumo.message(), "TOVA-00006 ファイル名にダブルクォーテーション(\")は使えません。");
        EXPECT_TRUE(no_open_book()) << name;
        EXPECT_EQ(lumo.open_template(name), -3) << name;
        EXPECT_TRUE(no_open_book()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/other.xlsx"));
}

TEST_F(LumoBook, AFormulaTooLongForTheTypeBufferGives909AfterTheValue) {
    ASSERT_EQ(lumo.open_book(), 0);
    ASSERT_EQ(lumo.open_sheet("SHEET_NAME=Data"), 0);
    // The type name must be shorter than the 80-byte buffer less one: "FORMULA:"
    // and a formula of 70 bytes fit, one of 71 does not.
    const std::string fits = "A1+" + std::string(67, '1');
    // fits is 3 + 67 = 70 bytes and fits beside "FORMULA:" in 78 bytes. too_long needs 79. B1
    // reads back as empty text, while C1 gives -909 after its value buffer has been set to "".
    const std::string too_long = "A1+" + std::string(68, '1');
    ASSERT_EQ(lumo.put_values(("A1=1 B1=\"=" + fits + "\" C1=\"=" + too_long + "\"").c_str()), 0);
    EXPECT_EQ(cell("B1"), "");
    char value[32] = "unset";
    EXPECT_EQ(lumo.get_cell("C1", value, sizeof value), -909);
    EXPECT_EQ(lumo.error_code(), -909);
    EXPECT_STREQ(value, "");
}

TEST_F(LumoBook, CellNamesStopAtTheSheetsLastCell) {
    char name[LUMO_CELL_NAME_SIZE];
    // 1048576 rows and 16384 columns are the last cell, XFD1048576. Row 0, or anything past the
    // last cell, gives -1 and an emptied name, and cell_range refuses the same way.
    EXPECT_EQ(lumo.cell_name(name, 1048576, 16384), 0);
    EXPECT_STREQ(name, "XFD1048576");
    for (auto [row, column] : {std::pair{1048577, 1}, std::pair{1, 16385}, std::pair{0, 1}}) {
        EXPECT_EQ(lumo.cell_name(name, row, column), -1) << row << "," << column;
        EXPECT_STREQ(name, "");
    }
    char range[LUMO_CELL_RANGE_SIZE];
    EXPECT_EQ(lumo.cell_range(range, 1, 1, 1048576, 16384), 0);
    EXPECT_STREQ(range, "A1:XFD1048576");
    EXPECT_EQ(lumo.cell_range(range, 1, 1, 1048577, 1), -1);
}

}  // namespace
}  // namespace tova::test
