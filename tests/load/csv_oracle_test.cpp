// Data sources and statement files read as Python's csv module reads the same
// files, in every character set and with every line end. The files keep to
// what both rules agree on: quotes only around whole fields, never inside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "load/data_source.hpp"
#include "load_fixture.hpp"
#include "model/cell_ref.hpp"
#include "platform/encoding.hpp"
#include "support/readers.hpp"

namespace tova {
namespace {

using Record = std::vector<std::string>;

// UTF-8 texts that cells store as they are; JIS X 0208 and half-width kana only,
// so that every character set holds them ("表" and "ソ" end in a backslash byte in Shift-JIS).
const std::vector<Record> kRecords = {
    {"name", "city", "note"},
    {"山田 太郎", "東京", "表示,ソフト"},
    {"ｱｲｳ ｴｵ", "大阪", "two\nlines"},
    {"", "x", ""},
    {},
    {"tab\there", "a b", "末尾"},
    {"データ", "漢字\r\n改行", "lone\rcr"},
};
// These characters lie outside JIS X 0208 and half-width kana, so only cases whose file is UTF-8
// add this record.
const Record kUtf8Only = {"é", "😀", "汉字"};

struct Encoding {
    const char* name;      // the CHARSET word of statement files
    int file_charset;      // what the file is written in
    int book_charset;      // what the book works in
    bool byte_order_mark;
    const char* python;    // Python's codec
};

// Data files tell their character set themselves; statement files are read in
// the one their CHARSET names (a byte order mark wins).
constexpr Encoding kEncodings[] = {
    {"SJIS", enc::kShiftJis, enc::kShiftJis, false, "cp932"},
    {"SJIS", enc::kShiftJis, enc::kUtf8, false, "cp932"},
    {"EUC", enc::kEucJp, enc::kEucJp, false, "euc_jp"},
    {"UTF8", enc::kUtf8, enc::kUtf8, false, "utf-8"},
    {"UTF-8", enc::kUtf8, enc::kShiftJis, false, "utf-8"},
    {"SJIS", enc::kUtf8, enc::kUtf8, true, "utf-8-sig"},
};

constexpr const char* kLineEnds[] = {"\n", "\r\n", "\r"};

// Prints R with the field count for each row, then F with each field as UTF-8 hex, or - when
// empty. This way newlines, tabs and empty fields survive the whitespace-separated parsing below.
const char* kPythonReader =
    "import csv, sys\n"
    "path, codec, separator = sys.argv[1:4]\n"
    "with open(path, newline='', encoding=codec) as f:\n"
    "    for row in csv.reader(f, delimiter='\\t' if separator == 't' else ','):\n"
    "        print('R', len(row))\n"
    "        for field in row: print('F', field.encode('utf-8').hex() or '-')\n";

bool have_python() { return ::access("/usr/bin/python3", X_OK) == 0; }

// Undoes the hex encoding: - gives an empty field, and 4142 gives AB.
std::string from_hex(const std::string& hex) {
    std::string out;
    if (hex == "-") return out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

std::vector<Record> python_records(const std::string& path, const char* codec, char separator) {
    test::CommandResult result = test::run_command("/usr/bin/python3 -c " + test::shell_quote(kPythonReader) + " " +
                                                   test::shell_quote(path) + " " + codec + " " +
                                                   (separator == '\t' ? "t" : "c"));
    EXPECT_EQ(result.status, 0) << path;
    std::vector<Record> records;
    std::istringstream in(result.output);
    // An F line before any R line has no record to join and is dropped.
    for (std::string tag, value; in >> tag >> value;) {
        if (tag == "R") records.emplace_back();
        else if (!records.empty()) records.back().push_back(from_hex(value));
    }
    return records;
}

// Quotes a field only when it holds a quote, CR, LF or the separator. The records hold no quotes,
// so none need doubling.
std::string csv_field(const std::string& field, char separator) {
    return field.find_first_of(std::string("\"\r\n") + separator) == std::string::npos ? field : "\"" + field + "\"";
}

std::string data_file(const std::vector<Record>& records, char separator, const std::string& line_end) {
    std::string out;
    for (const Record& record : records) {
        // An empty record writes only the line end, which Python's csv reader returns as a row
        // with no fields.
        for (size_t i = 0; i < record.size(); ++i) out += (i ? std::string(1, separator) : "") + csv_field(record[i], separator);
        out += line_end;
    }
    return out;
}

// The same records as cell statements, one line each, every value quoted.
std::string statement_file(const std::vector<Record>& records, const std::string& line_end) {
    // Row r and column c name the cell, so index 1, 2 gives C2. Empty fields are skipped so their
    // cells stay empty. Values holding line ends are written raw inside their quotes.
    std::string out;
    for (size_t r = 0; r < records.size(); ++r) {
        for (size_t c = 0; c < records[r].size(); ++c) {
            if (records[r][c].empty()) continue;
            std::string name;
            model::format_cell_name(static_cast<int32_t>(r), static_cast<int32_t>(c), name);
            out += name + "=\"" + records[r][c] + "\" ";
        }
        out += line_end;
    }
    return out;
}

// The mark is prepended as raw UTF-8 bytes after conversion; only the utf-8-sig case sets it.
std::string encoded(const std::string& utf8, const Encoding& e) {
    return (e.byte_order_mark ? "\xEF\xBB\xBF" : "") + enc::conv_charset(enc::kUtf8, e.file_charset, utf8);
}

class CsvOracle : public test::LoadTest {
protected:
    // GTEST_SKIP returns from SetUp, so LoadTest::SetUp never runs without Python.
    void SetUp() override {
        if (!have_python()) GTEST_SKIP() << "no /usr/bin/python3";
        LoadTest::SetUp();
    }

    // The book's cells hold the records, nothing more.
    void expect_cells(XLS_BOOK& book, const std::vector<Record>& records, const std::string& what) {
        // Every field must match, the columns beyond a record up to 8 must be empty, and column 0
        // of the row after the last record must be empty. The widest record has 3 fields.
        for (size_t r = 0; r < records.size(); ++r) {
            for (size_t c = 0; c < records[r].size(); ++c)
                EXPECT_EQ(test::cell_text(book, static_cast<int>(r), static_cast<int>(c)), records[r][c])
                    << what << " row " << r << " column " << c;
            for (size_t c = records[r].size(); c < 8; ++c)
                EXPECT_EQ(test::cell_text(book, static_cast<int>(r), static_cast<int>(c)), "") << what << " row " << r;
        }
        EXPECT_EQ(test::cell_text(book, static_cast<int>(records.size()), 0), "") << what;
    }
};

// For every encoding, separator and line end, Python first reads the file, and it must give back
// the records exactly. Only then are the same bytes loaded into a book, so a mismatch at the
// ASSERT means the file was wrong, not the loader.
TEST_F(CsvOracle, DataSourcesReadAsPythonReadsThem) {
    for (const Encoding& e : kEncodings) {
        std::vector<Record> records = kRecords;
        // Data fields reach cells without passing through the book's character set, so even the
        // Shift-JIS book with a UTF-8 file keeps these characters.
        if (e.file_charset == enc::kUtf8) records.push_back(kUtf8Only);
        for (char separator : {',', '\t'}) {
            for (const char* line_end : kLineEnds) {
                const std::string what = std::string(e.python) + " book " + std::to_string(e.book_charset) + (separator == ',' ? " csv" : " tsv") +
                                         (line_end[0] == '\r' ? (line_end[1] ? " crlf" : " cr") : " lf");
                const std::string path = write_file("data", encoded(data_file(records, separator, line_end), e));
                const std::vector<Record> expected = python_records(path, e.python, separator);
                ASSERT_EQ(expected, records) << what << ": the oracle reads what was meant";

                test::BookPtr book = test::make_open_book(1, e.book_charset);
                load::DataSourceRequest request;
                request.path = path;
                request.separator = separator == ',' ? load::kComma : load::kTab;
                // EUC-JP is allowed as a guess only for the EUC-JP book, whose file is the one
                // written in EUC-JP.
                request.euc_jp_possible = e.book_charset == enc::kEucJp;
                ASSERT_EQ(load::tob_load_datasource(*book, 0, request, {}), 0) << what << ": " << test::message_of(*book);
                expect_cells(*book, expected, what);
                // The empty record still counts, so both values equal the number of records.
                EXPECT_EQ(test::sheet_of(*book).rows_in_use(), static_cast<int32_t>(expected.size())) << what;
                EXPECT_EQ(test::sheet_of(*book).last_loaded_row, static_cast<int32_t>(expected.size())) << what;
            }
        }
    }
}

TEST_F(CsvOracle, StatementFilesHoldTheSameRecords) {
    for (const Encoding& e : kEncodings) {
        std::vector<Record> records = kRecords;
        // Statements pass through the book's character set.
        if (e.file_charset == enc::kUtf8 && e.book_charset == enc::kUtf8) records.push_back(kUtf8Only);
        for (const char* line_end : kLineEnds) {
            const std::string what = std::string(e.python) + " book " + std::to_string(e.book_charset) + (line_end[0] == '\r' ? (line_end[1] ? " crlf" : " cr") : " lf");
            // The expected cells come from Python reading the comma data file of the same records,
            // so both tests share one oracle.
            const std::vector<Record> expected =
                python_records(write_file("data", encoded(data_file(records, ',', line_end), e)), e.python, ',');
            const std::string path = write_file("statements", encoded(statement_file(records, line_end), e));

            test::BookPtr book = test::make_open_book(1, e.book_charset);
            // In the utf-8-sig case CHARSET says SJIS, and the byte order mark overrides it.
            const std::string list = "FILE=\"" + path + "\" CHARSET=" + e.name;
            ASSERT_EQ(TOVA_read_file(book.get(), list.c_str()), 0) << what << ": " << test::message_of(*book);
            expect_cells(*book, expected, what);
        }
    }
}

}  // namespace
}  // namespace tova
