// The CSV and TSV statements: data files loaded from the statement's target.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "book/work_area.hpp"
#include "model/cell_store.hpp"
#include "platform/encoding.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// Each test gets a UTF-8 book with sheet 0 "Main" and sheet 1 "Data", then TOVA_open_sheet2 with
// 0, as the later check of cur_sheet expects.
class LoadStatements : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::make_scratch_dir("load-statements");
        book_ = test::make_zeroed_book();
        ASSERT_EQ(TOVA_open_book(book_.get(), "CHARSET=UTF8"), 0);
        ASSERT_EQ(TOVA_open_sheet(book_.get(), "SHEET_NAME=Main"), 0);
        ASSERT_EQ(TOVA_open_sheet(book_.get(), "SHEET_NAME=Data"), 0);
        ASSERT_EQ(TOVA_open_sheet2(book_.get(), 0), 0);
    }
    // Removes the scratch directory with every file the test wrote.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        std::string path = dir_ + "/" + name;
        // Binary mode writes the bytes unchanged, which the character set cases depend on.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string text_at(int sheet, int row, int column) {
        const auto& s = work_area(*book_)->book.sheets[sheet];
        const model::Cell* cell = model::find_cell(s, row, column);
        if (cell == nullptr) return "<none>";
        if (cell->kind == model::kSharedString) return std::string(work_area(*book_)->book.strings.at(cell->value.string_index));
        return model::cell_value_text(*cell);
    }

    std::string dir_;
    test::BookPtr book_;
};

TEST_F(LoadStatements, CsvIntoAnotherSheetFromTheTarget) {
    std::string path = write("sales.csv", "支店,売上\n東京,\"1,234\"\n大阪,987\n");
    // The target names another sheet, so the header line lands at Data!B2.
    std::string statement = "Data!B2.CSV=\"" + path + "\"";
    ASSERT_EQ(TOVA_put_values(book_.get(), statement.c_str()), 0) << test::utf8_of_sjis(book_->log.error_info);
    EXPECT_EQ(book_->cur_sheet, 0);
    EXPECT_EQ(text_at(1, 1, 1), "支店");
    // The quoted "1,234" is one field, and it is stored as "1234".
    EXPECT_EQ(text_at(1, 2, 2), "1234");
    EXPECT_EQ(text_at(1, 3, 1), "大阪");
    EXPECT_EQ(work_area(*book_)->book.sheets[0].rows_in_use(), 0);  // nothing on the current sheet
    // One past the last data row: three lines starting at row 1 end at row 3, giving 4.
    EXPECT_EQ(work_area(*book_)->book.sheets[1].last_loaded_row, 4);
}

TEST_F(LoadStatements, TsvWithinARange) {
    std::string path = write("grid.tsv", "1\t2\t3\n4\t5\t6\n7\t8\t9\n");
    std::string statement = "A1:B2.TSV=\"" + path + "\"";
    ASSERT_EQ(TOVA_put_values(book_.get(), statement.c_str()), 0);
    // A 3x3 file loaded into A1:B2 keeps only its top-left 2x2, so (1, 1) holds "5" and column 2
    // stays empty.
    EXPECT_EQ(text_at(0, 1, 1), "5");
    EXPECT_EQ(text_at(0, 0, 2), "<none>");
    EXPECT_EQ(work_area(*book_)->book.sheets[0].rows_in_use(), 2);
}

TEST_F(LoadStatements, AFileThatLoadsItselfStops) {
    std::string path = dir_ + "/self.csv";
    // A line starting with '!' is a statement, and this one loads the same file again.
    write("self.csv", "1,2\n!A5.CSV=\"" + path + "\"\n");
    std::string statement = "A1.CSV=\"" + path + "\"";
    EXPECT_EQ(TOVA_put_values(book_.get(), statement.c_str()), -1);
    EXPECT_NE(test::utf8_of_sjis(book_->log.error_info).find("nested loads"), std::string::npos);
}

std::string in_charset(int charset, std::string_view utf8) { return enc::conv_charset(enc::kUtf8, charset, utf8); }

// A data file tells its character set by its bytes, whatever the book works
// in: what the spreadsheet application writes in Japan (Shift-JIS) loads into
// a UTF-8 book, a UTF-8 file into a Shift-JIS book. Its statement lines are
// read in the same set.
TEST_F(LoadStatements, DataFilesTellTheirCharacterSet) {
    const std::string utf8 = "支店,ｶﾅ,表示\n!E1=売上\n";
    std::string ascii_megabyte;
    while (ascii_megabyte.size() <= (1 << 20)) ascii_megabyte += std::string(999, 'a') + "\n";
    struct Case {
        const char* what;
        const char* book;  // CHARSET of the book
        std::string bytes;
    };
    const Case cases[] = {
        {"Shift-JIS into UTF-8", "UTF-8", in_charset(enc::kShiftJis, utf8)},
        {"Shift-JIS into EUC-JP", "EUC", in_charset(enc::kShiftJis, utf8)},
        {"UTF-8 into Shift-JIS", "SJIS", utf8},
        {"UTF-8 into EUC-JP", "EUC", utf8},
        {"UTF-8 with its mark into Shift-JIS", "SJIS", "\xEF\xBB\xBF" + utf8},
        {"EUC-JP into EUC-JP", "EUC", in_charset(enc::kEucJp, utf8)},
        {"ASCII for a megabyte, then UTF-8", "SJIS", ascii_megabyte + utf8},
        {"ASCII for a megabyte, then Shift-JIS", "UTF8", ascii_megabyte + in_charset(enc::kShiftJis, utf8)},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh book with its own CHARSET and a single sheet, Data at index 0.
        book_ = test::make_zeroed_book();
        const std::string open = std::string("CHARSET=") + c.book;
        ASSERT_EQ(TOVA_open_book(book_.get(), open.c_str()), 0) << c.what;
        ASSERT_EQ(TOVA_open_sheet(book_.get(), "SHEET_NAME=Data"), 0) << c.what;
        const std::string statement = "A1.CSV=\"" + write("data.csv", c.bytes) + "\"";
        ASSERT_EQ(TOVA_put_values(book_.get(), statement.c_str()), 0) << c.what << ": " << test::utf8_of_sjis(book_->log.error_info);
        // last_loaded_row is one past the last data row, and the statement line is not a data row.
        // With the megabyte of ASCII lines the data line is row 1049, so last_loaded_row is 1050.
        const int row = work_area(*book_)->book.sheets[0].last_loaded_row - 1;
        EXPECT_EQ(text_at(0, row, 0), "支店") << c.what;
        EXPECT_EQ(text_at(0, row, 1), "ｶﾅ") << c.what;
        EXPECT_EQ(text_at(0, row, 2), "表示") << c.what;
        // The "!E1" statement line lands at row 0, column 4, however many rows came before it.
        EXPECT_EQ(text_at(0, 0, 4), "売上") << c.what;
    }
}

TEST_F(LoadStatements, DoubledQuotesInAQuotedFieldAreOneQuote) {
    const std::string path = write("quotes.csv", "\"a\"\"b\",\"\"\"\",\"say \"\"hi\"\", ok\",x\"\"y\n");
    const std::string statement = "A1.CSV=\"" + path + "\"";
    ASSERT_EQ(TOVA_put_values(book_.get(), statement.c_str()), 0) << test::utf8_of_sjis(book_->log.error_info);
    EXPECT_EQ(text_at(0, 0, 0), "a\"b");
    EXPECT_EQ(text_at(0, 0, 1), "\"");
    EXPECT_EQ(text_at(0, 0, 2), "say \"hi\", ok");
    // Fields, in order: a doubled quote inside quotes, a field that is only a quote, a comma kept
    // inside quotes, and quotes inside an unquoted field.
    EXPECT_EQ(text_at(0, 0, 3), "x\"\"y");  // quotes inside an unquoted field are data
}

TEST_F(LoadStatements, MissingFile) {
    std::string statement = "A1.CSV=\"" + dir_ + "/none.csv\"";
    EXPECT_EQ(TOVA_put_values(book_.get(), statement.c_str()), -101);
    // The first 10 bytes of the message hold its code.
    EXPECT_EQ(test::utf8_of_sjis(book_->log.error_info).substr(0, 10), "TOVA-00100");
}

}  // namespace
}  // namespace tova
