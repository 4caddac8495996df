/*
 * Builds minimal BMP, GIF, TIFF, WMF and EMF headers in memory and checks the return code and
 * width and height that image::probe_image gives for each, including headers that are cut short or
 * hold impossible values. A Python script that uses PIL then writes real pictures into a scratch
 * directory and prints each one's name, type code and size. The fixture tests check that
 * probe_file_type, image::read_picture (from disk or from an in-memory file) and probe_image agree
 * with those sizes. They also check that truncated or bit-flipped copies either give the true size
 * or a negative code.
 */
#include "image/image_probe.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_type.hpp"
#include "platform/mfile.hpp"
#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tova {
namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low 16 bits of v at offset at, low byte first unless big, and first grows b with zero
// bytes if it is too short; e.g. put16(b, 0, 0x1234) gives 34 12, and with big gives 12 34.
// Because both writers grow the buffer, the builders below can set fields in any order.
void put16(Bytes& b, size_t at, uint32_t v, bool big = false) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at + (big ? 1 : 0)] = v & 0xFF;
    b[at + (big ? 0 : 1)] = (v >> 8) & 0xFF;
}
// Byte i of v, lowest first, goes to at + i, or to at + 3 - i when big, so the same loop serves
// both byte orders.
void put32(Bytes& b, size_t at, uint32_t v, bool big = false) {
    if (b.size() < at + 4) b.resize(at + 4);
    for (int i = 0; i < 4; ++i) b[at + (big ? 3 - i : i)] = (v >> (8 * i)) & 0xFF;
}

// A BMP with a 40-byte information header and no pixels.
Bytes bmp(int32_t width, int32_t height, uint32_t bits, uint32_t colours_used = 0, size_t table_entries = 256) {
    // The 14-byte file header and the 40-byte information header end at 54, which is where the
    // colour table of 4-byte entries starts. Width sits at 18, height at 22, the bit count at 28
    // and the colours-used count at 46. The resize fills table_entries entries with the byte 7;
    // with table_entries 0 the result is exactly 54 bytes.
    Bytes b = {'B', 'M'};
    put32(b, 14, 40);
    put32(b, 18, static_cast<uint32_t>(width));
    put32(b, 22, static_cast<uint32_t>(height));
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 46, colours_used);
    b.resize(54 + table_entries * 4, 7);
    return b;
}

// One 12-byte directory entry: tag, field type, count and the value written in place.
struct TiffEntry {
    uint32_t tag, type, count, value;
};
// Writes the II or MM byte-order mark, 42 at 2 and the directory offset at 4. At that offset come
// a 16-bit entry count and then 12 bytes per entry. No next-directory offset is written, so two
// entries at offset 8 give 8 + 2 + 24 = 34 bytes.
Bytes tiff(bool big, const std::vector<TiffEntry>& entries, uint32_t directory = 8) {
    Bytes b = big ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    put16(b, 2, 42, big);
    put32(b, 4, directory, big);
    put16(b, directory, static_cast<uint32_t>(entries.size()), big);
    size_t at = directory + 2;
    for (const TiffEntry& e : entries) {
        put16(b, at, e.tag, big);
        put16(b, at + 2, e.type, big);
        put32(b, at + 4, e.count, big);
        // A SHORT (type 3) value fills the first 2 bytes of the 4-byte value field and the rest is
        // zeroed; other types take all 4 bytes.
        if (e.type == 3) put16(b, at + 8, e.value, big), put16(b, at + 10, 0, big);
        else put32(b, at + 8, e.value, big);
        at += 12;
    }
    return b;
}

// Little-endian width at 6 and height at 8 after the six signature bytes, padded to a 13-byte
// header.
Bytes gif(uint32_t width, uint32_t height) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    put16(b, 6, width);
    put16(b, 8, height);
    b.resize(13);
    return b;
}

// The bounding box is written at 6 to 13 as signed 16-bit values, with units per inch at 14. The
// first header is padded to 22 bytes, then six fixed bytes follow, and the whole is padded to 46
// bytes.
Bytes wmf(int16_t left, int16_t top, int16_t right, int16_t bottom, uint32_t per_inch) {
    Bytes b;
    put32(b, 0, 0x9AC6CDD7u);
    put16(b, 6, static_cast<uint16_t>(left));
    put16(b, 8, static_cast<uint16_t>(top));
    put16(b, 10, static_cast<uint16_t>(right));
    put16(b, 12, static_cast<uint16_t>(bottom));
    put16(b, 14, per_inch);
    b.resize(22);
    b.insert(b.end(), {1, 0, 9, 0, 0, 3});
    b.resize(46);
    return b;
}

// Writes 1 at 0 and a size of 108 at 4, then the bounds as signed 32-bit values at 8 to 23 and the
// four signature bytes at 40. The result is padded to the 108 bytes the size field states; the
// expected size is right minus left by bottom minus top.
Bytes emf(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Bytes b;
    put32(b, 0, 1);
    put32(b, 4, 108);
    put32(b, 8, static_cast<uint32_t>(left));
    put32(b, 12, static_cast<uint32_t>(top));
    put32(b, 16, static_cast<uint32_t>(right));
    put32(b, 20, static_cast<uint32_t>(bottom));
    b.resize(40);
    b.insert(b.end(), {' ', 'E', 'M', 'F'});
    b.resize(108);
    return b;
}

// Takes its own copy and cuts it to length, so a builder's output can be truncated at any byte.
Bytes prefix(Bytes bytes, size_t length) {
    bytes.resize(length);
    return bytes;
}

// rc is the expected return code; width and height are checked only when rc is 0.
struct Case {
    const char* what;
    int type;
    Bytes bytes;
    int rc;
    int32_t width, height;
};

std::vector<Case> cases() {
    // bx changes the second signature byte. truncated_table gives an 8-bit BMP only 100 of the 256
    // table entries its bit count implies, which must give a short read.
    Bytes bx = bmp(4, 4, 24, 0, 0);
    bx[1] = 'X';
    Bytes truncated_table = bmp(4, 4, 8, 0, 100);
    // os2 uses the 12-byte core header: a 16-bit width of 300 at 18 and height of 200 at 20, bit
    // count 1, then two 3-byte table entries, 26 + 6 = 32 bytes in all.
    Bytes os2 = {'B', 'M'};
    put32(os2, 14, 12);
    put16(os2, 18, 300);
    put16(os2, 20, 200);
    put16(os2, 22, 1);
    put16(os2, 24, 1);
    os2.resize(26 + 2 * 3);
    const uint32_t kShort = 3, kLong = 4;
    // In the WMF rows, size is scaled to 96 per inch. 2880 by 1440 units at 1440 per inch is 2 by
    // 1 inches, so 192 by 96. The box from (-10, -20) to (140, 55) at 96 per inch is 150 by 75.
    // INT32_MIN as a height cannot be negated into a positive one, so it must be refused.
    return {
        {"24-bit BMP", kTypeBmp, bmp(640, 480, 24, 0, 0), 0, 640, 480},
        {"top-down BMP", kTypeBmp, bmp(640, -480, 32, 0, 0), 0, 640, 480},
        {"BMP of 16 bits", kTypeBmp, bmp(3, 5, 16, 0, 0), 0, 3, 5},
        {"OS/2 core BMP", kTypeBmp, os2, 0, 300, 200},
        {"BX is no BMP", kTypeBmp, bx, image::kProbeBadHeader, 0, 0},
        {"BMP colour table cut short", kTypeBmp, truncated_table, image::kProbeShortRead, 0, 0},
        {"BMP of width 0", kTypeBmp, bmp(0, 4, 24, 0, 0), image::kProbeBadHeader, 0, 0},
        {"BMP of negative width", kTypeBmp, bmp(-4, 4, 24, 0, 0), image::kProbeBadHeader, 0, 0},
        {"BMP of the lowest height", kTypeBmp, bmp(4, INT32_MIN, 24, 0, 0), image::kProbeBadHeader, 0, 0},
        {"BMP of 7 bits", kTypeBmp, bmp(4, 4, 7, 0, 0), image::kProbeBadHeader, 0, 0},
        {"BMP header alone", kTypeBmp, Bytes{'B', 'M', 0, 0}, image::kProbeShortRead, 0, 0},
        {"GIF 640x480", kTypeGif, gif(640, 480), 0, 640, 480},
        {"GIF of 9 bytes", kTypeGif, prefix(gif(640, 480), 9), image::kProbeShortRead, 0, 0},
        {"GIF of height 0", kTypeGif, gif(640, 0), image::kProbeBadHeader, 0, 0},
        {"TIFF SHORT and LONG", kTypeTiff, tiff(false, {{256, kShort, 1, 800}, {257, kLong, 1, 600}}), 0, 800, 600},
        {"big-endian TIFF", kTypeTiff, tiff(true, {{256, kLong, 1, 70000}, {257, kShort, 1, 3}}), 0, 70000, 3},
        {"TIFF LONG width", kTypeTiff, tiff(false, {{256, kLong, 1, 70000}, {257, kLong, 1, 1}}), 0, 70000, 1},
        {"TIFF LONG past INT32_MAX", kTypeTiff, tiff(false, {{256, kLong, 1, 0x80000000u}, {257, kLong, 1, 1}}),
         image::kProbeBadHeader, 0, 0},
        {"TIFF without ImageLength", kTypeTiff, tiff(false, {{256, kShort, 1, 800}}), image::kProbeBadHeader, 0, 0},
        {"TIFF directory past the end", kTypeTiff, [] {
             Bytes b = tiff(false, {});
             // The empty directory ends at byte 10, so an offset of 5000 points past the buffer
             // and must give kProbeBadOffset.
             put32(b, 4, 5000);
             return b;
         }(), image::kProbeBadOffset, 0, 0},
        {"TIFF of 7 bytes", kTypeTiff, Bytes{'I', 'I', 42, 0, 8, 0, 0}, image::kProbeShortRead, 0, 0},
        {"TIFF entries cut short", kTypeTiff, [] {
             Bytes b = tiff(false, {{256, kShort, 1, 800}, {257, kShort, 1, 600}});
             // 34 bytes cut to 31 leaves the second entry incomplete; the expected code is
             // kProbeBadHeader, not a short read.
             b.resize(b.size() - 3);
             return b;
         }(), image::kProbeBadHeader, 0, 0},
        {"TIFF directory count cut short", kTypeTiff, [] {
             Bytes b = tiff(false, {});
             // The entry count at offset 8 needs 2 bytes; 9 bytes leave only one of them.
             b.resize(9);
             return b;
         }(), image::kProbeShortRead, 0, 0},
        {"EMF at the origin", kTypeEmf, emf(0, 0, 320, 200), 0, 320, 200},
        {"EMF off the origin", kTypeEmf, emf(100, 50, 400, 250), 0, 300, 200},
        {"EMF of 87 bytes", kTypeEmf, prefix(emf(0, 0, 1, 1), 87),
         image::kProbeShortRead, 0, 0},
        {"WMF in twips", kTypeWmf, wmf(0, 0, 2880, 1440, 1440), 0, 192, 96},
        {"WMF at 96 per inch", kTypeWmf, wmf(-10, -20, 140, 55, 96), 0, 150, 75},
        {"WMF of 0 units per inch", kTypeWmf, wmf(0, 0, 10, 10, 0), image::kProbeBadHeader, 0, 0},
        {"WMF of 25 bytes", kTypeWmf, prefix(wmf(0, 0, 9, 9, 96), 25),
         image::kProbeShortRead, 0, 0},
        {"WMF upside down", kTypeWmf, wmf(0, 100, 100, 0, 96), image::kProbeBadHeader, 0, 0},
        {"empty JPEG", kTypeJpeg, Bytes{}, image::kProbeBadHeader, 0, 0},
        {"JPEG marker alone", kTypeJpeg, Bytes{0xFF, 0xD8, 0xFF}, image::kProbeBadHeader, 0, 0},
        {"PNG signature alone", kTypePng, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, image::kProbeBadHeader, 0, 0},
        {"unknown type", 208, gif(1, 1), image::kProbeBadHeader, 0, 0},
    };
}

TEST(ImageProbe, HeadersOfEveryType) {
    for (const Case& c : cases()) {
        image::ImageInfo info;
        // The return code is compared for every case, but info is compared only on success.
        EXPECT_EQ(image::probe_image(c.type, c.bytes, info), c.rc) << c.what;
        if (c.rc == 0) EXPECT_EQ((std::pair(info.width, info.height)), (std::pair(c.width, c.height))) << c.what;
    }
}

// Each row gives bits, colours used, the expected palette_kind and the expected table entries,
// stored 4 bytes each. 8 bits with 5 used keep 5 entries, while 300 used is more than 8 bits allow
// and keeps 256. 24 and 32 bits keep none; bmp's default 256-entry table is always present in the
// bytes.
TEST(ImageProbe, BmpColourTables) {
    struct Table {
        uint32_t bits, used;
        int kind;
        size_t entries;
    };
    constexpr Table kTables[] = {{1, 0, 0, 2}, {4, 0, 1, 16}, {8, 0, 2, 256}, {8, 5, 2, 5}, {8, 300, 2, 256},
                                 {24, 0, 3, 0}, {32, 0, 3, 0}};
    for (const Table& t : kTables) {
        image::ImageInfo info;
        ASSERT_EQ(image::probe_image(kTypeBmp, bmp(2, 2, t.bits, t.used), info), 0) << t.bits;
        EXPECT_EQ(info.palette_kind, t.kind) << t.bits;
        EXPECT_EQ(info.bit_count, static_cast<int32_t>(t.bits));
        EXPECT_EQ(info.palette.size(), t.entries * 4) << t.bits << " bits, " << t.used << " used";
    }
}

// One line of the script's output: the file's name, its type code and the size PIL found.
struct Fixture {
    std::string path;
    int type;
    int32_t width, height;
};

class PictureFixtures : public ::testing::Test {
protected:
    // Status 77 means the script found no PIL, so the test is skipped. Otherwise lines are read as
    // name, type, width and height until a group fails to parse. At least 30 fixtures are
    // required, so a script that writes too few fails rather than passing quietly.
    void SetUp() override {
        dir_ = test::make_scratch_dir("pictures");
        auto made = test::run_command("/usr/bin/python3 " TOVA_SOURCE_DIR "/tests/tools/picture_fixtures.py " +
                                      test::shell_quote(dir_));
        if (made.status == 77) GTEST_SKIP() << "PIL is missing";
        ASSERT_EQ(made.status, 0) << made.output;
        std::istringstream lines(made.output);
        std::string name;
        Fixture f;
        while (lines >> name >> f.type >> f.width >> f.height) {
            f.path = dir_ + "/" + name;
            fixtures_.push_back(f);
        }
        ASSERT_GE(fixtures_.size(), 30u);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string dir_;
    std::vector<Fixture> fixtures_;
};

// Three views must agree: the file-type probe of the path, the bytes read_picture returns, and
// probe_image's size over those bytes as picture_bytes presents them.
TEST_F(PictureFixtures, SizesAgreeWithPil) {
    for (const Fixture& f : fixtures_) {
        int type = 0;
        ASSERT_EQ(probe_file_type(kProbeDiskFile, f.path.c_str(), type), 0);
        EXPECT_EQ(type, f.type) << f.path;
        std::vector<char> bytes;
        ASSERT_EQ(image::read_picture(image::Source::DiskFile, f.path, bytes), 0);
        image::ImageInfo info;
        EXPECT_EQ(image::probe_image(f.type, image::picture_bytes(bytes), info), 0) << f.path;
        EXPECT_EQ((std::pair(info.width, info.height)), (std::pair(f.width, f.height))) << f.path;
    }
}

// Each picture is copied into an in-memory file named "picture" and read back as a MemoryFile,
// then removed so the next fixture starts without it. A missing memory file and a directory read
// as a disk file must both give -101.
TEST_F(PictureFixtures, MemoryFilesProbeAsDiskFiles) {
    for (const Fixture& f : fixtures_) {
        std::vector<char> bytes;
        ASSERT_EQ(image::read_picture(image::Source::DiskFile, f.path, bytes), 0);
        mem::MFILE* file = mem::mopen("picture", "wb");
        ASSERT_NE(file, nullptr);
        mem::mwrite(bytes.data(), 1, bytes.size(), file);
        mem::mclose(file);
        std::vector<char> held;
        ASSERT_EQ(image::read_picture(image::Source::MemoryFile, "picture", held), 0);
        image::ImageInfo info;
        EXPECT_EQ(image::probe_image(f.type, image::picture_bytes(held), info), 0) << f.path;
        EXPECT_EQ((std::pair(info.width, info.height)), (std::pair(f.width, f.height))) << f.path;
        mem::mremove("picture");
    }
    std::vector<char> none;
    EXPECT_EQ(image::read_picture(image::Source::MemoryFile, dir_ + "/absent.png", none), -101);
    EXPECT_EQ(image::read_picture(image::Source::DiskFile, dir_, none), -101);
}

// A picture cut anywhere gives its true size or a failure; one with bits
// flipped gives a failure or a size in range, and nothing is read out of bounds.
TEST_F(PictureFixtures, TruncatedAndFlippedPictures) {
    // A fixed seed makes the flipped bits the same on every run.
    std::mt19937 random(18);
    size_t judged = 0;
    for (const Fixture& f : fixtures_) {
        std::vector<char> bytes;
        ASSERT_EQ(image::read_picture(image::Source::DiskFile, f.path, bytes), 0);
        const auto whole = image::picture_bytes(bytes);
        // Files over 2048 bytes are cut every 7 bytes, others at every byte, up to 4096 bytes or
        // the file's size, which is never itself included; e.g. a 10000-byte file is cut at 0, 7,
        // ... 4095, 586 times.
        const size_t step = whole.size() > 2048 ? 7 : 1;
        for (size_t length = 0; length < std::min<size_t>(whole.size(), 4096); length += step, ++judged) {
            std::vector<unsigned char> cut(whole.begin(), whole.begin() + length);
            image::ImageInfo info;
            const int rc = image::probe_image(f.type, cut, info);
            // A cut that still succeeds must report the true size; any failure must be a negative
            // code.
            if (rc == 0) EXPECT_EQ((std::pair(info.width, info.height)), (std::pair(f.width, f.height))) << f.path << " cut at " << length;
            else EXPECT_LT(rc, 0);
        }
        for (int flip = 0; flip < 300; ++flip, ++judged) {
            std::vector<unsigned char> flipped(whole.begin(), whole.end());
            // One random bit in the first 512 bytes (or the whole file if it is smaller), where
            // the headers lie, is flipped. Only a success is judged, and it must report at least 1
            // by 1.
            const size_t at = random() % std::min<size_t>(flipped.size(), 512);
            flipped[at] ^= static_cast<unsigned char>(1u << (random() % 8));
            image::ImageInfo info;
            if (image::probe_image(f.type, flipped, info) == 0) {
                EXPECT_GE(info.width, 1) << f.path;
                EXPECT_GE(info.height, 1) << f.path;
            }
        }
    }
    // 300 flips per fixture plus the cuts must come to more than 10000 probes, so a shrinking
    // fixture set shows up here.
    EXPECT_GT(judged, 10000u);
}

}  // namespace
}  // namespace tova
