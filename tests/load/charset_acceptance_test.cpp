// A Japanese monthly report as a caller writes it, judged by openpyxl: every
// text arrives as written whatever character sets the book and its files use.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/encoding.hpp"
#include "support/saved_books.hpp"

namespace tova {
namespace {

class CharsetAcceptance : public test::SavedBooks {
protected:
    // Writes the bytes unchanged, in binary mode with no line-end translation, into the fixture's
    // directory.
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The cells openpyxl reads, or empty when it is missing.
    std::string cells_of(const std::string& path) {
        test::CommandResult cells = test::openpyxl_cells(path);
        // A status of 77 is taken as openpyxl being absent. The empty result makes the caller skip
        // rather than fail.
        if (cells.status == 77) return {};
        EXPECT_EQ(cells.status, 0) << cells.output;
        return cells.output;
    }
};

// The book works in UTF-8 and its file name is Japanese. The CSV is Shift-JIS, and the statement
// file is UTF-8, as CHARSET=utf-8 says.
TEST_F(CharsetAcceptance, AUtf8BookLoadsTheShiftJisCsvTheSpreadsheetApplicationWrote) {
    auto book = test::make_zeroed_book();
    const std::string open = "CHARSET=UTF-8 BOOK=\"" + dir_ + "/月次報告.xlsx\"";
    ASSERT_EQ(TOVA_open_book(book.get(), open.c_str()), 0) << test::utf8_of_sjis(book->log.error_info);
    ASSERT_EQ(TOVA_open_sheet(book.get(), "SHEET_NAME=売上"), 0);

    const std::string csv = write("branches.csv", enc::conv_charset(enc::kUtf8, enc::kShiftJis,
                                                                     "支店,売上,備考\r\n"
                                                                     "東京,\"1,234\",\"新商品\"\"Ａ\"\"\"\r\n"
                                                                     "大阪,987,ｿﾌﾄ\r\n"
                                                                     "!D1=集計\r\n"));
    // A3.CSV loads the CSV starting at A3, so the header lands in row 3 and 東京 in row 4. The !D1
    // line runs as a statement and fills no row.
    const std::string statements = write("report.txt", "A1=\"2026年10月 支店別売上\"\nA3.CSV=\"" + csv + "\"\n");
    const std::string run = "FILE=\"" + statements + "\" CHARSET=utf-8";
    ASSERT_EQ(TOVA_read_file(book.get(), run.c_str()), 0) << test::utf8_of_sjis(book->log.error_info);
    const std::string path = save(book.get());  // the book's own name, in UTF-8
    EXPECT_EQ(path, dir_ + "/月次報告.xlsx");
    expect_valid(path);

    const std::string cells = cells_of(path);
    if (cells.empty()) GTEST_SKIP() << "openpyxl is missing";
    // Each entry is cell, type (s or n) and value, separated by tabs. The quoted 1,234 arrives as
    // the number 1234, and the doubled quotes collapse to one.
    for (const char* expected : {"A1\ts\t2026年10月 支店別売上\t", "A3\ts\t支店\t", "A4\ts\t東京\t", "B4\tn\t1234\t",
                                 "C4\ts\t新商品\"Ａ\"\t", "C5\ts\tｿﾌﾄ\t", "D1\ts\t集計\t"})
        EXPECT_NE(cells.find(expected), std::string::npos) << expected << "\n" << cells;
}

TEST_F(CharsetAcceptance, EucJpTextsKeepTheirCharacters) {
    auto book = test::make_zeroed_book();
    const std::string open = "CHARSET=euc BOOK=\"" + dir_ + "/euc.xlsx\"";
    ASSERT_EQ(TOVA_open_book(book.get(), open.c_str()), 0);
    ASSERT_EQ(TOVA_open_sheet(book.get(), enc::conv_charset(enc::kUtf8, enc::kEucJp, "シート=帳票").c_str()), 0);
    // JIS X 0212: 昻 and 髙 are in code page 932, 丂丄丅 are not.
    put(book.get(), "A1=\"\x8F\xF4\xC2\x8F\xF4\xFB\" A2=\"\x8F\xB0\xA1\x8F\xB0\xA2\x8F\xB0\xA3\" A3=" +
                        enc::conv_charset(enc::kUtf8, enc::kEucJp, "表示ｶﾅ"));
    const std::string path = save(book.get());
    expect_valid(path);

    const std::string cells = cells_of(path);
    if (cells.empty()) GTEST_SKIP() << "openpyxl is missing";
    EXPECT_NE(cells.find("#sheet\t帳票\t"), std::string::npos) << cells;
    for (const char* expected : {"A1\ts\t昻髙\t", "A2\ts\t???\t", "A3\ts\t表示ｶﾅ\t"})
        EXPECT_NE(cells.find(expected), std::string::npos) << expected << "\n" << cells;
}

}  // namespace
}  // namespace tova
