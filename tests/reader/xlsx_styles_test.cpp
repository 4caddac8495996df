// A styles part need not start with the fill and border the registry
// reserves: a real fill or border keeps its look wherever the part lists it,
// and the book's statements give it back.
#include <gtest/gtest.h>

#include <filesystem>

#include "book/work_area.hpp"
#include "support/decompiled_book.hpp"
#include "support/test_support.hpp"
#include "support/xlsx_packages.hpp"

namespace tova::reader {
namespace {

// Fills: solid black first, gray125, solid red; borders: a thin left line
// first, none. The default format takes the first of each, A1 has it, B1 takes
// the red fill and no border.
std::vector<test::PackageMember> first_entries_package() {
    const std::string styles =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"3\"><fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF000000\"/></patternFill></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF0000\"/></patternFill></fill></fills>"
        "<borders count=\"2\"><border><left style=\"thin\"/><right/><top/><bottom/><diagonal/></border>"
        "<border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellXfs count=\"2\"><xf fontId=\"0\" fillId=\"0\" borderId=\"0\"/><xf fontId=\"0\" fillId=\"2\" borderId=\"1\"/></cellXfs>"
        "</styleSheet>";
    return test::package_members({test::worksheet_xml("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" s=\"1\"><v>2</v></c></row>")},
                                 styles);
}

class XlsxStyles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::make_scratch_dir("xlsx_styles");
        const std::string path = dir_ + "/first_entries.xlsx";
        test::write_package(path, first_entries_package());
        ASSERT_EQ(TOVA_open_book(book_.get(), ("CHARSET=UTF8 MODE=READ BOOK=\"" + path + "\"").c_str()), 0);
    }
    void TearDown() override {
        TOVA_close_book(book_.get(), "DESTROY");
        std::filesystem::remove_all(dir_);
    }

    std::string dir_;
    test::BookPtr book_ = test::make_zeroed_book();
};

TEST_F(XlsxStyles, TheFirstFillAndBorderOfAPartAreRealOnes) {
    const model::StyleRegistry& styles = work_area(*book_)->book.styles;
    EXPECT_EQ(styles.fills[0], model::XLS_FILL{});
    EXPECT_EQ(styles.fills[1].pattern, model::kPatternGray125);
    const model::XLS_FILL& black = styles.fills[styles.default_xf.fill];
    EXPECT_EQ(black.pattern, model::kPatternSolid);
    EXPECT_EQ(black.color, model::rgb(0, 0, 0));
    ASSERT_GE(styles.default_xf.border, 1);
    EXPECT_NE(styles.borders[styles.default_xf.border - 1].left, 0);
    EXPECT_EQ(styles.fills[styles.xfs[0].fill].color, model::rgb(0xFF, 0, 0));
    EXPECT_EQ(styles.xfs[0].border, 0);
}

TEST_F(XlsxStyles, TheStatementsPaintACellOfTheFirstFill) {
    const std::string file = test::decompiled(*book_, decompile::Language::English);
    EXPECT_NE(file.find("A1.FILL.COLOR=BLACK"), std::string::npos) << file;
    EXPECT_NE(file.find("A1.BORDER.LEFT=thin"), std::string::npos) << file;
}

}  // namespace
}  // namespace tova::reader
