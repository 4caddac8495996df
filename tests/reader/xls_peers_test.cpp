// Books written by xlwt and LibreOffice read back as xlrd reads them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/readers.hpp"
#include "support/xls_books.hpp"

namespace tova {
namespace {

// Path of the helper script in the source tree, shell-quoted because it is pasted into a command
// line. Its dump, xlwt and office subcommands are used below.
std::string peers() { return test::shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/xls_peers.py"); }

// Splits on tabs. Empty fields between tabs are kept, but a trailing empty field is dropped, which
// is why the value field is checked for presence before use.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) out.push_back(field);
    return out;
}

// Type codes in the dump's fifth field that are compared; other codes are skipped.
enum XlrdType { kText = 1, kNumber = 2, kDate = 3 };

// Added to xlrd's 1904 date numbers to match the book's 1900 serials: a stored 43586 becomes
// 45048.
constexpr double k1904Offset = 1462;

// xlrd reads a cell as a date by its own reading of the number format; where
// that and the format classifier differ, the number itself must still agree.
enum class DateReading { kSame, kMayDiffer };

// Turns each UTF-8 non-breaking space, the bytes C2 A0, into a single plain space.
std::string with_spaces_for_nbsp(std::string text) {
    for (size_t at; (at = text.find("\xC2\xA0")) != std::string::npos;) text.replace(at, 2, " ");
    return text;
}

// Compares the sheets and every text, number and date cell xlrd sees, with
// the differences we keep: xlrd leaves the sheets that are no worksheets out
// of its list (sheets are matched by name), gives 1904 dates as stored
// (the book moves them to the 1900 system), keeps non-breaking spaces in
// shared strings and gives NaN where the book shows #NUM!. Booleans and error
// values are not read into the book.
void expect_agrees_with_xlrd(test::XlsBookFixture& f, const std::string& path, DateReading dates = DateReading::kSame) {
    // xlrd's dump must succeed before the book is opened from the same path.
    test::CommandResult dump = test::run_command("/usr/bin/python3 " + peers() + " dump " + test::shell_quote(path));
    ASSERT_EQ(dump.status, 0);
    ASSERT_EQ(f.open_list("MODE=READ CHARSET=UTF8 BOOK=\"" + path + "\""), 0) << f.message();
    std::istringstream lines(dump.output);
    // Maps xlrd's sheet index to the book's by matching names. Since xlrd skips non-worksheets,
    // xlrd's 1 can be the book's 2 when a chart sheet comes between.
    std::map<int, int> sheet_of;
    // Stays 0 unless a datemode line reports 1, so that line must come before the cells it applies
    // to.
    double date_offset = 0;
    size_t compared = 0;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> v = fields(line);
        if (v.size() >= 2 && v[0] == "datemode") date_offset = v[1] == "1" ? k1904Offset : 0;
        if (v.size() >= 2 && v[0] == "name") {
            const std::string name = v.size() > 2 ? test::unescaped_field(v[2]) : "";
            for (int sheet = 0; sheet < f.sheets(); ++sheet)
                if (f.sheet_name(sheet) == name) sheet_of[std::stoi(v[1])] = sheet;
            EXPECT_TRUE(sheet_of.count(std::stoi(v[1]))) << path << " sheet " << name;
        }
        // A cell line has a tag, sheet, row, column and type, then the value unless that is empty.
        if (v.size() < 5 || v[0] != "cell") continue;
        const int type = std::stoi(v[4]);
        // Booleans, errors and other types are not in the book, so they are skipped.
        if (type != kText && type != kNumber && type != kDate) continue;
        const int sheet = sheet_of[std::stoi(v[1])], row = std::stoi(v[2]), column = std::stoi(v[3]);
        const std::string where = path + " sheet " + v[1] + " row " + v[2] + " column " + v[3];
        const model::Cell* cell = f.cell(sheet, row, column);
        ASSERT_NE(cell, nullptr) << where;
        ++compared;
        const std::string value = v.size() > 5 ? test::unescaped_field(v[5]) : "";
        const std::string ours = f.text(sheet, row, column);
        if (type == kText) {
            // Only shared-string cells have their non-breaking spaces turned into spaces; other
            // text cells compare as given.
            EXPECT_EQ(ours, cell->kind == model::kSharedString ? with_spaces_for_nbsp(value) : value) << where;
            continue;
        }
        // Dates are shifted by the 1904 offset; a nan field parses to NaN.
        const double expected = std::strtod(value.c_str(), nullptr) + (type == kDate ? date_offset : 0);
        const bool before_first_day = type == kDate && expected < 1;
        switch (cell->kind) {
            case model::kInteger:
            case model::kDecimal:
                // A plain number where xlrd sees a date fails only for dates from day 1 on, and
                // only for books not listed as reading dates apart.
                if (type == kDate && !before_first_day && dates == DateReading::kSame)
                    ADD_FAILURE() << where << " is a date for xlrd";
                EXPECT_EQ(std::strtod(ours.c_str(), nullptr), expected) << where;
                break;
            // Percent cells compare their shown text within 5e-7 instead of exactly.
            case model::kPercent: EXPECT_NEAR(std::strtod(ours.c_str(), nullptr), expected, 5e-7) << where; break;
            case model::kDate:
            case model::kDateTime:
                if (type != kDate && dates == DateReading::kSame) ADD_FAILURE() << where << " is a number for xlrd";
                // Date kinds compare whole days only, so the time part of either value does not
                // matter.
                EXPECT_EQ(std::floor(cell->value.number), std::floor(expected)) << where;
                break;
            case model::kTime:
            // Time kinds only need xlrd to call the cell a date as well; their value is not
            // compared.
            case model::kTimeSeconds: EXPECT_TRUE(type == kDate || dates == DateReading::kMayDiffer) << where; break;
            // #NUM! text is accepted only where xlrd's value is NaN.
            case model::kLiteralText: EXPECT_TRUE(std::isnan(expected) && ours == "#NUM!") << where; break;
            default: ADD_FAILURE() << where << " kind " << int(cell->kind);
        }
    }
    // At least one cell must have been compared, so an empty dump cannot pass.
    EXPECT_GT(compared, 0u) << path;
}

TEST(XlsPeers, BooksWrittenByXlwt) {
    test::XlsBookFixture f("xls_xlwt");
    const std::string path = f.dir + "/xlwt.xls";
    test::CommandResult made = test::run_command("/usr/bin/python3 " + peers() + " xlwt " + test::shell_quote(path));
    // Status 77 from the script means a tool it needs is missing, and the test is skipped.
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
    // The script prints the saved book's path on its first output line.
    const std::string path = made.output.substr(0, made.output.find('\n'));
    expect_agrees_with_xlrd(f, path);
    EXPECT_EQ(f.sheets(), 3) << "the chart sheet between the worksheets counts";
    EXPECT_EQ(f.text(0, 0, 2), "文字列0 café ×0!") << "a formula's string result";
}

// A book read from .xls saved as a package: the stylesheet holds the fonts
// and fills its cell formats point at, so the peers open it.
TEST(XlsPeers, ABookReadFromXlsSavesAsAPackageThePeersOpen) {
    test::XlsBookFixture f("xls_to_package");
    const std::string source = f.dir + "/xlwt.xls";
    test::CommandResult made = test::run_command("/usr/bin/python3 " + peers() + " xlwt " + test::shell_quote(source));
    if (made.status == 77) GTEST_SKIP() << "xlwt or xlrd is missing";
    ASSERT_EQ(made.status, 0);
    const std::string output = f.dir + "/saved.xlsx";
    ASSERT_EQ(f.open_list("MODE=READ CHARSET=UTF8 TEMPLATE=\"" + source + "\" BOOK=\"" + output + "\""), 0)
        << f.message();
    ASSERT_EQ(TOVA_close_book(f.book.get(), "SAVE"), 0) << f.message();
    const test::CommandResult schemas = test::check_schemas({output});
    // The schema check may also answer 77 when it is unavailable; any other status must be 0.
    if (schemas.status != 77) EXPECT_EQ(schemas.status, 0) << schemas.output;
    const test::CommandResult cells = test::openpyxl_cells(output);
    if (cells.status == 77) GTEST_SKIP() << "openpyxl is missing";
    EXPECT_EQ(cells.status, 0) << cells.output;
}

}  // namespace
}  // namespace tova

namespace tova {
namespace {

// A corpus book, whether its dates may be read apart from xlrd's, and the reason it is listed,
// which serves only as a trace label.
struct CorpusBook {
    const char* path;  // below the corpus
    DateReading dates;
    const char* why;
};

// Books of the corpus that exercise the reader, read beside xlrd.
constexpr CorpusBook kCorpusBooks[] = {
    {"poi/spreadsheet/StringContinueRecords.xls", DateReading::kSame, "long strings across CONTINUE records"},
    {"poi/spreadsheet/12843-1.xls", DateReading::kSame, "chart sheets between worksheets"},
    {"poi/spreadsheet/34775.xls", DateReading::kSame, "a sheet list with other kinds of sheet"},
    {"poi/spreadsheet/FormulaEvalTestData.xls", DateReading::kSame, "cached formula results"},
    {"poi/spreadsheet/1904DateWindowing.xls", DateReading::kSame, "the 1904 date system"},
    {"poi/spreadsheet/59858.xls", DateReading::kSame, "non-breaking spaces in shared strings"},
    {"poi/spreadsheet/49761.xls", DateReading::kSame, "a NaN"},
    {"sheetjs/number_format_russian.xls", DateReading::kMayDiffer, "Russian date formats xlrd and the classifier read apart"},
    {"sheetjs/LONumbers.xls", DateReading::kMayDiffer, "formats like YY, which the classifier reads as no date"},
    {"xlrd/tests/samples/Formate.xls", DateReading::kSame, "date and time formats"},
    {"xlrd/tests/samples/formula_test_sjmachin.xls", DateReading::kSame, "formulas with string results"},
    {"xlrd/tests/samples/namesdemo.xls", DateReading::kSame, "defined names"},
    {"xlrd/tests/samples/profiles.xls", DateReading::kSame, "a workbook of several sheets"},
};

TEST(XlsPeers, CorpusBooksAgreeWithXlrd) {
    const std::filesystem::path corpus = TOVA_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    // The whole test is skipped without a corpus or the xlrd module, and books absent from the
    // corpus are passed over one by one without failing.
    if (test::run_command("/usr/bin/python3 -c 'import xlrd' 2>/dev/null").status != 0) GTEST_SKIP() << "no xlrd";
    for (const CorpusBook& book : kCorpusBooks) {
        const std::filesystem::path path = corpus / book.path;
        if (!std::filesystem::exists(path)) continue;
        // Labels every failure inside with the book's path and its reason.
        SCOPED_TRACE(std::string(book.path) + ": " + book.why);
        // Each book gets a fresh fixture, so no opened book is reused.
        test::XlsBookFixture f("xls_corpus_peer");
        expect_agrees_with_xlrd(f, path.string(), book.dates);
    }
}

}  // namespace
}  // namespace tova
