// Books written by xlwt and LibreOffice read back as xlrd reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "support/readers.hpp"
#include "support/xls_books.hpp"

namespace tova {
namespace {

std::string peers() { return test::shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/xls_peers.py"); }

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) out.push_back(field);
    return out;
}

enum XlrdType { kText = 1, kNumber = 2, kDate = 3 };

// Compares every sheet name and every text, number and date cell xlrd sees;
// booleans and error values are not read into the book.
void expect_agrees_with_xlrd(test::XlsBookFixture& f, const std::string& path) {
    test::CommandResult dump = test::run_command("/usr/bin/python3 " + peers() + " dump " + test::shell_quote(path));
    ASSERT_EQ(dump.status, 0);
    ASSERT_EQ(f.open_list("MODE=READ CHARSET=UTF8 BOOK=\"" + path + "\""), 0) << f.message();
    std::istringstream lines(dump.output);
    size_t compared = 0;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> v = fields(line);
        if (v[0] == "name") {
            EXPECT_EQ(f.sheet_name(std::stoi(v[1])), unescape(v[2]));
            continue;
        }
        const int sheet = std::stoi(v[1]), row = std::stoi(v[2]), column = std::stoi(v[3]), type = std::stoi(v[4]);
        const std::string where = path + " sheet " + v[1] + " row " + v[2] + " column " + v[3];
        const model::Cell* cell = f.cell(sheet, row, column);
        if (type != kText && type != kNumber && type != kDate) continue;
        ASSERT_NE(cell, nullptr) << where;
        ++compared;
        if (type == kText) {
            EXPECT_EQ(f.text(sheet, row, column), unescape(v[5])) << where;
            continue;
        }
        const double expected = std::strtod(v[5].c_str(), nullptr);
        switch (cell->kind) {
            case model::kInteger:
            case model::kDecimal:
                EXPECT_EQ(type, kNumber) << where;
                EXPECT_EQ(std::strtod(f.text(sheet, row, column).c_str(), nullptr), expected) << where;
                break;
            case model::kPercent:
                EXPECT_NEAR(std::strtod(f.text(sheet, row, column).c_str(), nullptr), expected, 5e-7) << where;
                break;
            case model::kDate:
            case model::kDateTime:
                EXPECT_EQ(type, kDate) << where;
                EXPECT_EQ(cell->number, std::floor(expected)) << where;
                break;
            default: ADD_FAILURE() << where << " kind " << int(cell->kind);
        }
    }
    EXPECT_GT(compared, 0u);
}

TEST(XlsPeers, BooksWrittenByXlwt) {
    test::XlsBookFixture f("xls_xlwt");
    const std::string path = f.dir + "/xlwt.xls";
    test::CommandResult made = test::run_command("/usr/bin/python3 " + peers() + " xlwt " + test::shell_quote(path));
    if (made.status == 77) GTEST_SKIP() << "xlwt or xlrd is missing";
    ASSERT_EQ(made.status, 0);
    expect_agrees_with_xlrd(f, path);
    EXPECT_EQ(f.text(2, 65535, 1), "131070") << "the last of 65,536 rows";
}

TEST(XlsPeers, BooksSavedByLibreOffice) {
    test::XlsBookFixture f("xls_office");
    test::CommandResult made = test::run_command("/usr/bin/python3 " + peers() + " office " + test::shell_quote(f.dir));
    if (made.status == 77) GTEST_SKIP() << "LibreOffice, openpyxl or xlrd is missing";
    ASSERT_EQ(made.status, 0);
    const std::string path = made.output.substr(0, made.output.find('\n'));
    expect_agrees_with_xlrd(f, path);
    EXPECT_EQ(f.sheets(), 3) << "the chart sheet between the worksheets counts";
    EXPECT_EQ(f.text(0, 0, 2), "文字列0 café ×0!") << "a formula's string result";
}

}  // namespace
}  // namespace tova
