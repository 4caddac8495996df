/*
 * Drives the .xls reader end to end through the public book API. StreamBuilder assembles BIFF
 * record streams: a globals part with formats, cell formats, shared strings and the sheet list,
 * followed by one substream per sheet. test::xls_file wraps the joined stream in a compound
 * document, and XlsBookFixture writes it as book.xls, opens it and exposes cells, texts, sheet
 * names and messages. The tests cover number classification by cell format, 1904 dates,
 * multi-value records, label and shared-string texts, chart substreams, and formula string results
 * with their continuations. They also cover failure codes and messages, log lines, saving, a raw
 * stream file and the unload of defined names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "book/work_area.hpp"
#include "model/serial_date.hpp"
#include "platform/encoding.hpp"
#include "reader/readers.hpp"
#include "support/xls_books.hpp"

namespace tova {
namespace {

using test::Bytes;
using test::RecordBytes;
using test::StreamBuilder;

// Globals whose cell formats are, by index: 0 General, 1 date (id 14),
// 2 text (id 49), 3 percent (id 9), 4 time (id 21), 5 custom date, 6 custom
// number, 7 date and time (id 22), 8 a custom date-time of an id older books leave undefined.
Bytes formatted_globals(const std::vector<std::string>& sheets, bool date_1904 = false) {
    // Records handed to globals() as extra content. The one added only when date_1904 is set
    // carries the value 1 that moves the book to the 1904 date system.
    StreamBuilder extra;
    if (date_1904) extra.add(0x0022, RecordBytes{}.u16(1).data);
    // Custom formats take ids from 164 up. 178 is a date-time id that older books leave undefined,
    // so the reader can learn its meaning only from the format text.
    extra.format(164, "yyyy\"年\"m\"月\"d\"日\"").format(165, "0.00;[Red]-0.00");
    extra.format(178, "m/d/yy\\ h:mm");
    // The order of these calls fills cell format indexes 1 to 8, which the number() calls pass as
    // their last argument; index 0 is General.
    extra.xf(14).xf(49).xf(9).xf(21).xf(164).xf(165).xf(22).xf(178);
    return StreamBuilder{}.globals(sheets, extra.bytes()).bytes();
}

// Sheet substreams follow the globals in sheet-list order. A substream beyond the list fails, as
// the last failure case shows.
Bytes stream_of(const Bytes& globals, const StreamBuilder& sheets) {
    Bytes stream = globals;
    stream.insert(stream.end(), sheets.bytes().begin(), sheets.bytes().end());
    return stream;
}

// A row of column A in sheet 0, the kind the cell must get, and the text the book shows for it.
struct ValueCase {
    int row;
    int kind;
    const char* text;
};

TEST(XlsOpen, NumbersKeepTheirValueAndKind) {
    test::XlsBookFixture f("xls_numbers");
    StreamBuilder s;
    // In RK values the low two bits are flags: 2 marks a 30-bit integer and 1 a division by 100.
    // So (123 << 2) | 3 reads 1.23 and (-5 << 2) | 2 reads -5, as the cases expect.
    s.bof(0x10)
        .number(0, 0, 2.5)
        .number(1, 0, 3.0)
        .number(2, 0, 0.1)
        .number(3, 0, 0.1234567)
        .rk(4, 0, (static_cast<uint32_t>(-5) << 2) | 2)
        .rk(5, 0, (123u << 2) | 3)
        .number(6, 0, 45000, 1)
        .number(7, 0, 45000, 2)
        .number(8, 0, 0.125, 3)
        .number(9, 0, 7.5, 99)  // a cell format the stream does not have
        .number(10, 0, 1e20)
        .number(11, 0, std::nan(""))
        .number(12, 0, -std::numeric_limits<double>::infinity())
        .number(13, 0, 1152921504606846976.0)
        .number(14, 0, 45000.5, 5)
        .number(15, 0, 0.5, 4)
        .number(16, 0, 12.25, 6)
        .number(17, 0, 0.25, 7)
        .number(18, 0, 45000.75, 8)
        .eof();
    ASSERT_EQ(f.open(test::xls_file(stream_of(formatted_globals({"Data"}), s))), 0) << f.message();
    // Kind follows the cell format. A date format gives kDate and its text drops the fraction
    // (45000.5 shows 45000); a time format gives kTimeSeconds; a date-time format gives kDateTime
    // even below day 1. Text, custom number and unknown formats keep the number's own kind. NaN
    // and infinities become #NUM!, and 2^60 stays kDecimal.
    const ValueCase kCases[] = {
        {0, model::kDecimal, "2.5"},
        {1, model::kInteger, "3"},
        {2, model::kDecimal, "0.1"},
        {3, model::kDecimal, "0.1234567"},
        {4, model::kInteger, "-5"},
        {5, model::kDecimal, "1.23"},
        {6, model::kDate, "45000"},
        {7, model::kInteger, "45000"},  // "@" is text: the number stays a number
        {8, model::kPercent, "0.125"},
        {9, model::kDecimal, "7.5"},
        {10, model::kDecimal, "1e+20"},
        {11, model::kLiteralText, "#NUM!"},
        {12, model::kLiteralText, "#NUM!"},
        {13, model::kDecimal, "1152921504606846976"},  // 2^60, beyond the exact integers
        {14, model::kDate, "45000"},
        {15, model::kTimeSeconds, "0.5"},
        {16, model::kDecimal, "12.25"},      // a number format whose [Red] is no date
        {17, model::kDateTime, "0.25"},  // before the first day: the time alone
        {18, model::kDateTime, "45000.75"},
    };
    for (const ValueCase& c : kCases) {
        const model::Cell* cell = f.cell(0, c.row, 0);
        ASSERT_NE(cell, nullptr) << c.row;
        EXPECT_EQ(cell->kind, c.kind) << c.row;
        EXPECT_EQ(f.text(0, c.row, 0), c.text) << c.row;
    }
    // The value keeps the stored serial, and style holds the format index plus one, or 0 where the
    // index is missing from the stream, as format 99 in row 9 shows.
    EXPECT_EQ(f.cell(0, 6, 0)->value.number, 45000);
    EXPECT_EQ(f.cell(0, 6, 0)->style, 2) << "cells keep their cell format, one-based";
    EXPECT_EQ(f.cell(0, 9, 0)->style, 0);
    EXPECT_EQ(f.sheet_name(0), "Data");
    EXPECT_EQ(std::string(f.book->file_name), f.dir + "/book.xls");
}

TEST(XlsOpen, DatesOfThe1904SystemMoveToThe1900System) {
    test::XlsBookFixture f("xls_1904");
    StreamBuilder s;
    s.bof(0x10).number(0, 0, 0, 1).number(1, 0, 43586, 1).eof();
    ASSERT_EQ(f.open(test::xls_file(stream_of(formatted_globals({"Data"}, true), s))), 0) << f.message();
    double serial = 0;
    // Expected serials come from tob_date_to_serial, so the test checks that stored 1904 numbers
    // are shifted into that function's 1900 count rather than into fixed constants.
    model::tob_date_to_serial({1904, 1, 1, 0, 0, 0}, serial);
    EXPECT_EQ(f.cell(0, 0, 0)->value.number, serial);
    model::tob_date_to_serial({2023, 5, 2, 0, 0, 0}, serial);
    EXPECT_EQ(f.cell(0, 1, 0)->value.number, serial);
}

TEST(XlsOpen, MulRkFillsItsColumns) {
    test::XlsBookFixture f("xls_mulrk");
    StreamBuilder s;
    // Payload: row 3, first column 2, then three pairs of cell format index and RK value, then
    // last column 4. The third RK has no flag bits and is the high 32 bits of the double 1.0, so
    // columns 2, 3 and 4 read 1, 2 and 1.
    s.bof(0x10)
        .add(0x00BD, RecordBytes{}
                         .u16(3)
                         .u16(2)
                         .u16(0)
                         .u32((1u << 2) | 2)
                         .u16(0)
                         .u32((2u << 2) | 2)
                         .u16(0)
                         .u32(0x3FF00000)
                         .u16(4)
                         .data)
        .eof();
    ASSERT_EQ(f.open(test::xls_file(stream_of(formatted_globals({"Data"}), s))), 0) << f.message();
    EXPECT_EQ(f.text(0, 3, 2), "1");
    EXPECT_EQ(f.text(0, 3, 3), "2");
    EXPECT_EQ(f.text(0, 3, 4), "1");
}

TEST(XlsOpen, TextsOfLabelsAndSharedStrings) {
    test::XlsBookFixture f("xls_texts");
    std::vector<StreamBuilder::SstText> texts;
    // 3000 shared strings, so both index 0 and the last index, 2999, are looked up; each string
    // mixes multibyte and accented text.
    for (int i = 0; i < 3000; ++i) texts.push_back({"文字列" + std::to_string(i) + " é"});
    StreamBuilder s;
    s.bof(0x10).label(0, 0, "café").label(0, 1, "日本語").label_sst(1, 0, 0).label_sst(1, 1, 2999).eof();
    // These globals are built by hand, with only a General cell format, the shared string table
    // and one sheet with a non-ASCII name.
    Bytes globals = StreamBuilder{}.bof(0x05).xf(0).sst(texts).sheet("文字").eof().bytes();
    ASSERT_EQ(f.open(test::xls_file(stream_of(globals, s))), 0) << f.message();
    EXPECT_EQ(f.text(0, 0, 0), "café");
    EXPECT_EQ(f.text(0, 0, 1), "日本語");
    EXPECT_EQ(f.text(0, 1, 0), "文字列0 é");
    EXPECT_EQ(f.text(0, 1, 1), "文字列2999 é");
    EXPECT_EQ(f.sheet_name(0), "文字");
}

// A chart sheet has a substream of its own; a chart inside a worksheet nests in the worksheet's.
TEST(XlsOpen, SheetsAfterAChartSheetGetTheirOwnCells) {
    test::XlsBookFixture f("xls_chart");
    // Sheet list: First, then a sheet of kind 2 named Chart, then Second. Each one takes the next
    // substream in order.
    Bytes globals = StreamBuilder{}.bof(0x05).xf(0).sheet("First").sheet("Chart", 2).sheet("Second").eof().bytes();
    StreamBuilder s;
    // The first worksheet holds a nested chart substream with a number at row 5, column 5, and
    // continues after it. The inner eof must not end the sheet, and the nested cell must not land
    // in it.
    s.bof(0x10).number(0, 0, 1).bof(0x20).number(5, 5, 99).eof().number(1, 0, 2).eof();
    // The chart sheet's own empty substream fills slot 1, so the next substream's cells go to
    // sheet index 2.
    s.bof(0x20).eof();
    s.bof(0x10).number(0, 0, 3).eof();
    ASSERT_EQ(f.open(test::xls_file(stream_of(globals, s))), 0) << f.message();
    ASSERT_EQ(f.sheets(), 3);
    EXPECT_EQ(f.text(0, 0, 0), "1");
    EXPECT_EQ(f.text(0, 1, 0), "2");
    EXPECT_EQ(f.cell(0, 5, 5), nullptr) << "the embedded chart's record stays out of the sheet";
    EXPECT_EQ(f.cell(1, 0, 0), nullptr);
    EXPECT_EQ(f.text(2, 0, 0), "3");
    EXPECT_EQ(f.sheet_name(1), "Chart");
}

TEST(XlsOpen, StringResultsGoOnlyToTheFormulaAwaitingThem) {
    test::XlsBookFixture f("xls_string");
    StreamBuilder s;
    // A string result with no formula waiting is dropped. The formula at A1 waits past the record
    // in between and takes abc. Results after a label, or after a formula with a numeric result,
    // are ignored, so B1 and C1 keep their own values.
    s.bof(0x10)
        .string_result("stray")
        .formula_string(0, 0)
        .add(0x04BC, Bytes(8, 0))
        .string_result("abc")  // a shared formula record between
        .label(0, 1, "label")
        .string_result("not for a label")
        .formula_number(0, 2, 1.99)
        .string_result("not for a number")
        .eof();
    ASSERT_EQ(f.open(test::xls_file(stream_of(formatted_globals({"Data"}), s))), 0) << f.message();
    EXPECT_EQ(f.text(0, 0, 0), "abc");
    EXPECT_EQ(f.text(0, 0, 1), "label");
    EXPECT_EQ(f.text(0, 0, 2), "1.99");
}

// A result longer than one record continues in CONTINUE records, switching to 16-bit characters there.
TEST(XlsOpen, LongStringResultsContinue) {
    test::XlsBookFixture f("xls_long_string");
    const std::string head(8000, 'a');
    // The count 8002 covers the whole result, but flag 0 (8-bit characters) is followed by only
    // the first 8000 characters. The next record carries the other two after flag 1, as 16-bit
    // units.
    Bytes first = RecordBytes{}.u16(8002).u8(0).bytes(head).data;
    Bytes rest = RecordBytes{}.u8(1).u16(0x6F22).u16(0x5B57).data;  // 漢字
    StreamBuilder s;
    // The number after the continued result must still arrive in A2, so parsing resumes after the
    // continuation.
    s.bof(0x10).formula_string(0, 0).add(0x0207, first).add(0x003C, rest).number(1, 0, 5).eof();
    ASSERT_EQ(f.open(test::xls_file(stream_of(formatted_globals({"Data"}), s))), 0) << f.message();
    EXPECT_EQ(f.text(0, 0, 0), head + "漢字");
    EXPECT_EQ(f.text(0, 1, 0), "5");
}

// Bytes of a whole file, the expected return code, and the exact message, in which %s stands for
// the book's path.
struct FailureCase {
    const char* what;
    Bytes file;
    int code;
    const char* message;
};

Bytes one_sheet(const StreamBuilder& cells) { return test::xls_file(stream_of(formatted_globals({"Data"}), cells)); }

// Takes the file by value, so valid stays intact for the other cases.
Bytes with_header_byte(Bytes file, size_t at, uint8_t value) {
    file[at] = value;
    return file;
}

std::vector<FailureCase> failure_cases() {
    const Bytes valid = one_sheet(StreamBuilder{}.bof(0x10).number(0, 0, 1).eof());
    test::CompoundLayout layout;
    layout.streams.push_back({"Workbook", stream_of(formatted_globals({"Data"}), StreamBuilder{}.bof(0x10).eof())});
    test::BuiltCompound built = test::build_compound(layout);
    Bytes cycle = built.file;
    // The directory chain is linked to itself in a book that would otherwise read.
    test::set_fat_entry(cycle, built.directory_start, built.directory_start);
    // Globals cut 5 bytes short, so the last record is incomplete and the stream has no end
    // record.
    Bytes cut_stream = StreamBuilder{}.bof(0x05).xf(0).bytes();
    cut_stream.resize(cut_stream.size() - 5);
    // Codes: -910 for the encrypted book, -4 for what the reader cannot handle, and -1 for read
    // errors in either the compound layer or a record. In the MULRK case the values start at
    // column 254 and the last column field is 256. The shared string and sheet messages give the
    // size exceeded: 0 strings, 1 sheet.
    return {
        {"an encrypted workbook", test::xls_file(StreamBuilder{}.bof(0x05).add(0x002F, Bytes(54, 0)).eof().bytes()),
         -910, "TOVA-03110 Excelファイル読み込みエラー(\"2003形式\")。"},
        {"a BIFF5 stream", test::xls_file(RecordBytes{}.u16(0x0809).u16(8).u16(0x0500).u16(5).u32(0).data), -4,
         "TOVA-00900 サポート外のファイルです(\"%s\")。"},
        {"4096-byte sectors", with_header_byte(valid, 30, 12), -4, "TOVA-00900 サポート外のファイルです(\"%s\")。"},
        {"a corrupt header", with_header_byte(valid, 28, 0), -4, "TOVA-00900 サポート外のファイルです(\"%s\")。"},
        {"a truncated file", Bytes(valid.begin(), valid.end() - 1000), -1,
         "TOVA-03110 Excelファイル読み込みエラー(\"2003形式\")。"},
        {"a chain that loops", cycle, -1, "TOVA-03110 Excelファイル読み込みエラー(\"2003形式\")。"},
        {"a short NUMBER", one_sheet(StreamBuilder{}.bof(0x10).add(0x0203, Bytes(13, 0)).eof()), -1,
         "TOVA-03110 Excelファイル読み込みエラー(\"2003形式\")。"},
        {"a short LABELSST", one_sheet(StreamBuilder{}.bof(0x10).add(0x00FD, Bytes(9, 0)).eof()), -1,
         "TOVA-03110 Excelファイル読み込みエラー(\"2003形式\")。"},
        {"a stream cut inside a record", test::xls_file(cut_stream), -1,
         "TOVA-03110 Excelファイル読み込みエラー(\"2003形式\")。"},
        {"a MULRK past column 256",
         one_sheet(
             StreamBuilder{}
                 .bof(0x10)
                 .add(0x00BD, RecordBytes{}.u16(0).u16(254).u16(0).u32(2).u16(0).u32(2).u16(0).u32(2).u16(256).data)
                 .eof()),
         -1, "TOVA-03600 内部処理エラー(\"BIFF_MULRK row/column overflow\")。"},
        {"a shared string index beyond the table", one_sheet(StreamBuilder{}.bof(0x10).label_sst(0, 0, 5).eof()), -1,
         "TOVA-03009 バッファサイズ(\"0\")オーバー(\"BIFF_LABELSST sst\")。"},
        {"cells of a sheet the list does not have",
         test::xls_file(
             stream_of(formatted_globals({"Data"}), StreamBuilder{}.bof(0x10).eof().bof(0x10).number(0, 0, 1).eof())),
         -1, "TOVA-03009 バッファサイズ(\"1\")オーバー(\"BIFF_NUMBER sheet\")。"},
    };
}

TEST(XlsOpen, FailuresGiveCleanCodesAndMessages) {
    // Each case uses a fresh fixture. The return code, the code kept in the book, the message with
    // %s filled by the fixture's path, and a released handle are all checked.
    for (const FailureCase& c : failure_cases()) {
        test::XlsBookFixture f("xls_failures");
        EXPECT_EQ(f.open(c.file), c.code) << c.what;
        EXPECT_EQ(TOVA_error_code(f.book.get()), c.code) << c.what;
        std::string expected = c.message;
        if (size_t hole = expected.find("%s"); hole != std::string::npos)
            expected.replace(hole, 2, f.dir + "/book.xls");
        EXPECT_EQ(f.message(), expected) << c.what;
        EXPECT_EQ(f.book->handle, nullptr) << c.what << ": the book is released";
    }
}

TEST(XlsOpen, ReadFailuresLeaveDiagnosticLogLines) {
    struct Case {
        const char* what;
        size_t offset;  // a header byte to spoil, or 0 for none
        uint8_t value;
        bool missing;
        const char* line;
    };
    // Each header failure and the missing file must leave exactly one log line, read back from
    // Shift JIS as UTF-8. Offset 0 means no spoiled byte, so the signature cannot be spoiled here.
    const Case kCases[] = {
        {"byte order", 28, 0, false,
         "PEL-04000: 内部処理バッファ(\"Invalid Byte Order\")がオーバーフローしました。処理を中断します。"},
        {"sector size", 30, 12, false,
         "PEL-04000: 内部処理バッファ(\"Invalid Sector Size\")がオーバーフローしました。処理を中断します。"},
        {"short-sector size", 32, 7, false,
         "PEL-04000: 内部処理バッファ(\"Invalid Short-sector Size\")がオーバーフローしました。処理を中断します。"},
        {"a missing file", 0, 0, true, "PEL-03000: Officeファイルオープンエラー(\"%s\")。処理を中断します。"},
    };
    for (const Case& c : kCases) {
        test::XlsBookFixture f("xls_log");
        // Reads with tob_read_excel2003 directly on a book from make_open_book, so that the log in
        // its work area can be inspected. The fixture only supplies the directory and writes the
        // file.
        test::BookPtr book = test::make_open_book();
        Bytes file = one_sheet(StreamBuilder{}.bof(0x10).eof());
        if (c.offset != 0) file[c.offset] = c.value;
        // The missing case points at a path that is never written.
        const std::string path = c.missing ? f.dir + "/missing.xls" : f.write("book.xls", file);
        EXPECT_NE(reader::tob_read_excel2003(*book, path, false), 0) << c.what;
        const auto& lines = work_area(*book)->log.lines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        std::string expected = c.line;
        if (size_t hole = expected.find("%s"); hole != std::string::npos) expected.replace(hole, 2, path);
        EXPECT_EQ(test::utf8_of_sjis(lines.back()), expected) << c.what;
    }
}

TEST(XlsOpen, AFileWithoutAWorkbookStreamIsAnEmptyBook) {
    test::XlsBookFixture f("xls_no_workbook");
    test::CompoundLayout layout;
    layout.streams.push_back({"WordDocument", Bytes(5000, 1)});
    // A compound file without a Workbook or Book stream opens with 0 and no sheets, not as an
    // error.
    ASSERT_EQ(f.open(test::build_compound(layout).file), 0) << f.message();
    EXPECT_EQ(f.sheets(), 0);
}

// Saving the book as a package over the .xls it came from would destroy that file.
TEST(XlsOpen, ABookReadFromXlsIsNeverSavedOverIt) {
    test::XlsBookFixture f("xls_save");
    const Bytes file = one_sheet(StreamBuilder{}.bof(0x10).number(0, 0, 1).eof());
    ASSERT_EQ(f.open(file), 0) << f.message();
    // SAVE over the .xls the book came from returns -3 with the unsupported-file message, and the
    // file on disk must stay byte for byte as written.
    EXPECT_EQ(TOVA_close_book(f.book.get(), "SAVE"), -3);
    EXPECT_EQ(f.message(), "TOVA-00900 サポート外のファイルです(\"" + f.dir + "/book.xls\")。");
    std::ifstream kept(f.dir + "/book.xls", std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(kept), {}), file);
    // Closing without SAVE then succeeds.
    EXPECT_EQ(TOVA_close_book(f.book.get(), nullptr), 0);

    const std::string source = f.write("source.xls", file);
    const std::string output = f.dir + "/out.xlsx";
    // TEMPLATE names the .xls to read and BOOK a new .xlsx path, so file_name becomes the output
    // and a save goes there, not over the source.
    ASSERT_EQ(f.open_list("MODE=READ TEMPLATE=\"" + source + "\" BOOK=\"" + output + "\""), 0) << f.message();
    EXPECT_EQ(std::string(f.book->file_name), output);
}

TEST(XlsOpen, ARawStreamFileStandsInForTheCompoundDocument) {
    test::XlsBookFixture f("xls_raw");
    // A bare BIFF stream, not wrapped in a compound document, with sheet Raw and 42 in A1.
    const std::string raw =
        f.write("stream.bin", stream_of(formatted_globals({"Raw"}), StreamBuilder{}.bof(0x10).number(0, 0, 42).eof()));
    const Bytes container = one_sheet(StreamBuilder{}.bof(0x10).number(0, 0, 1).eof());
    // With TEMP_WORKBOOK_PATH set, the sheet and value come from the raw file, not from the
    // container's Data sheet holding 1.
    ASSERT_EQ(f.open(container, "TEMP_WORKBOOK_PATH=\"" + raw + "\""), 0) << f.message();
    EXPECT_EQ(f.sheet_name(0), "Raw");
    EXPECT_EQ(f.text(0, 0, 0), "42");
    // Freeing the book deletes the raw stream file.
    TOVA_free_book(f.book.get());
    EXPECT_FALSE(std::filesystem::exists(raw)) << "the raw stream file goes with the book";

    // A raw path that does not exist fails with -1 and a message naming that path, although the
    // container itself is valid.
    EXPECT_EQ(f.open(container, "TEMP_WORKBOOK_PATH=\"" + f.dir + "/missing.bin\""), -1);
    EXPECT_EQ(f.message(), "TOVA-03103 イメージファイルオープンエラー(\"" + f.dir + "/missing.bin\")。");
}

TEST(XlsOpen, UnloadNamesListsDefinedNamesInTheBooksTemporaryDirectory) {
    test::XlsBookFixture f("xls_names");
    // A defined name 売上 whose formula is the string constant abc (a string token 0x17).
    const Bytes name = RecordBytes{}
                           .u16(0)
                           .u8(0)
                           .u8(2)
                           .u16(5)
                           .u16(0)
                           .u16(0)
                           .u32(0)
                           .u8(1)
                           .bytes(std::string("\xF2\x58\x0A\x4E", 4))
                           .u8(0x17)
                           .u8(3)
                           .u8(0)
                           .bytes("abc")
                           .data;
    Bytes globals = StreamBuilder{}.bof(0x05).xf(0).add(0x0018, name).sheet("Data").eof().bytes();
    // MODE=UNLOAD_NAME writes K-VANTO_name.log in the book's temporary directory, in Shift JIS, as
    // a line of a label, the name and its value separated by tabs.
    ASSERT_EQ(f.open(test::xls_file(stream_of(globals, StreamBuilder{}.bof(0x10).eof())), "MODE=UNLOAD_NAME"), 0)
        << f.message();
    const std::string list = std::string(f.book->temp_dir) + "/K-VANTO_name.log";
    std::ifstream in(list, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(enc::conv_charset(enc::kShiftJis, enc::kUtf8, content.str()), "・ラベル:\t売上\tabc\n");
}

}  // namespace
}  // namespace tova
