// A line break a package writes CR LF (_x000D_ before a line feed) is the line
// break the model's texts hold as LF, so that a book saved and read again, or
// made again from its statements, has the same texts; a CR alone is a
// character of its own and stays one through a save.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/decompiled_book.hpp"
#include "support/test_support.hpp"
#include "support/xlsx_packages.hpp"

namespace tova::reader {
namespace {

struct Case {
    const char* cell;
    const char* text;
};
constexpr Case kCases[] = {{"A1", "in\nline"}, {"A2", "shared\nstring"}, {"A3", "lone\rcarriage return"}};

std::vector<test::PackageMember> line_breaks_package() {
    const std::string strings =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>shared_x000D_\nstring</t></si></sst>";
    return test::package_members({test::worksheet_xml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>in_x000D_\nline</t></is></c></row>"
                                                      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c></row>"
                                                      "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>lone_x000D_carriage return</t></is></c></row>")},
                                 "", strings);
}

test::BookPtr read_book(const std::string& path) {
    test::BookPtr book = test::make_zeroed_book();
    EXPECT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 MODE=READ BOOK=\"" + path + "\"").c_str()), 0) << path;
    return book;
}

void expect_texts(XLS_BOOK& book, const char* what) {
    for (const Case& c : kCases) {
        char value[64] = {}, type[8] = {};
        ASSERT_EQ(TOVA_get_cell(&book, c.cell, value, sizeof value, type, sizeof type), 0) << what << " " << c.cell;
        EXPECT_EQ(std::string(value), c.text) << what << " " << c.cell;
    }
}

TEST(XlsxLineBreaks, TextsComeBackTheSameThroughTheirStatements) {
    const std::string dir = test::make_scratch_dir("xlsx_line_breaks");
    test::write_package(dir + "/original.xlsx", line_breaks_package());
    test::BookPtr original = read_book(dir + "/original.xlsx");
    expect_texts(*original, "read");
    const std::string statements = test::decompiled(*original, decompile::Language::English);
    std::string failure;
    test::BookPtr again = test::book_of_statement_file(statements, dir + "/again.txt", dir + "/again.xlsx", failure);
    ASSERT_EQ(failure, "");
    ASSERT_EQ(TOVA_close_book(again.get(), "SAVE"), 0);
    test::BookPtr reread = read_book(dir + "/again.xlsx");
    expect_texts(*reread, "made again");
    EXPECT_EQ(test::statements_only(test::decompiled(*reread, decompile::Language::English)),
              test::statements_only(statements));
    TOVA_close_book(original.get(), "DESTROY");
    TOVA_close_book(reread.get(), "DESTROY");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tova::reader
