// Finding cells by their value text: where a search looks, what it reads next
// to the cell found, the steps through a merged header, the record's checks,
// buffer bounds, and books read from .xls files.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "book/retrieval_texts.hpp"
#include "book/work_area.hpp"
#include "kernel/messages.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"
#include "platform/encoding.hpp"
#include "support/test_support.hpp"
#include "support/xls_books.hpp"

namespace tova {
namespace {

using Texts = std::vector<std::string>;
// Local names for the two character sets the tests switch between.
constexpr int kUtf8 = enc::kUtf8;
constexpr int kShiftJis = enc::kShiftJis;

// Three sheets. Sheet1: a header merged over A1:C1, a row of integers, a row
// of kinds, a row with a gap at B4. Sheet2: "abc" again. Sheet3: "needle" in
// its last used row.
test::BookPtr book_to_search(int charset = kUtf8) {
    test::BookPtr book = test::make_open_book(3, charset);
    const std::string values = enc::conv_charset(
        kUtf8, charset,
        "A1=Header A1:C1.MERGE=TRUE A2=1 B2=2 C2=3 A3=abc B3=25% C3=2023/3/5 A4=日本語 C4=x "
        "Sheet2!A1=abc Sheet2!B1=second Sheet3!B1=x Sheet3!D7=needle");
    EXPECT_EQ(TOVA_put_values(book.get(), values.c_str()), 0) << test::utf8_of_sjis(book->log.error_info);
    return book;
}

// The record starts zeroed, so sheet, row, column and remaining are all 0, which starts a new
// search. strncpy leaves no terminator when a text fills its field, and one test relies on that.
XLS_SEARCH search_record(const char* sheet_name, const char* range, int mode, int direction, int count) {
    XLS_SEARCH record{};
    record.mode = mode;
    std::strncpy(record.sheet_name, sheet_name, sizeof record.sheet_name);
    std::strncpy(record.range, range, sizeof record.range);
    record.direction = direction;
    record.count = count;
    return record;
}

// Calls TOVA_search with `count` buffers of the retrieval size, first filled
// with garbage so that every text read back was written by the call.
class Search : public ::testing::Test {
protected:
    // Each buffer's last byte is a terminator, so an unwritten buffer reads back as a run of 'x'.
    // A negative count gives no buffers at all.
    int search(XLS_BOOK* book, XLS_SEARCH& record, const std::string& text) {
        buffers.assign(static_cast<size_t>(std::max(record.count, 0)), std::vector<char>(kRetrievalBufferBytes, 'x'));
        for (auto& buffer : buffers) buffer.back() = '\0';
        std::vector<char*> values;
        for (auto& buffer : buffers) values.push_back(buffer.data());
        return TOVA_search(book, &record, text.c_str(), values.data());
    }
    Texts texts() const {
        Texts all;
        for (const auto& buffer : buffers) all.emplace_back(buffer.data());
        return all;
    }
    std::vector<std::vector<char>> buffers;
};

struct SearchCase {
    const char* sheet_name;
    const char* range;
    int mode;
    const char* text;
    int direction;
    int count;
    int rc;
    // remaining counts the steps left through a merged header after the cell found.
    int sheet, row, column, remaining;  // the record after a found cell
    Texts values;
};

TEST_F(Search, FindsTheFirstEqualValueText) {
    // Mode 1 ignores case. Direction 0 reads along the row from the cell found and 1 reads down.
    // Texts must match whole ("head" finds nothing), and an empty text finds the gap at B4. A
    // reversed range such as C3:B2 is accepted. Finding the header down gives 2 steps, for the two
    // more merged columns. Sheet2 counts as sheet 1, zero-based.
    const SearchCase kCases[] = {
        {"", "", 0, "abc", 0, 3, 0, 0, 2, 0, 0, {"abc", "25.0%", "2023/3/5"}},
        {"", "", 1, "ABC", 1, 2, 0, 0, 2, 0, 0, {"abc", "日本語"}},
        {"", "", 0, "ABC", 0, 1, -801},
        {"", "", 1, "日本語", 0, 3, 0, 0, 3, 0, 0, {"日本語", "", "x"}},
        {"", "", 0, "25.0%", 1, 2, 0, 0, 2, 1, 0, {"25.0%", ""}},
        {"", "", 0, "2023/3/5", 0, 1, 0, 0, 2, 2, 0, {"2023/3/5"}},
        {"", "", 0, "3", 0, 2, 0, 0, 1, 2, 0, {"3", ""}},
        {"", "", 0, "needle", 0, 2, 0, 2, 6, 3, 0, {"needle", ""}},
        {"", "", 0, "second", 0, 0, 0, 1, 0, 1, 0, {}},
        {"Sheet2", "", 0, "abc", 0, 2, 0, 1, 0, 0, 0, {"abc", "second"}},
        {"Sheet3", "", 0, "abc", 0, 1, -801},
        {"", "B2:C3", 0, "abc", 0, 1, -801},
        {"", "C3:B2", 0, "2", 0, 2, 0, 0, 1, 1, 0, {"2", "3"}},
        {"", "A4:C9", 0, "", 0, 2, 0, 0, 3, 1, 0, {"", "x"}},
        {"", "", 0, "Header", 1, 3, 0, 0, 0, 0, 2, {"Header", "1", "abc"}},
        {"", "", 0, "Header", 0, 1, 0, 0, 0, 0, 0, {"Header"}},
        {"", "A2:C9", 0, "Header", 1, 1, -801},
        {"", "", 0, "head", 0, 1, -801},
    };
    test::BookPtr book = book_to_search();
    for (const SearchCase& c : kCases) {
        XLS_SEARCH record = search_record(c.sheet_name, c.range, c.mode, c.direction, c.count);
        const XLS_SEARCH before = record;
        const int rc = search(book.get(), record, c.text);
        EXPECT_EQ(rc, c.rc) << c.text << " in " << c.range;
        EXPECT_EQ(book->log.error_code, c.rc) << c.text;
        // A refused search must leave every byte of the record as it was.
        if (c.rc != 0) {
            EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << c.text;
            continue;
        }
        EXPECT_EQ(record.sheet, c.sheet) << c.text;
        EXPECT_EQ(record.row, c.row) << c.text;
        EXPECT_EQ(record.column, c.column) << c.text;
        EXPECT_EQ(record.remaining, c.remaining) << c.text;
        EXPECT_EQ(texts(), c.values) << c.text;
    }
}

struct RefusalCase {
    const char* sheet_name;
    const char* range;
    Msg message;
    const char* quoted;
};

// Sheet names match case-sensitively. A range needs two corners inside the sheet and may not name
// a sheet.
TEST_F(Search, NamedSheetAndRangeMustExist) {
    const RefusalCase kCases[] = {
        {"Sheet9", "", Msg::BadSheetName, "Sheet9"},
        {"sheet1", "", Msg::BadSheetName, "sheet1"},
        {"", "A1", Msg::BadRange, "A1"},
        {"", "A0:B2", Msg::BadRange, "A0:B2"},
        {"", "A1:XFE2", Msg::BadRange, "A1:XFE2"},
        {"", "Sheet1!A1:B2", Msg::BadRange, "Sheet1!A1:B2"},
    };
    test::BookPtr book = book_to_search();
    for (const RefusalCase& c : kCases) {
        XLS_SEARCH record = search_record(c.sheet_name, c.range, 0, 0, 1);
        EXPECT_EQ(search(book.get(), record, "abc"), -3) << c.quoted;
        EXPECT_EQ(book->log.error_info, format_message(c.message, {std::string_view(c.quoted)})) << c.quoted;
    }
}

// Without a range, the book's row and column limits bound the search, whatever they hold.
TEST_F(Search, WholeSheetStopsAtTheBooksLimits) {
    test::BookPtr book = book_to_search();
    struct Limits {
        int32_t rows, columns;
        int rc;
    };
    // 25.0% sits at row 3, column B. A row limit of 3 reaches it, 2 does not, and a column limit
    // of 1 stops before B. INT_MIN limits find nothing, and INT_MAX limits search the whole sheet.
    for (const Limits& l : {Limits{3, 16384, 0}, Limits{2, 16384, -801}, Limits{1048576, 1, -801},
                            Limits{INT_MIN, INT_MIN, -801}, Limits{INT_MAX, INT_MAX, 0}}) {
        book->max_rows = l.rows;
        book->max_columns = l.columns;
        XLS_SEARCH record = search_record("", "", 0, 0, 1);
        EXPECT_EQ(search(book.get(), record, "25.0%"), l.rc) << l.rows << " " << l.columns;
    }
}

// The record's texts need not end inside their fields; nothing beyond them is read.
TEST_F(Search, RecordTextsFillingTheirFieldsAreReadWithinThem) {
    test::BookPtr book = book_to_search();
    XLS_SEARCH record = search_record("", "", 0, 0, 1);
    // The field is filled with no terminator, and the message quotes exactly the field's bytes.
    std::memset(record.sheet_name, 'S', sizeof record.sheet_name);
    EXPECT_EQ(search(book.get(), record, "abc"), -3);
    EXPECT_EQ(book->log.error_info,
              format_message(Msg::BadSheetName, {std::string_view(std::string(sizeof record.sheet_name, 'S'))}));
    record = search_record("", "", 0, 0, 1);
    std::memset(record.range, 'A', sizeof record.range);
    EXPECT_EQ(search(book.get(), record, "abc"), -3);
    EXPECT_EQ(book->log.error_info,
              format_message(Msg::BadRange, {std::string_view(std::string(sizeof record.range, 'A'))}));
}

// A header merged over three columns: reading down, each step reads the next column.
TEST_F(Search, StepsThroughTheColumnsOfAMergedHeader) {
    test::BookPtr book = test::make_open_book(1, kUtf8);
    ASSERT_EQ(TOVA_put_values(book.get(),
                              "A1=H A1:C1.MERGE=TRUE C1.FONT.SIZE=14 A2=a1 A3=a2 A4=a3 A5=a4 "
                              "B2=b1 B3=b2 B4=b3 B5=b4 C2=c1 C3=c2 C4=c3 C5=c4"),
              0)
        << test::utf8_of_sjis(book->log.error_info);
    XLS_SEARCH record = search_record("", "", 0, 1, 5);
    // The first call finds the header and reads down column A, leaving 2 steps. While steps
    // remain, each call reads the next column from the header's row, with the search text ignored
    // and an empty first text. Once none remain, "a3" starts a new search.
    ASSERT_EQ(search(book.get(), record, "H"), 0);
    EXPECT_EQ(texts(), (Texts{"H", "a1", "a2", "a3", "a4"}));
    EXPECT_EQ(record.remaining, 2);
    ASSERT_EQ(search(book.get(), record, "H"), 0);
    EXPECT_EQ(texts(), (Texts{"", "b1", "b2", "b3", "b4"}));
    EXPECT_EQ(record.remaining, 1);
    EXPECT_EQ(record.column, 1);
    ASSERT_EQ(search(book.get(), record, "ignored"), 0);
    EXPECT_EQ(texts(), (Texts{"", "c1", "c2", "c3", "c4"}));
    EXPECT_EQ(record.remaining, 0);
    EXPECT_EQ(record.column, 2);
    ASSERT_EQ(search(book.get(), record, "a3"), 0);
    EXPECT_EQ(texts(), (Texts{"a3", "a4", "", "", ""}));
    EXPECT_EQ(record.row, 3);
    EXPECT_EQ(record.column, 0);
}

// Reading along, each step reads the next row of a header merged down.
TEST_F(Search, StepsThroughTheRowsOfAHeaderMergedDown) {
    test::BookPtr book = test::make_open_book(1, kUtf8);
    ASSERT_EQ(TOVA_put_values(book.get(), "A1=H A1:A2.MERGE=TRUE B1=x B2=y C2=z"), 0);
    XLS_SEARCH record = search_record("", "", 0, 0, 3);
    // Reading along, the second call reads the header's second row from column A, where the merged
    // cell gives an empty text.
    ASSERT_EQ(search(book.get(), record, "H"), 0);
    EXPECT_EQ(record.remaining, 1);
    ASSERT_EQ(search(book.get(), record, "H"), 0);
    EXPECT_EQ(texts(), (Texts{"", "y", "z"}));
    EXPECT_EQ(record.row, 1);
    EXPECT_EQ(record.remaining, 0);
}

struct StepCase {
    int sheet, row, column, direction;
    int rc;
};

// A next step takes its position from the caller's record: one outside the
// book is refused, with the record kept as it was.
TEST_F(Search, NextStepChecksTheRecordsPosition) {
    // With remaining set, the call is a next step from the given position. Row kLastRow is refused
    // when reading along, where each step moves to the next row, and accepted when reading down. A
    // step that succeeds uses up one of the remaining steps, so 3 becomes 2.
    const StepCase kCases[] = {
        {1, 0, 0, 1, -901},
        {-1, 0, 0, 1, -901},
        {INT_MAX, 0, 0, 0, -901},
        {0, model::kLastRow, 0, 0, -902},
        {0, INT_MAX, 0, 0, -902},
        {0, -5, 0, 1, -902},
        {0, 0, model::kLastColumn, 1, -903},
        {0, 0, INT_MAX, 1, -903},
        {0, 0, -5, 0, -903},
        {0, model::kLastRow, 0, 1, 0},
    };
    test::BookPtr book = test::make_open_book(1, kUtf8);
    ASSERT_EQ(TOVA_put_values(book.get(), "A1=a"), 0);
    for (const StepCase& c : kCases) {
        XLS_SEARCH record = search_record("", "", 0, c.direction, 2);
        record.remaining = 3;
        record.sheet = c.sheet;
        record.row = c.row;
        record.column = c.column;
        const XLS_SEARCH before = record;
        EXPECT_EQ(search(book.get(), record, "a"), c.rc) << c.sheet << " " << c.row << " " << c.column;
        if (c.rc != 0) EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << c.sheet << " " << c.row;
        else EXPECT_EQ(record.remaining, 2);
    }
}

TEST_F(Search, BookWithoutSheetsIsRefused) {
    test::BookPtr book = test::make_open_book(0, kUtf8);
    XLS_SEARCH record = search_record("", "", 0, 0, 1);
    // A new search in a book with no sheets gives -3 and NoSheet. A next step gives -901 and keeps
    // remaining.
    EXPECT_EQ(search(book.get(), record, "a"), -3);
    EXPECT_EQ(book->log.error_info, message_text(Msg::NoSheet));
    record.remaining = 1;
    EXPECT_EQ(search(book.get(), record, "a"), -901);
    EXPECT_EQ(record.remaining, 1);
}

TEST_F(Search, MissingArgumentsAreRefused) {
    test::BookPtr book = book_to_search();
    XLS_SEARCH record = search_record("", "", 0, 0, 1);
    char buffer[kRetrievalBufferBytes];
    char* values[] = {buffer};
    // A null record, search text or buffer array is refused with -3.
    EXPECT_EQ(TOVA_search(book.get(), nullptr, "abc", values), -3);
    EXPECT_EQ(TOVA_search(book.get(), &record, nullptr, values), -3);
    EXPECT_EQ(TOVA_search(book.get(), &record, "abc", nullptr), -3);
    record.count = 0;
    // With a count of zero, null buffers are accepted and the search still moves the record to
    // abc's row.
    EXPECT_EQ(TOVA_search(book.get(), &record, "abc", nullptr), 0);
    EXPECT_EQ(record.row, 2);
    test::BookPtr closed = test::make_zeroed_book();
    EXPECT_EQ(TOVA_search(closed.get(), &record, "abc", values), -3);
}

// Texts compare as UTF-8: a Shift-JIS trail byte that looks like an ASCII letter
// is never folded, so ヂ (83 61) does not find ア (83 41) ignoring case.
TEST_F(Search, ShiftJisBookComparesWholeCharacters) {
    test::BookPtr book = test::make_open_book(1, kShiftJis);
    ASSERT_EQ(TOVA_put_values(book.get(), enc::conv_charset(kUtf8, kShiftJis, "A1=ア B1=日本語").c_str()), 0);
    ASSERT_EQ(TOVA_open_sheet(book.get(), enc::conv_charset(kUtf8, kShiftJis, "SHEET_NAME=売上").c_str()), 0);
    ASSERT_EQ(TOVA_put_values(book.get(), enc::conv_charset(kUtf8, kShiftJis, "C3=ア").c_str()), 0);
    // Mode 1 ignores case, yet ヂ still does not match ア.
    XLS_SEARCH record = search_record("", "", 1, 0, 2);
    EXPECT_EQ(search(book.get(), record, enc::conv_charset(kUtf8, kShiftJis, "ヂ")), -801);
    EXPECT_EQ(test::utf8_of_sjis(book->log.error_info), "TOVA-02340 検索文字列(\"ヂ\")が見つかりません。");
    ASSERT_EQ(search(book.get(), record, enc::conv_charset(kUtf8, kShiftJis, "ア")), 0);
    EXPECT_EQ(texts(), (Texts{enc::conv_charset(kUtf8, kShiftJis, "ア"), enc::conv_charset(kUtf8, kShiftJis, "日本語")}));
    // The sheet name is given in the book's character set, and the match is then found on the
    // second sheet, at C3.
    record = search_record(enc::conv_charset(kUtf8, kShiftJis, "売上").c_str(), "", 0, 0, 1);
    ASSERT_EQ(search(book.get(), record, enc::conv_charset(kUtf8, kShiftJis, "ア")), 0);
    EXPECT_EQ(record.sheet, 1);
    EXPECT_EQ(record.row, 2);
    EXPECT_EQ(record.column, 2);
}

// With the unload option, numbers and dates are found as their own formats write them.
TEST_F(Search, UnloadOptionComparesNumbersAsFormatted) {
    test::BookPtr book = test::make_open_book(1, kUtf8);
    ASSERT_EQ(TOVA_put_values(book.get(), "A1=1234567 A1.FORMAT=カンマ B1=next"), 0);
    XLS_SEARCH record = search_record("", "", 0, 0, 2);
    // Until the unload option is on, the formatted text is not found.
    EXPECT_EQ(search(book.get(), record, "1,234,567"), -801);
    book->flags[XLS_FLAG_UNLOAD] = XLS_ON;
    ASSERT_EQ(search(book.get(), record, "1,234,567"), 0);
    EXPECT_EQ(texts(), (Texts{"1,234,567", "next"}));
}

// A text longer than a buffer comes back cut on a character boundary, in each character set.
TEST_F(Search, LongTextsAreCutToTheBufferOnACharacterBoundary) {
    std::string text = "a";
    while (text.size() < 2 * kRetrievalBufferBytes) text += "あ";  // past the buffer in Shift-JIS too
    for (int charset : {kUtf8, kShiftJis}) {
        test::BookPtr book = test::make_open_book(1, charset);
        ASSERT_EQ(TOVA_put_values(book.get(), "A1=key"), 0);
        model::Value value;
        value.kind = model::kLiteralText;
        value.text = text;
        ASSERT_EQ(model::store_value(*model::ensure_cell(work_area(*book)->book.sheets[0], 0, 1), value), 0);
        XLS_SEARCH record = search_record("", "", 0, 0, 2);
        ASSERT_EQ(search(book.get(), record, "key"), 0);
        const std::string got = texts()[1];
        const std::string whole = enc::conv_charset(kUtf8, charset, text);
        const size_t width = charset == kUtf8 ? 3 : 2;
        // The same cut as in retrieval, with 3 bytes per あ in UTF-8 and 2 in Shift-JIS.
        const size_t kept = 1 + (kRetrievalBufferBytes - 2) / width * width;
        EXPECT_EQ(got.size(), kept) << charset;
        EXPECT_TRUE(got == whole.substr(0, kept)) << charset;
    }
}

// A book read from an .xls file: its sheets, shared strings and numbers.
TEST_F(Search, BookReadFromAnXlsFile) {
    using test::StreamBuilder;
    test::XlsBookFixture f("search_xls");
    StreamBuilder cells;
    // label_sst takes a row, a column and a shared-string index. Data gets 名前 at A1 and 2.5 at B1,
    // and More gets 合計 at A1, 名前 at C2 and 42 at D2.
    cells.bof(0x10).label_sst(0, 0, 0).number(0, 1, 2.5).eof();
    cells.bof(0x10).label_sst(0, 0, 1).label_sst(1, 2, 0).number(1, 3, 42).eof();
    // The workbook part holds both shared strings and both sheet names, and the two sheets' cells
    // follow it.
    test::Bytes stream = StreamBuilder{}.bof(0x05).xf(0).sst({{"名前"}, {"合計"}}).sheet("Data").sheet("More").eof().bytes();
    stream.insert(stream.end(), cells.bytes().begin(), cells.bytes().end());
    ASSERT_EQ(f.open(test::xls_file(stream)), 0) << f.message();
    ASSERT_EQ(f.sheets(), 2);
    XLS_SEARCH record = search_record("More", "", 0, 0, 2);
    ASSERT_EQ(search(f.book.get(), record, "名前"), 0) << f.message();
    EXPECT_EQ(record.sheet, 1);
    EXPECT_EQ(record.row, 1);
    EXPECT_EQ(record.column, 2);
    EXPECT_EQ(texts(), (Texts{"名前", "42"}));
    // Without a sheet name Data, the first sheet, is searched first, so its A1 is found before
    // More's C2.
    record = search_record("", "", 0, 0, 2);
    ASSERT_EQ(search(f.book.get(), record, "名前"), 0);
    EXPECT_EQ(texts(), (Texts{"名前", "2.5"}));
    EXPECT_EQ(record.sheet, 0);
    record = search_record("", "A1:D1", 0, 1, 2);
    // 42 is at D2, below the one-row range A1:D1, so it is not found.
    EXPECT_EQ(search(f.book.get(), record, "42"), -801);
    record = search_record("", "", 0, 1, 2);
    // 合計 exists only at More's A1, and reading down gives an empty text for A2.
    ASSERT_EQ(search(f.book.get(), record, "合計"), 0);
    EXPECT_EQ(record.sheet, 1);
    EXPECT_EQ(texts(), (Texts{"合計", ""}));
}

}  // namespace
}  // namespace tova
