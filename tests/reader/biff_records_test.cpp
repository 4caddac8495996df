/*
 * Exercises the BIFF reading layer on bytes built by the RecordBytes and StreamBuilder helpers.
 * RecordCutter splits a stream into records, and its last step tells a clean end from a record cut
 * short. The decoders turn each record's data into cell, format or sheet structs and refuse data
 * shorter than their fields. Texts are checked in both stored widths, 8-bit read as Latin-1 and
 * 16-bit with surrogate pairs, and both end up as UTF-8. The shared string table is decoded from
 * every piece that gather collects; texts cross piece borders, and broken tables are reported
 * through SstStatus.
 */
#include "reader/biff_records.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "reader/biff_cells.hpp"
#include "reader/biff_sst.hpp"
#include "support/xls_fixtures.hpp"

namespace tova::reader {
namespace {

using test::Bytes;
using test::RecordBytes;

// rk is the packed 32-bit value and value the double rk_value must return.
struct RkCase {
    uint32_t rk;
    double value;
};

TEST(BiffRecords, RkValues) {
    // Per the cases, the low bit 0x02 marks an integer in the upper 30 bits and 0x01 divides the
    // result by 100; without 0x02 the upper bits are a double's high 32 bits.
    constexpr RkCase kCases[] = {
        {(static_cast<uint32_t>(-5) << 2) | 0x02, -5},  // integer form
        {0xBFF40000, -1.25},                            // the high bits of the double -1.25
        {(123u << 2) | 0x03, 1.23},                     // 123, divided by 100
        {0x3FF00001, 0.01},                             // the double 1.0, divided by 100
        {(536870911u << 2) | 0x02, 536870911},          // the largest 30-bit integer
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, since dividing by 100 is not exact in
    // binary.
    for (const RkCase& c : kCases) EXPECT_DOUBLE_EQ(rk_value(c.rk), c.value) << std::hex << c.rk;
}

// Runs the cutter until next returns anything but kRecord; last receives that final step (kEnd or
// kTruncated), and the records before it are copied into the result.
std::vector<BiffRecord> cut(const Bytes& stream, RecordCutter::Step& last) {
    RecordCutter cutter(stream);
    std::vector<BiffRecord> records;
    BiffRecord record;
    while ((last = cutter.next(record)) == RecordCutter::Step::kRecord) records.push_back(record);
    return records;
}

TEST(BiffRecords, CutterHandsOutWholeRecordsAndEndsAfterTheLastEof) {
    // BOF, one 300-byte record and EOF give three records; the 40 zero bytes after EOF must not be
    // taken as records, and the cutter must end with kEnd.
    Bytes stream = test::StreamBuilder{}.bof(0x0005).add(0x1234, Bytes(300, 7)).eof().bytes();
    stream.resize(stream.size() + 40, 0);  // the padding of the stream's last sector
    RecordCutter::Step last;
    std::vector<BiffRecord> records = cut(stream, last);
    EXPECT_EQ(last, RecordCutter::Step::kEnd);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].type, 0x1234);
    EXPECT_EQ(records[1].data.size(), 300u);
}

TEST(BiffRecords, CutterReportsARecordRunningPastTheStream) {
    Bytes stream = test::StreamBuilder{}.bof(0x0005).add(0x1234, Bytes(300, 7)).bytes();
    // Each cut point ends the stream before its 300-byte record is complete, and there is no EOF,
    // so each shorter stream must stop with kTruncated.
    for (size_t cut_at : {stream.size() - 1, stream.size() - 299, size_t{16 + 4 + 2}, size_t{16 + 4 + 3}}) {
        Bytes shorter(stream.begin(), stream.begin() + static_cast<ptrdiff_t>(cut_at));
        RecordCutter::Step last;
        cut(shorter, last);
        EXPECT_EQ(last, RecordCutter::Step::kTruncated) << cut_at;
    }
}

// Each decoder refuses a record one byte shorter than its fields.
TEST(BiffRecords, DecodersRefuseShortRecords) {
    // length is the exact size the decoder needs; decode wraps the decoder in a plain function
    // pointer so each struct type can be tested the same way.
    struct Case {
        const char* what;
        size_t length;
        bool (*decode)(RecordData);
    };
    const Case kCases[] = {
        {"NUMBER", 14,
         [](RecordData d) {
             NumberCell c;
             return decode_number(d, c);
         }},
        {"RK", 10,
         [](RecordData d) {
             NumberCell c;
             return decode_rk(d, c);
         }},
        {"LABELSST", 10,
         [](RecordData d) {
             SharedStringCell c;
             return decode_label_sst(d, c);
         }},
        {"BLANK", 6,
         [](RecordData d) {
             CellPosition c;
             return decode_blank(d, c);
         }},
        {"FORMULA", 14,
         [](RecordData d) {
             FormulaCell c;
             return decode_formula(d, c);
         }},
        {"MULRK", 6,
         [](RecordData d) {
             MulRkCells c;
             return decode_mulrk(d, c);
         }},
        {"BOF", 4,
         [](RecordData d) {
             Bof c;
             return decode_bof(d, c);
         }},
        {"XF", 5,
         [](RecordData d) {
             CellFormat c;
             return decode_cell_format(d, c);
         }},
        {"DATEMODE", 2,
         [](RecordData d) {
             bool c;
             return decode_date_mode(d, c);
         }},
    };
    // 32 zeros are more than any case needs; NUMBER, for example, must accept 14 zero bytes and
    // refuse 13.
    const Bytes zeros(32, 0);
    for (const Case& c : kCases) {
        EXPECT_TRUE(c.decode(RecordData(zeros.data(), c.length))) << c.what;
        EXPECT_FALSE(c.decode(RecordData(zeros.data(), c.length - 1))) << c.what;
    }
}

TEST(BiffRecords, TextsLongerThanTheirRecordAreRefused) {
    // Three zero 16-bit fields precede the counted text, and the whole record decodes to "abcdef".
    Bytes label = RecordBytes{}.u16(0).u16(0).u16(0).counted16("abcdef").data;
    TextCell cell;
    EXPECT_TRUE(decode_label(label, cell));
    EXPECT_EQ(cell.text, "abcdef");
    // Dropping the last byte leaves the text one byte short of its count, which must be refused
    // rather than cut.
    label.pop_back();
    EXPECT_FALSE(decode_label(label, cell));
    // The same holds for a text stored 16-bit.
    Bytes wide = RecordBytes{}.u16(0).u16(0).u16(0).counted16("漢字").data;
    wide.pop_back();
    EXPECT_FALSE(decode_label(wide, cell));
}

TEST(BiffRecords, EightBitTextsAreLatin1) {
    // "café" and "×÷" stored 8-bit: bytes E9, D7 and F7 are Latin-1 code points.
    Bytes label = RecordBytes{}.u16(0).u16(0).u16(0).u16(6).u8(0).bytes("caf\xE9\xD7\xF7").data;
    TextCell cell;
    ASSERT_TRUE(decode_label(label, cell));
    EXPECT_EQ(cell.text, "café×÷");
    SheetEntry sheet;
    // A sheet entry whose two-character name is stored 8-bit is read as Latin-1 too.
    ASSERT_TRUE(decode_sheet_entry(RecordBytes{}.u32(0).u8(0).u8(0).u8(2).u8(0).bytes("\xC5\xF8").data, sheet));
    EXPECT_EQ(sheet.name, "Åø");
}

TEST(BiffRecords, SixteenBitTextsPairSurrogates) {
    // A character outside the 16-bit range is stored as a surrogate pair and must come back as one
    // UTF-8 character.
    Bytes label = RecordBytes{}.u16(0).u16(0).u16(0).counted16("𠀋x").data;
    TextCell cell;
    ASSERT_TRUE(decode_label(label, cell));
    EXPECT_EQ(cell.text, "𠀋x");
    // A lone high surrogate followed by 'x' decodes to the Unicode replacement character, and the
    // 'x' is kept.
    Bytes lone = RecordBytes{}.u16(0).u16(0).u16(0).u16(2).u8(1).u16(0xD840).u16('x').data;
    ASSERT_TRUE(decode_label(lone, cell));
    EXPECT_EQ(cell.text, "\xEF\xBF\xBDx");
}

TEST(BiffRecords, FormulaResultsByKind) {
    FormulaCell cell;
    // Row, column and format index are followed by the 8-byte result; when it holds a double, the
    // result is a number.
    ASSERT_TRUE(decode_formula(RecordBytes{}.u16(1).u16(2).u16(3).f64(1.99).u16(0).u32(0).u16(0).data, cell));
    EXPECT_EQ(cell.result, FormulaResult::kNumber);
    EXPECT_DOUBLE_EQ(cell.number, 1.99);
    // A result whose first byte is 0 and whose last two bytes are 0xFFFF marks a string result;
    // these records end at the result's 14 bytes, the NUMBER-sized minimum the short-record test
    // gives FORMULA.
    ASSERT_TRUE(decode_formula(RecordBytes{}.u16(1).u16(2).u16(3).u32(0).u16(0).u16(0xFFFF).data, cell));
    EXPECT_EQ(cell.result, FormulaResult::kString);
    ASSERT_TRUE(
        decode_formula(RecordBytes{}.u16(1).u16(2).u16(3).u8(1).u8(0).u8(1).u8(0).u16(0).u16(0xFFFF).data, cell));
    EXPECT_EQ(cell.result, FormulaResult::kBoolean);
    EXPECT_EQ(cell.small, 1);
}

// The pieces of an SST as the stream builder cuts them.
struct Gathered {
    Bytes stream;
    std::vector<RecordData> pieces;
};

// Builds an SST whose texts are split into pieces of the given size, then collects the data of
// every record the cutter hands out, in order.
Gathered gather(const std::vector<test::StreamBuilder::SstText>& texts, size_t piece) {
    Gathered g{test::StreamBuilder{}.sst(texts, piece).bytes(), {}};
    RecordCutter cutter(g.stream);
    BiffRecord record;
    while (cutter.next(record) == RecordCutter::Step::kRecord) g.pieces.push_back(record.data);
    return g;
}

TEST(BiffSst, TextsCrossContinueRecordsWhole) {
    // Thirty ASCII letters followed by Japanese, so the stored width can change where a piece
    // breaks.
    const std::string latin_then_kanji = std::string(30, 'a') + "漢字かな";
    const std::vector<test::StreamBuilder::SstText> texts = {
        {"first"},
        {latin_then_kanji},               // 8-bit in the SST record, 16-bit after the break
        {"漢字" + std::string(40, 'b')},  // and the other way round
        {"rich", 12},                     // 48 bytes of runs cross several pieces
        {"ルビ", 0, 70},                  // phonetic data crosses several pieces
        {"rich and ruby", 3, 9},
        {""},
        {"last café"},
    };
    // Small, odd and large piece sizes move every break to a different byte, and each must decode
    // to the same list; the runs and phonetic data must not show up in the texts.
    for (size_t piece : {size_t{24}, size_t{37}, size_t{64}, size_t{8224}}) {
        Gathered g = gather(texts, piece);
        std::vector<std::string> out;
        EXPECT_EQ(decode_shared_strings(g.pieces, out), SstStatus::kOk) << piece;
        ASSERT_EQ(out.size(), texts.size()) << piece;
        for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(out[i], texts[i].text) << piece << " text " << i;
    }
}

TEST(BiffSst, NonBreakingSpacesBecomeSpaces) {
    // The literal is split because "\xA0b" would read as one hex escape; the U+00A0 in the middle
    // must come out as a plain space.
    Gathered g = gather({{"a\xC2\xA0"
                          "b"}},
                        8224);
    std::vector<std::string> out;
    ASSERT_EQ(decode_shared_strings(g.pieces, out), SstStatus::kOk);
    EXPECT_EQ(out, std::vector<std::string>{"a b"});
}

TEST(BiffSst, MalformedTablesAreRefusedWithoutReadingBeyondThem) {
    const std::string long_text(100, 'x');
    Gathered g = gather({{"ok"}, {long_text}}, 40);
    {
        // Dropping the piece that ends the long text gives kMalformed, while "ok", decoded before
        // it, stays in out.
        std::vector<RecordData> shorter(g.pieces.begin(), g.pieces.end() - 1);  // the text's last piece is missing
        std::vector<std::string> out;
        EXPECT_EQ(decode_shared_strings(shorter, out), SstStatus::kMalformed);
        EXPECT_EQ(out, std::vector<std::string>{"ok"});
    }
    {
        Bytes bad_option(g.pieces[1].begin(), g.pieces[1].end());
        // The option byte at the start of the second piece is set to 2, and the table must be
        // refused.
        bad_option[0] = 2;
        std::vector<RecordData> pieces = g.pieces;
        pieces[1] = bad_option;
        std::vector<std::string> out;
        EXPECT_EQ(decode_shared_strings(pieces, out), SstStatus::kMalformed);
    }
    {
        // One text of one 8-bit character, flagged as rich, claims 0xFFFF formatting runs that the
        // record cannot hold.
        Bytes runs_beyond = RecordBytes{}.u32(1).u32(1).u16(1).u8(0x08).u16(0xFFFF).bytes("a").data;
        std::vector<RecordData> pieces = {runs_beyond};
        std::vector<std::string> out;
        EXPECT_EQ(decode_shared_strings(pieces, out), SstStatus::kMalformed);
    }
    {
        // A 40000-character text fully present in its record is reported as kTooLong rather than
        // decoded.
        Bytes too_long = RecordBytes{}.u32(1).u32(1).u16(40000).u8(0).data;
        too_long.resize(too_long.size() + 40000, 'z');
        std::vector<RecordData> pieces = {too_long};
        std::vector<std::string> out;
        EXPECT_EQ(decode_shared_strings(pieces, out), SstStatus::kTooLong);
    }
}

}  // namespace
}  // namespace tova::reader
