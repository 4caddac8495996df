/*
 * Checks read_compound_stream, which copies the Workbook or Book stream out of a compound document
 * into a byte vector and returns a status with a detail text. Each test builds a file from a
 * CompoundLayout with test::build_compound. Some tests then spoil header bytes, FAT links or size
 * fields, and each test reads the file through the local read helper. Intact files must give kOk
 * and the stream byte for byte, and a file with neither name gives kNotFound. Header fields the
 * reader cannot handle give kUnsupported with a fixed detail. Damaged chains, truncation,
 * oversized sizes and DIFAT cycles give kBroken.
 */
#include "reader/compound_document.hpp"

#include <gtest/gtest.h>

#include "support/xls_fixtures.hpp"

namespace tova::reader {
namespace {

using test::Bytes;

// Fills size bytes with seed + 7i + i/251, truncated to 8 bits. The i/251 term makes bytes 256 or
// 512 apart always differ (seed 3: byte 0 is 3, byte 256 is 4), so a sector read from the wrong
// place or in the wrong order cannot compare equal.
Bytes pattern(size_t size, uint8_t seed) {
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    return data;
}

// Asks for Workbook before Book. FindsTheWorkbookByName shows that this order, not the directory
// order, decides which stream is read when a file holds both.
CompoundResult read(const Bytes& file, std::vector<uint8_t>& stream) {
    return read_compound_stream(file, {"Workbook", "Book"}, stream);
}

// One intact layout to read back: the Workbook size, whether the builder fragments its sectors,
// and extra FAT sectors, which the last case raises to 240 so that the tables are reached through
// a DIFAT chain.
struct LayoutCase {
    const char* what;
    size_t size;
    bool fragmented;
    size_t extra_fat_sectors;
};

// Streams come back exactly, whatever their sectors' order or the tables' shape.
TEST(CompoundDocument, StreamsComeBackWhole) {
    // The 3000-byte streams sit in the mini stream and the 20000-byte ones in regular sectors;
    // 4096 is the labelled cutoff. The empty case must still give kOk and an empty vector.
    constexpr LayoutCase kCases[] = {
        {"in file order", 20000, false, 0},
        {"fragmented between two streams", 20000, true, 0},
        {"in the mini stream", 3000, false, 0},
        {"fragmented mini stream", 3000, true, 0},
        {"empty", 0, false, 0},
        {"just at the mini stream cutoff", 4096, true, 0},
        {"tables reached through a DIFAT chain", 9000, true, 240},
    };
    for (const LayoutCase& c : kCases) {
        test::CompoundLayout layout;
        // Other is entered first and is 700 bytes longer, so Workbook is the second directory
        // entry. When the layout is fragmented, its sectors must be picked out from among a
        // neighbour of a different length, even when Workbook is empty.
        layout.streams.push_back({"Other", pattern(c.size + 700, 3)});
        layout.streams.push_back({"Workbook", pattern(c.size, 11)});
        layout.fragmented = c.fragmented;
        layout.extra_fat_sectors = c.extra_fat_sectors;
        std::vector<uint8_t> stream;
        CompoundResult result = read(test::build_compound(layout).file, stream);
        EXPECT_EQ(result.status, CompoundStatus::kOk) << c.what << ": " << result.detail;
        EXPECT_EQ(stream, layout.streams[1].data) << c.what;
    }
}

TEST(CompoundDocument, FindsTheWorkbookByNameWithoutRegardToCase) {
    // Lookup ignores case for both accepted names. Another stream is listed first, so a match
    // cannot rely on being the first entry.
    for (const char* name : {"WORKBOOK", "workbook", "Book"}) {
        test::CompoundLayout layout;
        layout.streams.push_back({"\x05SummaryInformation", pattern(200, 1)});
        layout.streams.push_back({name, pattern(5000, 2)});
        std::vector<uint8_t> stream;
        EXPECT_EQ(read(test::build_compound(layout).file, stream).status, CompoundStatus::kOk) << name;
        EXPECT_EQ(stream, layout.streams[1].data) << name;
    }
    // Book is listed first here, yet the Workbook data must come back; the status is not checked.
    test::CompoundLayout both;
    both.streams.push_back({"Book", pattern(5000, 2)});
    both.streams.push_back({"Workbook", pattern(5000, 9)});
    std::vector<uint8_t> stream;
    read(test::build_compound(both).file, stream);
    EXPECT_EQ(stream, both.streams[1].data) << "Workbook is preferred";
}

TEST(CompoundDocument, NoWorkbookStreamIsNotFound) {
    test::CompoundLayout layout;
    layout.streams.push_back({"WordDocument", pattern(5000, 2)});
    std::vector<uint8_t> stream;
    // kNotFound is its own status, not kBroken. At the book level it opens as a book with no
    // sheets, as AFileWithoutAWorkbookStreamIsAnEmptyBook shows.
    EXPECT_EQ(read(test::build_compound(layout).file, stream).status, CompoundStatus::kNotFound);
}

struct HeaderCase {
    const char* what;
    size_t offset;
    uint8_t value;
    const char* detail;
};

TEST(CompoundDocument, HeadersItCannotReadAreUnsupported) {
    // Offsets 30 and 32 hold power-of-two exponents, so 12 asks for 4096-byte sectors and 7 for
    // 128-byte short sectors. Each case must stop with kUnsupported and exactly the detail given.
    constexpr HeaderCase kCases[] = {
        {"signature", 0, 0x00, "Invalid Signature"},
        {"byte order FF FE", 28, 0xFF, "Invalid Byte Order"},
        {"4096-byte sectors of version 4", 30, 12, "Invalid Sector Size"},
        {"short sectors of 128 bytes", 32, 7, "Invalid Short-sector Size"},
    };
    for (const HeaderCase& c : kCases) {
        test::CompoundLayout layout;
        layout.streams.push_back({"Workbook", pattern(5000, 2)});
        Bytes file = test::build_compound(layout).file;
        file[c.offset] = c.value;
        // The byte-order case needs two bytes, FF then FE, so the second one is written here.
        if (c.offset == 28) file[29] = 0xFE;
        std::vector<uint8_t> stream;
        CompoundResult result = read(file, stream);
        EXPECT_EQ(result.status, CompoundStatus::kUnsupported) << c.what;
        EXPECT_EQ(result.detail, c.detail) << c.what;
    }
}

// Damage that would make a sector walker loop, read past the end or hand
// back part of a stream is reported as a broken file.
TEST(CompoundDocument, DamagedChainsAreBroken) {
    // 20000 bytes span 40 sectors of 512 (39 full plus 32 bytes), so chain indices 0 to 39 exist.
    // An end written at chain[10] would drop the last 29 sectors.
    test::CompoundLayout layout;
    layout.streams.push_back({"Workbook", pattern(20000, 5)});
    const test::BuiltCompound built = test::build_compound(layout);
    const std::vector<uint32_t>& chain = built.chains[0];

    struct Damage {
        const char* what;
        uint32_t sector;
        uint32_t next;
    };
    // Each entry rewrites the FAT link of one sector. A link back or to itself loops, and 100000
    // points beyond this file. The markers labelled free and end cut the chain short, and the last
    // entry loops the directory's own chain.
    const Damage kDamage[] = {
        {"a cycle back to the first sector", chain[5], chain[0]},
        {"a link to itself", chain[3], chain[3]},
        {"a link beyond the file", chain[2], 100000},
        {"a free sector inside the chain", chain[7], 0xFFFFFFFF},
        {"an end before the declared size", chain[10], 0xFFFFFFFE},
        {"a directory that loops", built.directory_start, built.directory_start},
    };
    for (const Damage& d : kDamage) {
        // A fresh copy for each case, so exactly one link is spoiled at a time.
        Bytes file = built.file;
        test::set_fat_entry(file, d.sector, d.next);
        std::vector<uint8_t> stream;
        EXPECT_EQ(read(file, stream).status, CompoundStatus::kBroken) << d.what;
    }
}

TEST(CompoundDocument, TruncatedFilesAreBroken) {
    for (bool mini : {false, true}) {
        test::CompoundLayout layout;
        layout.streams.push_back({"Workbook", pattern(mini ? 3000 : 20000, 5)});
        Bytes file = test::build_compound(layout).file;
        // Cuts at 100 and 511 bytes leave less than the 512-byte header. Half the file loses
        // everything from the middle on, and dropping 700 bytes removes more than a sector's
        // worth. Every cut must read as kBroken, not kUnsupported.
        for (size_t cut : {size_t{100}, size_t{511}, file.size() / 2, file.size() - 700}) {
            Bytes shorter(file.begin(), file.begin() + static_cast<ptrdiff_t>(cut));
            std::vector<uint8_t> stream;
            EXPECT_EQ(read(shorter, stream).status, CompoundStatus::kBroken) << "mini " << mini << " cut at " << cut;
        }
    }
}

TEST(CompoundDocument, DeclaredSizesBeyondTheFileAreBroken) {
    test::CompoundLayout layout;
    layout.streams.push_back({"Workbook", pattern(20000, 5)});
    test::BuiltCompound built = test::build_compound(layout);
    // The stream's size field in its directory entry (the second entry).
    const size_t size_field = 512 + size_t{built.directory_start} * 512 + 128 + 120;
    // 25120 needs 50 sectors where the chain holds 40, so it fails on the chain rather than on the
    // file length; the first two sizes exceed any file.
    for (uint32_t size : {0x7FFFFFFFu, 0xFFFFFFFFu, 20000u + 10 * 512}) {
        Bytes file = built.file;
        // Writes the size little-endian, low byte first.
        for (int i = 0; i < 4; ++i) file[size_field + i] = static_cast<uint8_t>(size >> (8 * i));
        std::vector<uint8_t> stream;
        EXPECT_EQ(read(file, stream).status, CompoundStatus::kBroken) << size;
    }
}

// The sectors listed in the header and the DIFAT chain are the table; a
// count beyond them, or beyond the file, reads no further.
TEST(CompoundDocument, AnExaggeratedTableCountReadsTheListedSectors) {
    test::CompoundLayout layout;
    layout.streams.push_back({"Workbook", pattern(20000, 5)});
    Bytes file = test::build_compound(layout).file;
    // Writing bytes 44 and 46 inflates the table count far past the sectors actually listed. The
    // read must still succeed and return the whole stream.
    file[44] = 0x02;
    file[46] = 0x80;
    std::vector<uint8_t> stream;
    EXPECT_EQ(read(file, stream).status, CompoundStatus::kOk);
    EXPECT_EQ(stream, layout.streams[0].data);
}

TEST(CompoundDocument, DifatChainCyclesAreBroken) {
    test::CompoundLayout layout;
    layout.streams.push_back({"Workbook", pattern(9000, 5)});
    // 400 extra FAT sectors, more than the 240 of the layout case, so that the table list runs
    // into DIFAT sectors.
    layout.extra_fat_sectors = 400;
    test::BuiltCompound built = test::build_compound(layout);
    Bytes file = built.file;
    // The first DIFAT sector's link to the next one points back at itself.
    const size_t link = 512 + size_t{built.difat_start} * 512 + 508;
    for (int i = 0; i < 4; ++i) file[link + i] = static_cast<uint8_t>(built.difat_start >> (8 * i));
    std::vector<uint8_t> stream;
    EXPECT_EQ(read(file, stream).status, CompoundStatus::kBroken);
}

}  // namespace
}  // namespace tova::reader
