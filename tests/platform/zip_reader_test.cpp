/*
 * Tests the archive reader: which entry names pass the name check, refusal at open time of
 * archives that hold a climbing name, reading a member in pieces, the member, total and ratio
 * caps, a member whose headers understate its size, and files that are no archive. Fixture tests
 * write each archive into a scratch directory through archive(), then open it with an
 * ArchiveReader. Caps are only checked while members inflate, so read_everything walks open_entry
 * and read_all over every entry to bring a refusal out as a return code.
 */
#include "platform/zip_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_fixture.hpp"
#include "support/test_support.hpp"
#include "support/xlsx_packages.hpp"

namespace tova::zip {
namespace {

class ZipReader : public ::testing::Test {
protected:
    // Each call writes a new numbered file (a0.zip, a1.zip, ...), so the cases of one loop never
    // share a path.
    std::string archive(const std::vector<test::PackageMember>& members) {
        std::string path = dir_ + "/a" + std::to_string(count_++) + ".zip";
        test::write_package(path, members);
        return path;
    }
    // Made once per test, as each test gets its own fixture instance.
    std::string dir_ = test::make_scratch_dir("zip-reader");
    int count_ = 0;
};

// Reads every member to its end: 0 or the first failure.
int read_everything(ArchiveReader& reader) {
    std::string content;
    for (size_t i = 0; i < reader.entries().size(); ++i) {
        if (int rc = reader.open_entry(i)) return rc;
        if (int rc = reader.read_all(content)) return rc;
    }
    return 0;
}

// Rows of styled cells, as a spreadsheet writes a formatted but empty sheet: about as
// compressible as real members get.
std::string formatted_rows(size_t bytes) {
    std::string xml;
    // Whole rows are added until the length reaches bytes, so the result can overshoot by up to
    // one row.
    for (int r = 1; xml.size() < bytes; ++r) {
        xml += "<row r=\"" + std::to_string(r) + "\">";
        for (char c = 'A'; c <= 'J'; ++c) xml += std::string("<c r=\"") + c + std::to_string(r) + "\" s=\"1\"/>";
        xml += "</row>";
    }
    return xml;
}

TEST(ZipEntryNames, OnlyNamesThatStayInsideTheirDirectoryAreSafe) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Unsafe are parent steps, absolute paths, backslashes, drive letters with or without a slash,
    // doubled or dot segments and the empty name; a trailing slash, as for a directory, stays
    // safe.
    constexpr Case kCases[] = {
        {"xl/worksheets/sheet1.xml", true}, {"[Content_Types].xml", true}, {"xl/media/", true},
        {"../evil.txt", false},             {"xl/../../evil", false},      {"/etc/passwd", false},
        {"\\evil", false},                  {"C:/evil", false},            {"c:evil", false},
        {"xl//x.xml", false},               {"xl/./x.xml", false},         {"", false},
    };
    for (const Case& c : kCases) EXPECT_EQ(is_safe_entry_name(c.name), c.safe) << c.name;
}

TEST_F(ZipReader, AnArchiveWithAClimbingMemberIsRefusedBeforeAnythingIsRead) {
    for (const char* name : {"../evil.txt", "xl/../../evil.txt", "C:/evil.txt"}) {
        ArchiveReader reader;
        // The first member is harmless; the second one alone makes open give kRefused, without
        // reading any member.
        EXPECT_EQ(reader.open(archive({{"ok.xml", "<a/>"}, {name, "x"}}), false), ArchiveReader::kRefused) << name;
        EXPECT_EQ(reader.refusal(), Refusal::UnsafeName);
        // The refusal text quotes the offending name.
        EXPECT_NE(reader.refusal_text().find(name), std::string::npos);
    }
}

TEST_F(ZipReader, MembersArriveInPiecesAsTheyInflate) {
    // 3 << 20 is 3 MiB, so reading it in 1000-byte blocks takes thousands of read calls.
    const std::string big = formatted_rows(3 << 20);
    ArchiveReader reader;
    ASSERT_EQ(reader.open(archive({{"small.xml", "<a/>"}, {"big.xml", big}}), false), 0);
    ASSERT_EQ(reader.entries().size(), 2u);
    EXPECT_EQ(reader.entries()[1].uncompressed_size, big.size());
    ASSERT_EQ(reader.open_entry(1), 0);
    std::string joined;
    char block[1000];
    // read gives the byte count of each piece; 0 or a negative value ends the loop.
    for (long got; (got = reader.read(block, sizeof block)) > 0;) joined.append(block, static_cast<size_t>(got));
    EXPECT_EQ(joined, big);
}

TEST_F(ZipReader, CapsRefuseBombsAndAdmitRealMembers) {
    const std::string zeros(8 << 20, '0');
    const std::string rows = formatted_rows(8 << 20);
    struct Case {
        const char* what;
        UnpackLimits limits;
        std::vector<test::PackageMember> members;
        int result;
        Refusal refusal;
    };
    // Zeros of 8 MiB pass a 4 MiB member cap only if uncapped; two 8 MiB members are 16 MiB
    // against a 12 MiB total; default limits admit 8 MiB of formatted rows; 1000 spaces pass even
    // a ratio cap of 2.
    const Case kCases[] = {
        {"one member too large", {.member_bytes = 4 << 20}, {{"z", zeros}}, ArchiveReader::kRefused, Refusal::MemberTooLarge},
        {"all members too large", {.total_bytes = 12 << 20}, {{"a", rows}, {"b", rows}}, ArchiveReader::kRefused,
         Refusal::TotalTooLarge},
        {"compressed too well", {.max_ratio = 100}, {{"z", zeros}}, ArchiveReader::kRefused, Refusal::RatioTooHigh},
        {"formatted rows", {}, {{"xl/worksheets/sheet1.xml", rows}}, 0, Refusal::None},
        {"small members compress as they like", {.max_ratio = 2}, {{"s", std::string(1000, ' ')}}, 0, Refusal::None},
    };
    for (const Case& c : kCases) {
        ArchiveReader reader(c.limits);
        // Opening succeeds in every case; only reading all members gives the refusal.
        ASSERT_EQ(reader.open(archive(c.members), false), 0) << c.what;
        EXPECT_EQ(read_everything(reader), c.result) << c.what;
        EXPECT_EQ(reader.refusal(), c.refusal) << c.what;
    }
}

TEST_F(ZipReader, AMemberLyingAboutItsSizeNeverReadsBeyondIt) {
    const std::string content(100000, 'x');
    std::string path = archive({{"lie.xml", content}});
    std::string bytes = test::read_disk_file(path);
    // Declare 100 bytes in the local and the central header.
    for (uint32_t signature : {0x04034b50u, 0x02014b50u}) {
        const size_t size_offset = signature == 0x04034b50u ? 22 : 24;
        // The signature's bytes in little-endian order, as they appear in the file.
        const char sig[4] = {static_cast<char>(signature), static_cast<char>(signature >> 8),
                             static_cast<char>(signature >> 16), static_cast<char>(signature >> 24)};
        size_t at = bytes.find(std::string(sig, 4));
        ASSERT_NE(at, std::string::npos);
        // Writes the size as 100 in little-endian: low byte 100, the other three 0.
        bytes[at + size_offset] = 100;
        bytes[at + size_offset + 1] = bytes[at + size_offset + 2] = bytes[at + size_offset + 3] = 0;
    }
    test::write_disk_file(path, bytes);
    ArchiveReader reader;
    ASSERT_EQ(reader.open(path, false), 0);
    ASSERT_EQ(reader.open_entry(0), 0);
    std::string got;
    // The member inflates to 100000 bytes, so read_all fails with a negative code and hands over
    // no more than the 100 declared bytes.
    EXPECT_LT(reader.read_all(got), 0);
    EXPECT_LE(got.size(), 100u);
}

TEST_F(ZipReader, WhatIsNoArchiveCannotBeOpened) {
    std::string path = dir_ + "/not.zip";
    // Only a local header signature with nothing valid after it; open gives -101, the same code as
    // for a file that does not exist.
    test::write_disk_file(path, "PK\x03\x04 but nothing else");
    ArchiveReader reader;
    EXPECT_EQ(reader.open(path, false), -101);
    ArchiveReader missing;
    EXPECT_EQ(missing.open(dir_ + "/missing.zip", false), -101);
}

}  // namespace
}  // namespace tova::zip
