/*
 * Tests packing files into a zip archive and unpacking it. The entries are held either as
 * in-memory files (kEntriesInMemory) or in a directory tree on disk (mode 1). The archive itself
 * lives on disk or in the memory-file table, depending on the archive switch. The ZipPackage
 * fixture restores the switch after each test and provides helpers that pack memory entries,
 * capture a small package's bytes and unpack bytes as a memory archive. The tests cover round
 * trips, return codes for bad arguments and limits, directory and hostile entry names, entry
 * dates, allocation failures and damaged or truncated archives, whose fields are read at fixed zip
 * header offsets.
 */
#include "platform/zip_package.hpp"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/allocation_failure.hpp"
#include "platform/mfile.hpp"
#include "platform/platform_fixture.hpp"
#include "tova_api.h"

namespace tova {
namespace {

using namespace zip;
using test::read_disk_file;
using test::write_disk_file;

// One archive member: the name it is stored under and its exact bytes.
struct Entry {
    std::string name;
    std::string content;
};

// An ASSERT inside a void helper returns only from the helper, so the calling test continues after
// a failure here.
void put_memory_file(const std::string& name, const std::string& content) {
    mem::MFILE* file = mem::mopen(name, "wb");
    ASSERT_NE(file, nullptr) << name;
    // mwrite counts items of size 1, so a complete write returns content.size().
    ASSERT_EQ(mem::mwrite(content.data(), 1, content.size(), file), content.size());
    mem::mclose(file);
}

// The content of a memory file, or nullopt when there is none of that name.
std::optional<std::string> memory_content(const std::string& name) {
    const mem::MFILE* file = mem::mfind(name);
    if (file == nullptr) return std::nullopt;
    // The length comes from file->size, so only that many bytes of data are copied.
    return std::string(file->data.data(), file->size);
}

std::string random_bytes(size_t count) {
    // A fixed seed gives the same bytes on every run, so failures reproduce and archive sizes stay
    // the same between runs.
    std::mt19937 generator(20240611);
    std::string bytes(count, '\0');
    // Each generator() call yields 32 bits; the cast keeps the low 8.
    for (char& byte : bytes) byte = static_cast<char>(generator());
    return bytes;
}

std::vector<std::string> names_of(const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const Entry& entry : entries) names.push_back(entry.name);
    return names;
}

// Reads a little-endian 16-bit zip field. Each byte goes through uint8_t so that a negative char
// cannot sign-extend into the high byte. For example, bytes 0x50 0x4B give 0x4B50.
uint16_t u16_at(const std::string& bytes, size_t offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

// The low half comes first: bytes 50 4B 05 06 read as 0x06054b50.
uint32_t u32_at(const std::string& bytes, size_t offset) {
    return u16_at(bytes, offset) | static_cast<uint32_t>(u16_at(bytes, offset + 2)) << 16;
}

// Writes value little-endian over four bytes; the string must already reach offset + 3.
void put_u32(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// Writes entries with exactly the given names through minizip's own disk
// functions, for names this library's packer would never store.
void write_raw_archive(const std::string& path, const std::vector<Entry>& entries) {
    // APPEND_STATUS_CREATE starts a new archive file at path.
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    for (const Entry& entry : entries) {
        // Zeroed info leaves each entry's date and attribute fields at zero.
        zip_fileinfo info{};
        // The nullptr and 0 pairs mean no extra fields and no comment; the final 0 asks for no
        // zip64 record for this entry.
        ASSERT_EQ(zipOpenNewFileInZip64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(archive, entry.content.data(), static_cast<unsigned>(entry.content.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    }
    // zipClose writes the central directory and the end record; only then can unzip read the file.
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
}

// The DOS date and time minizip reports for the first entry of a disk archive.
uint32_t first_entry_dos_date(const std::string& path) {
    // unzOpen64 positions on the first entry, so the info read below belongs to that entry. EXPECT
    // is used instead of ASSERT so the helper can still return a value.
    unzFile archive = unzOpen64(path.c_str());
    EXPECT_NE(archive, nullptr);
    if (archive == nullptr) return 0;
    unz_file_info64 info{};
    EXPECT_EQ(unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    unzClose(archive);
    // dosDate carries the date in its high 16 bits and the time in its low 16, the same layout as
    // the local header field that u32_at reads at offset 10.
    return static_cast<uint32_t>(info.dosDate);
}

// The switch is left alone on entry, so the first test sees its initial value.
class ZipPackage : public test::PlatformTest {
protected:
    // -1 is the value for which archive_on_disk() holds, so a test that switches to memory
    // archives cannot pass that choice on to the next test.
    void TearDown() override {
        set_archive_switch(-1);
        PlatformTest::TearDown();
    }

    // Packs `entries` as memory files into the archive at `archive`, then
    // leaves only the archive behind (a memory archive stays in the table).
    void pack_memory_entries(const std::string& archive, const std::vector<Entry>& entries) {
        for (const Entry& entry : entries) put_memory_file(entry.name, entry.content);
        // The source directory argument is empty because the entries are read from memory files.
        ASSERT_EQ(pack(kEntriesInMemory, archive, "", names_of(entries)), 0);
        // Removing the entries after packing means a later unpack must recreate them from the
        // archive.
        for (const Entry& entry : entries) mem::mremove(entry.name);
    }

    // The bytes of a small package, packed into memory.
    std::string small_package_bytes() {
        // Switch 0 makes pack write the archive as the memory file pkg.zip, from which the bytes
        // are copied.
        set_archive_switch(0);
        // Three entries, which is the names.size() of 3 that the allocation test and the
        // flipped-byte test check against.
        pack_memory_entries("pkg.zip", {{"[Content_Types].xml", std::string(300, 'x') + "<Types/>"},
                                        {"xl/workbook.xml", "<workbook><sheets/></workbook>"},
                                        {"xl/media/image1.bin", random_bytes(200)}});
        std::string bytes = *memory_content("pkg.zip");
        // Clearing the table leaves no trace of packing for the test that then uses the bytes.
        mem::mfreeall();
        return bytes;
    }

    // Unpacks `bytes` as a memory archive into memory files, everything else cleared first.
    int unpack_bytes(const std::string& bytes, std::vector<std::string>& names) {
        mem::mfreeall();
        set_archive_switch(0);
        put_memory_file("bad.zip", bytes);
        // 1000 slots is far more than the three entries of small_package_bytes need; the return
        // value is unpack's code, unchanged.
        return unpack(kEntriesInMemory, "bad.zip", "", 1000, names);
    }
};

TEST_F(ZipPackage, MemoryFilesRoundTripWithNamesInOrder) {
    const std::vector<Entry> entries = {
        {"[Content_Types].xml", "<Types xmlns=\"urn:x\"/>"},
        {"xl/worksheets/sheet1.xml", std::string(100000, 'a') + "<sheetData/>"},
        {"xl/media/image1.bin", random_bytes(5 * 1024 * 1024)},
        {"docProps/empty.xml", ""},
        {"a.txt", "last"},
    };
    // Runs once with a disk archive (-1) and once with a memory archive (0); the 5 MiB random
    // entry and the empty entry cover large and zero-length data.
    for (int archive_switch : {-1, 0}) {
        SCOPED_TRACE(archive_switch);
        set_archive_switch(archive_switch);
        const std::string archive = path("round.xlsx");
        pack_memory_entries(archive, entries);
        std::vector<std::string> names;
        ASSERT_EQ(unpack(kEntriesInMemory, archive, "", 1000, names), 0);
        // Names come back in packing order, not sorted: a.txt stays last.
        EXPECT_EQ(names, names_of(entries));
        for (const Entry& entry : entries) {
            EXPECT_EQ(memory_content(entry.name), entry.content) << entry.name;
        }
        // Frees the unpacked entries and, under switch 0, the memory archive before the next
        // switch value runs.
        mem::mfreeall();
    }
}

// Reading a package, walked over every allocation it makes: each failure
// gives -2 (-104 for the read buffer) or is overcome, never a crash or another code.
TEST_F(ZipPackage, EveryAllocationFailureOfAnUnpackGivesMinusTwo) {
    // The package is built before any allocation is made to fail.
    const std::string bytes = small_package_bytes();
    dos_date_time(std::time(nullptr));  // glibc's time zone, loaded once and for all
    for (int archive_switch : {-1, 0}) {
        for (auto mode : {test::AllocationFailure::Mode::Once, test::AllocationFailure::Mode::FromThenOn}) {
            SCOPED_TRACE(testing::Message() << "switch " << archive_switch << " mode " << static_cast<int>(mode));
            const std::string archive = archive_switch == 0 ? "pkg.zip" : path("pkg.zip");
            // nth counts upward from 1. Each round rebuilds the archive from bytes, arms a failure
            // at nth and unpacks. The loop ends at the first nth where struck() reports false, and
            // at that point the unpack must succeed with all three names.
            long nth = 1;
            for (;; ++nth) {
                // Everything is reset each round, so a partly unpacked earlier attempt leaves no
                // memory files behind.
                mem::mfreeall();
                set_archive_switch(archive_switch);
                if (archive_switch == 0) put_memory_file(archive, bytes);
                else write_disk_file(archive, bytes);
                std::vector<std::string> names;
                int rc;
                bool struck;
                {
                    // The failure object exists only across the unpack call, and struck is read
                    // before the object is destroyed.
                    test::AllocationFailure failure(nth, mode);
                    rc = unpack(kEntriesInMemory, archive, "", 1000, names);
                    struck = failure.struck();
                }
                if (!struck) {
                    ASSERT_EQ(rc, 0);
                    EXPECT_EQ(names.size(), 3u);
                    break;
                }
                // minizip looks for zip64 records first and falls back to the classic
                // ones when that search cannot allocate: a whole unpack is fine too.
                if (rc == 0) ASSERT_EQ(names.size(), 3u) << "allocation " << nth;
                else ASSERT_TRUE(rc == -2 || rc == -104) << "allocation " << nth << ": " << rc;
            }
            // More than five rounds must have run, which shows the unpack's allocations were
            // actually reached.
            EXPECT_GT(nth, 5);
        }
    }
}

TEST_F(ZipPackage, SwitchDecidesWhereTheArchiveLives) {
    put_memory_file("xl/workbook.xml", "<workbook/>");
    const std::vector<std::string> names = {"xl/workbook.xml"};

    // A disk archive is what the switch gives at the start of this test.
    ASSERT_TRUE(archive_on_disk());
    ASSERT_EQ(pack(kEntriesInMemory, path("disk.xlsx"), "", names), 0);
    EXPECT_TRUE(std::filesystem::exists(path("disk.xlsx")));
    // A disk archive adds no memory file under its path.
    EXPECT_EQ(mem::mfind(path("disk.xlsx")), nullptr);

    // Selects memory archives; the call returns 0 on success.
    EXPECT_EQ(pel_zip_on_memory(0), 0);
    ASSERT_EQ(pack(kEntriesInMemory, path("memory.xlsx"), "", names), 0);
    EXPECT_FALSE(std::filesystem::exists(path("memory.xlsx")));
    std::optional<std::string> archive = memory_content(path("memory.xlsx"));
    ASSERT_TRUE(archive.has_value());
    // A memory archive begins with the local header signature, and it has the same size as the
    // disk archive of the same entry.
    EXPECT_EQ(archive->substr(0, 4), "PK\x03\x04");
    EXPECT_EQ(archive->size(), read_disk_file(path("disk.xlsx")).size());

    EXPECT_EQ(pel_zip_on_memory(-1), 0);
    EXPECT_TRUE(archive_on_disk());
}

// The file held 100000 bytes before packing, so the 22-byte result shows that the old file was
// replaced rather than written over in place.
TEST_F(ZipPackage, PackingOnDiskReplacesAnExistingArchive) {
    write_disk_file(path("old.xlsx"), std::string(100000, 'z'));
    ASSERT_EQ(pack(kEntriesInMemory, path("old.xlsx"), "", {}), 0);
    const std::string bytes = read_disk_file(path("old.xlsx"));
    ASSERT_EQ(bytes.size(), 22u);  // an end record alone: no entries
    // The end record's signature, read little-endian.
    EXPECT_EQ(u32_at(bytes, 0), 0x06054b50u);
}

TEST_F(ZipPackage, EntriesBeyondTheSlotsFailBeforeAnythingIsExtracted) {
    std::vector<Entry> entries;
    for (int i = 0; i < 1500; ++i) entries.push_back({"xl/part" + std::to_string(i) + ".xml", "<p/>"});
    pack_memory_entries(path("many.xlsx"), entries);
    struct Case {
        size_t slots;
        int rc;
    };
    // unpack needs more slots than there are entries: with 1500 entries, 1500 slots still give -9,
    // and only 1501 slots succeed.
    constexpr Case kCases[] = {{1000, -9}, {1500, -9}, {1501, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.slots);
        mem::mfreeall();
        std::vector<std::string> names;
        EXPECT_EQ(unpack(kEntriesInMemory, path("many.xlsx"), "", c.slots, names), c.rc);
        EXPECT_EQ(names.size(), c.rc == 0 ? 1500u : 0u);
        // An mcount of 0 on -9 shows that no entry was written before the count was refused.
        EXPECT_EQ(mem::mcount(), c.rc == 0 ? 1500u : 0u);
    }
}

// Names ending in '/' or '\\' are treated as directories: in memory mode they create no file and
// are left out of names.
TEST_F(ZipPackage, DirectoryEntriesYieldNoFileAndNoName) {
    write_raw_archive(path("dirs.zip"), {{"xl/", ""}, {"xl/workbook.xml", "<w/>"}, {"xl\\media\\", ""}});
    std::vector<std::string> names;
    ASSERT_EQ(unpack(kEntriesInMemory, path("dirs.zip"), "", 10, names), 0);
    EXPECT_EQ(names, std::vector<std::string>{"xl/workbook.xml"});
    EXPECT_EQ(mem::mfind("xl/"), nullptr);
    EXPECT_EQ(mem::mfind("xl\\media\\"), nullptr);
    EXPECT_EQ(mem::mcount(), 1u);
}

TEST_F(ZipPackage, LeadingSlashesAreNotStored) {
    struct Case {
        const char* listed;
        const char* stored;
    };
    // Leading '/' and '\\' characters, whether repeated or mixed, are stripped from stored names;
    // inner backslashes are kept.
    constexpr Case kCases[] = {
        {"/xl/workbook.xml", "xl/workbook.xml"},
        {"\\docProps\\app.xml", "docProps\\app.xml"},
        {"/\\//mixed.xml", "mixed.xml"},
        {"plain.xml", "plain.xml"},
    };
    std::vector<std::string> listed, stored;
    for (const Case& c : kCases) {
        // Each file's content is its listed name, so after unpacking every stored name maps back
        // to the name that was listed.
        put_memory_file(c.listed, c.listed);
        listed.push_back(c.listed);
        stored.push_back(c.stored);
    }
    ASSERT_EQ(pack(kEntriesInMemory, path("slash.zip"), "", listed), 0);
    // Clearing memory before unpacking ensures the files found afterwards were recreated from the
    // archive.
    mem::mfreeall();
    std::vector<std::string> names;
    ASSERT_EQ(unpack(kEntriesInMemory, path("slash.zip"), "", 10, names), 0);
    EXPECT_EQ(names, stored);
    for (const Case& c : kCases) EXPECT_EQ(memory_content(c.stored), c.listed);
}

// Memory files have no times of their own: their entries carry the time of
// packing, a real DOS date (never day 0 of 1980).
TEST_F(ZipPackage, MemoryFileEntriesCarryThePackingTime) {
    put_memory_file("xl/styles.xml", "<styleSheet/>");
    // The entry's time must fall between DOS stamps taken just before and just after pack.
    // Comparing DOS values avoids mismatches from their two-second steps, and putting the date in
    // the high bits makes the packed numbers order like times.
    const uint32_t before = dos_date_time(std::time(nullptr));
    ASSERT_EQ(pack(kEntriesInMemory, path("dated.zip"), "", {"xl/styles.xml"}), 0);
    const uint32_t after = dos_date_time(std::time(nullptr));
    const std::string bytes = read_disk_file(path("dated.zip"));
    ASSERT_GT(bytes.size(), 30u);
    const uint32_t local = u32_at(bytes, 10);  // local header: time, then date
    EXPECT_GE(local, before);
    EXPECT_LE(local, after);
    // minizip's reading of the central directory must agree with the local header.
    EXPECT_EQ(first_entry_dos_date(path("dated.zip")), local);
}

TEST_F(ZipPackage, PythonZipfileAcceptsThePackage) {
    constexpr const char* kPython = "/usr/bin/python3";
    // The test is skipped, not failed, when python3 is absent.
    if (!std::filesystem::exists(kPython)) GTEST_SKIP() << "no " << kPython;
    const std::vector<Entry> entries = {
        {"[Content_Types].xml", "<Types/>"},
        {"xl/media/image1.bin", random_bytes(300000)},
        {"xl/empty.xml", ""},
    };
    pack_memory_entries(path("python.xlsx"), entries);
    // An archive with no entries is checked too.
    pack_memory_entries(path("empty.xlsx"), {});
    for (const char* archive : {"python.xlsx", "empty.xlsx"}) {
        const bool full = std::strcmp(archive, "python.xlsx") == 0;
        // The script exits 0 only when testzip finds no bad entry and namelist equals the
        // arguments after the path. No names are passed for empty.xlsx, so its list must be empty.
        std::string command = std::string(kPython) +
                              " -c 'import sys, zipfile\n"
                              "z = zipfile.ZipFile(sys.argv[1])\n"
                              "sys.exit(0 if z.testzip() is None and z.namelist() == sys.argv[2:] else 1)' '" +
                              path(archive) + "'";
        if (full) {
            for (const Entry& entry : entries) command += " '" + entry.name + "'";
        }
        int status = std::system(command.c_str());
        // system returns a wait status; WIFEXITED separates a normal exit from one caused by a
        // signal.
        ASSERT_TRUE(WIFEXITED(status)) << archive;
        EXPECT_EQ(WEXITSTATUS(status), 0) << archive;
    }
}

TEST_F(ZipPackage, ArgumentsAndMissingFiles) {
    write_raw_archive(path("one.zip"), {{"a.xml", "a"}});
    struct Case {
        int mode;
        const char* archive;
        const char* dest;
        size_t slots;
        int rc;
    };
    // Zero slots, or mode 1 with an empty destination, give -3; a missing archive gives -101; a
    // single entry still needs two slots.
    const Case kCases[] = {
        {kEntriesInMemory, "one.zip", "", 0, -3},
        {1, "one.zip", "", 10, -3},
        {kEntriesInMemory, "missing.zip", "", 10, -101},
        {kEntriesInMemory, "one.zip", "", 1, -9},
        {kEntriesInMemory, "one.zip", "", 2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.archive << " slots " << c.slots);
        // names starts out non-empty, showing that unpack clears it on failure and replaces it on
        // success.
        std::vector<std::string> names = {"stale"};
        EXPECT_EQ(unpack(c.mode, path(c.archive), c.dest, c.slots, names), c.rc);
        EXPECT_EQ(names.size(), c.rc == 0 ? 1u : 0u);
    }
    std::vector<std::string> names;
    // If the path were cut at the embedded NUL, it would open one.zip and succeed; -101 shows the
    // whole string is used.
    EXPECT_EQ(unpack(kEntriesInMemory, path("one.zip") + std::string(1, '\0') + "x", "", 10, names), -101);

    // pack gives -101 for a missing memory entry, for a missing disk file and for an archive in a
    // directory that does not exist.
    EXPECT_EQ(pack(kEntriesInMemory, path("p.zip"), "", {"not-in-memory-or-on-disk"}), -101);
    EXPECT_EQ(pack(1, path("p.zip"), scratch_, {"no-such-file"}), -101);
    EXPECT_EQ(pack(kEntriesInMemory, path("no-such-dir/p.zip"), "", {}), -101);
}

TEST_F(ZipPackage, EntryNamesUpTo256BytesAreAccepted) {
    struct Case {
        size_t length;
        int rc;
    };
    // 256 bytes is the longest entry name accepted; 257 gives -9.
    constexpr Case kCases[] = {{1, 0}, {256, 0}, {257, -9}, {1000, -9}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.length);
        mem::mfreeall();
        const std::string name(c.length, 'n');
        // A short entry comes first, so the long name is met only after one entry has already been
        // read.
        write_raw_archive(path("long.zip"), {{"first.xml", "1"}, {name, "x"}});
        std::vector<std::string> names;
        EXPECT_EQ(unpack(kEntriesInMemory, path("long.zip"), "", 10, names), c.rc);
        if (c.rc == 0) EXPECT_EQ(memory_content(name), "x");
    }
}

TEST_F(ZipPackage, UnpackedBytesAreBounded) {
    // Two 1 MiB entries of zeros compress to under 10000 bytes, and the sixth argument caps the
    // unpacked bytes.
    const std::string zeros(1 << 20, '\0');
    pack_memory_entries(path("bomb.zip"), {{"a.xml", zeros}, {"b.xml", zeros}});
    ASSERT_LT(std::filesystem::file_size(path("bomb.zip")), 10000u);
    struct Case {
        uint64_t limit;
        int rc;
    };
    // Exactly 2 MiB succeeds and one byte less fails. The 1 MiB case also fails, although each
    // entry alone fits, so the cap applies to the total of all entries.
    constexpr Case kCases[] = {{2u << 20, 0}, {(2u << 20) - 1, -2}, {1u << 20, -2}, {1000, -2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.limit);
        mem::mfreeall();
        std::vector<std::string> names;
        EXPECT_EQ(unpack(kEntriesInMemory, path("bomb.zip"), "", 10, names, c.limit), c.rc);
    }
    std::vector<std::string> names;
    // The cap applies to disk unpacks as well.
    EXPECT_EQ(unpack(1, path("bomb.zip"), path("out"), 10, names, 1000), -2);
}

// Not the last bytes of the end record: they are zeros here (the high bytes of
// an offset and the empty comment's length), which reading past the end yields too.
TEST_F(ZipPackage, TruncatedArchivesFail) {
    const std::string bytes = small_package_bytes();
    // Cuts cover an empty archive, a single byte, the signature alone, a header of 30 bytes, half
    // the archive, a cut just before the 22-byte end record and a cut inside it.
    for (size_t length : {size_t{0}, size_t{1}, size_t{4}, size_t{30}, bytes.size() / 2, bytes.size() - 22,
                          bytes.size() - 10}) {
        SCOPED_TRACE(length);
        std::vector<std::string> names;
        EXPECT_LT(unpack_bytes(bytes.substr(0, length), names), 0);
    }
}

TEST_F(ZipPackage, DamagedStructuresFail) {
    const std::string good = small_package_bytes();
    // With no archive comment, the end record is the last 22 bytes.
    const size_t end_record = good.size() - 22;
    ASSERT_EQ(u32_at(good, end_record), 0x06054b50u);
    // Offset 16 of the end record holds where the central directory starts.
    const size_t central = u32_at(good, end_record + 16);
    // Data begin after a local header of 30 fixed bytes, plus the name length at offset 26 and the
    // extra-field length at offset 28.
    const size_t first_data = 30 + u16_at(good, 26) + u16_at(good, 28);
    struct Case {
        const char* what;
        size_t offset;
    };
    const Case kCases[] = {
        {"local header signature", 0},
        {"first compressed byte", first_data},
        {"middle of the first entry's data", first_data + 10},
        {"central directory signature", central},
        {"central directory CRC", central + 16},
        {"end record signature", end_record},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string bytes = good;
        // XOR with 0x5A always changes the byte.
        bytes[c.offset] = static_cast<char>(bytes[c.offset] ^ 0x5A);
        std::vector<std::string> names;
        EXPECT_LT(unpack_bytes(bytes, names), 0);
    }

    // Both headers claim one byte more than the data hold: the data end early.
    std::string longer = good;
    // Offset 22 of the local header and offset 24 of the central entry hold the uncompressed size.
    // Raising both by one makes the reader expect a byte the data cannot supply, which surfaces as
    // minizip's CRC error code.
    put_u32(longer, 22, u32_at(good, 22) + 1);
    put_u32(longer, central + 24, u32_at(good, central + 24) + 1);
    std::vector<std::string> names;
    EXPECT_EQ(unpack_bytes(longer, names), UNZ_CRCERROR);
}

// Under the sanitizers this shows that no single damaged byte makes the
// unpacker read or write out of bounds.
TEST_F(ZipPackage, EveryFlippedByteIsSurvived) {
    const std::string good = small_package_bytes();
    for (size_t offset = 0; offset < good.size(); ++offset) {
        // 0xFF flips every bit and 0x01 only the lowest. An rc of 0 is allowed where the byte does
        // not matter, but no positive code and no more than three names.
        for (uint8_t mask : {uint8_t{0xFF}, uint8_t{0x01}}) {
            std::string bytes = good;
            bytes[offset] = static_cast<char>(bytes[offset] ^ mask);
            std::vector<std::string> names;
            int rc = unpack_bytes(bytes, names);
            EXPECT_LE(rc, 0) << offset;
            EXPECT_LE(names.size(), 3u) << offset;
        }
    }
}

TEST_F(ZipPackage, DiskTreeRoundTripKeepsContentsAndTimes) {
    const std::string source = path("src");
    const std::vector<Entry> entries = {
        {"a.txt", "alpha"},
        {"sub/b.bin", random_bytes(70000)},
        {"sub/deeper/c.txt", ""},
    };
    // mktime reads these fields as local time; tm_isdst -1 lets it decide daylight saving, and
    // tm_mon 5 is June.
    std::tm local{};
    local.tm_year = 2021 - 1900;
    local.tm_mon = 5;
    local.tm_mday = 15;
    local.tm_hour = 12;
    local.tm_min = 34;
    local.tm_sec = 56;
    local.tm_isdst = -1;
    const std::time_t stamp = std::mktime(&local);
    for (const Entry& entry : entries) {
        std::filesystem::create_directories(std::filesystem::path(source + "/" + entry.name).parent_path());
        write_disk_file(source + "/" + entry.name, entry.content);
        // Access and modification times are both set to stamp; its even seconds, 56, survive DOS's
        // two-second steps.
        const timespec times[2] = {{stamp, 0}, {stamp, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (source + "/" + entry.name).c_str(), times, 0), 0);
    }
    std::vector<std::string> listed = names_of(entries);
    // A leading slash on one listed name checks that disk packing strips it too; names comes back
    // without it.
    listed[2] = "/" + listed[2];
    ASSERT_EQ(pack(1, path("tree.zip"), source, listed), 0);
    EXPECT_EQ(first_entry_dos_date(path("tree.zip")), dos_date_time(stamp));

    const std::string dest = path("dest");
    // The stale subdirectory must be gone after unpacking, so unpacking to disk replaces what dest
    // held.
    std::filesystem::create_directories(dest + "/old");
    write_disk_file(dest + "/old/stale.txt", "stale");
    std::vector<std::string> names;
    ASSERT_EQ(unpack(1, path("tree.zip"), dest, 10, names), 0);
    EXPECT_EQ(names, names_of(entries));
    EXPECT_FALSE(std::filesystem::exists(dest + "/old"));
    // Disk mode leaves no memory files.
    EXPECT_EQ(mem::mcount(), 0u);
    for (const Entry& entry : entries) {
        EXPECT_EQ(read_disk_file(dest + "/" + entry.name), entry.content) << entry.name;
        struct stat status {};
        ASSERT_EQ(::stat((dest + "/" + entry.name).c_str(), &status), 0);
        // Modification times are restored from the entries' DOS dates.
        EXPECT_EQ(status.st_mtime, stamp) << entry.name;
    }
}

TEST_F(ZipPackage, DiskUnpackRefusesNamesThatLeaveTheDirectory) {
    struct Case {
        const char* name;
        int rc;
    };
    // '..' components, an absolute path, a backslash '..' and an empty component give -1; a
    // directory entry gives 0 and is created inside the destination.
    constexpr Case kCases[] = {
        {"../evil.txt", -1}, {"a/../../evil.txt", -1}, {"/tmp/evil.txt", -1},
        {"..\\evil.txt", -1}, {"a//b.txt", -1},         {"made/dir/", 0},
    };
    std::filesystem::create_directories(path("jail"));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        write_raw_archive(path("hostile.zip"), {{c.name, "x"}});
        std::vector<std::string> names;
        EXPECT_EQ(unpack(1, path("hostile.zip"), path("jail/inner"), 10, names), c.rc);
        // Directory entries add no name here either.
        EXPECT_TRUE(names.empty());
        EXPECT_FALSE(std::filesystem::exists(path("jail/evil.txt")));
        EXPECT_FALSE(std::filesystem::exists(path("evil.txt")));
    }
    EXPECT_TRUE(std::filesystem::is_directory(path("jail/inner/made/dir")));
}

TEST_F(ZipPackage, DosDatesOfLocalTimes) {
    struct Case {
        int year, month, day, hour, minute, second;
        uint32_t dos;
    };
    // DOS layout: years since 1980 in bits 25 to 31, month in 21 to 24, day in 16 to 20, hour in
    // 11 to 15, minute in 5 to 10 and halved seconds in 0 to 4. For 12:34:56 on 15 June 2021 that
    // is 41, 6, 15, 12, 34 and 56 / 2 = 28. Times before 1980 become 1 January 1980, 00:00:00.
    constexpr Case kCases[] = {
        {2021, 6, 15, 12, 34, 56, (41u << 25) | (6u << 21) | (15u << 16) | (12u << 11) | (34u << 5) | 28u},
        {1980, 1, 1, 0, 0, 0, (1u << 21) | (1u << 16)},
        {1975, 3, 3, 3, 3, 3, (1u << 21) | (1u << 16)},  // before the format's first day
        {2107, 12, 31, 23, 59, 59, (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.year);
        std::tm local{};
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        local.tm_isdst = -1;
        const std::time_t time = std::mktime(&local);
        EXPECT_EQ(dos_date_time(time), c.dos);
        // Odd seconds are lost, so 59 comes back as 58. The check is skipped before 1980, where
        // the date was replaced.
        if (c.year >= 1980) EXPECT_EQ(time_of_dos(c.dos), time - c.second % 2);
    }
}

}  // namespace
}  // namespace tova
