#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/allocation_failure.hpp"
#include "platform/mfile.hpp"
#include "platform/platform_fixture.hpp"
#include "platform/zip_deflate.hpp"
#include "platform/zip_package.hpp"

namespace tova {
namespace {

using namespace zip;
using test::AllocationFailure;
using test::read_disk_file;
using test::write_disk_file;

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kUnzip = "/usr/bin/unzip";

struct Entry {
    std::string name;
    std::string content;
    bool zip64_room = false;
};

// Rows as the worksheet writer lays them out: markup around short values.
std::string worksheet_markup(int rows) {
    std::string xml = "<worksheet><sheetData>";
    for (int r = 1; r <= rows; ++r) {
        const std::string row = std::to_string(r);
        xml += "<row r=\"" + row + "\" spans=\"1:6\">";
        for (char column = 'A'; column <= 'F'; ++column) {
            xml += std::string("<c r=\"") + column + row + "\"";
            xml += column % 2 != 0 ? " s=\"3\"><v>" + std::to_string(r * 7 + column) + "</v></c>"
                                   : " t=\"s\"><v>" + std::to_string(r % 50) + "</v></c>";
        }
        xml += "</row>";
    }
    return xml + "</sheetData></worksheet>";
}

// Shared strings of varied words, the kind of part where a short match search loses.
std::string varied_words(size_t bytes) {
    static const char* const kWords[] = {"売上", "数量", "東京", "大阪", "名古屋", "合計", "単価", "商品",
                                         "顧客", "備考", "alpha", "beta", "gamma", "delta"};
    std::mt19937 generator(7);
    std::string xml = "<sst>";
    while (xml.size() < bytes) {
        xml += "<si><t>";
        for (int n = 1 + static_cast<int>(generator() % 6); n > 0; --n) {
            xml += kWords[generator() % std::size(kWords)];
            xml += ' ';
        }
        xml += "</t></si>";
    }
    return xml + "</sst>";
}

std::string random_bytes(size_t count) {
    std::mt19937 generator(11);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator());
    return bytes;
}

std::string inflate_raw(const std::string& deflated) {
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -MAX_WBITS), Z_OK);
    std::string out;
    char buffer[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    int rc;
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (rc == Z_OK);
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(stream.avail_in, 0u);  // one stream, nothing after it
    inflateEnd(&stream);
    return out;
}

// What zlib's default level makes of the same data, without its zlib wrapping.
size_t default_level_size(const std::string& data) {
    uLongf size = compressBound(data.size());
    std::vector<Bytef> out(size);
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(data.data()), data.size(), Z_DEFAULT_COMPRESSION);
    return size - 6;
}

int exit_status(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint32_t u32_at(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

class ZipWriter : public test::PlatformTest {
protected:
    void TearDown() override {
        set_archive_switch(-1);
        PlatformTest::TearDown();
    }

    // Streams the entries into a new archive in pieces of `piece` bytes; the first failure.
    static int write_archive(ArchiveWriter& archive, const std::string& archive_path, const std::vector<Entry>& entries,
                             size_t piece = 65536) {
        if (int rc = archive.open(archive_path)) return rc;
        for (const Entry& entry : entries) {
            if (int rc = archive.begin_entry(entry.name, 0, entry.zip64_room)) return rc;
            for (size_t at = 0; at < entry.content.size(); at += piece) {
                if (int rc = archive.write(entry.content.data() + at, std::min(piece, entry.content.size() - at)))
                    return rc;
            }
            if (int rc = archive.end_entry()) return rc;
        }
        return archive.close();
    }

    // Whether our reader finds exactly these entries in the archive.
    void expect_unpacks_to(const std::string& archive_path, const std::vector<Entry>& entries) {
        std::vector<std::string> names;
        ASSERT_EQ(unpack(kEntriesInMemory, archive_path, "", 100, names), 0);
        ASSERT_EQ(names.size(), entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(names[i], entries[i].name);
            const mem::MFILE* file = mem::mfind(entries[i].name);
            ASSERT_NE(file, nullptr) << entries[i].name;
            EXPECT_TRUE(std::string(file->data.data(), file->size) == entries[i].content) << entries[i].name;
        }
    }

    // Python's zipfile checks every CRC and compares every entry with the expected content.
    void expect_python_reads(const std::string& archive_path, const std::vector<Entry>& entries) {
        if (!std::filesystem::exists(kPython)) return;
        std::filesystem::create_directories(path("expected"));
        for (const Entry& entry : entries) write_disk_file(path("expected/" + entry.name), entry.content);
        write_disk_file(path("check.py"),
                        "import os, sys, zipfile\n"
                        "z = zipfile.ZipFile(sys.argv[1])\n"
                        "assert z.testzip() is None\n"
                        "names = sorted(os.listdir(sys.argv[2]))\n"
                        "assert sorted(z.namelist()) == names, z.namelist()\n"
                        "for n in names:\n"
                        "    assert z.read(n) == open(os.path.join(sys.argv[2], n), 'rb').read(), n\n");
        EXPECT_EQ(exit_status(std::string(kPython) + " " + path("check.py") + " " + archive_path + " " +
                              path("expected")),
                  0);
    }
};

// The entry keeps the short match search only where it stays close to the
// default level's size; the output is one raw deflate stream of the data,
// however many pieces the workers deflated it in.
TEST_F(ZipWriter, DeflatedEntriesStayWithinATenthOfTheDefaultLevel) {
    struct Case {
        const char* what;
        std::string content;
        bool short_walks;
    };
    const Case kCases[] = {
        {"worksheet markup", worksheet_markup(20000), true},
        {"exactly two pieces", worksheet_markup(20000).substr(0, 2 * DeflateChunk::kInputBytes), true},
        {"varied words", varied_words(1 << 20), false},
        {"a small part", "<Types><Default Extension=\"xml\"/></Types>", false},
        {"nothing", "", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        if (c.short_walks) ASSERT_GT(c.content.size(), EntryDeflater::kSampleBytes);
        {
            ArchiveOutput out;
            EntryDeflater deflater;
            ASSERT_EQ(out.open("deflated", false), 0);
            ASSERT_EQ(deflater.init(), 0);
            deflater.start();
            for (size_t at = 0; at < c.content.size(); at += 100000) {
                ASSERT_EQ(deflater.put(reinterpret_cast<const unsigned char*>(c.content.data()) + at,
                                       std::min<size_t>(100000, c.content.size() - at), out),
                          0);
            }
            ASSERT_EQ(deflater.finish(out), 0);
            ASSERT_EQ(out.finish(), 0);
            EXPECT_EQ(deflater.short_walks(), c.short_walks);
            EXPECT_EQ(deflater.crc(), crc32_z(0, reinterpret_cast<const Bytef*>(c.content.data()), c.content.size()));
            EXPECT_EQ(deflater.in_bytes(), c.content.size());
            EXPECT_EQ(deflater.out_bytes(), mem::msize("deflated"));
        }
        const mem::MFILE* file = mem::mfind("deflated");
        ASSERT_NE(file, nullptr);
        const std::string deflated(file->data.data(), file->size);
        EXPECT_TRUE(inflate_raw(deflated) == c.content);
        EXPECT_LE(deflated.size() * 100, default_level_size(c.content) * 110) << deflated.size();
    }
}

// The classic fields with the real limits; lowered limits force every zip64
// record: sizes in a data descriptor, reserved zip64 room in a local header,
// offsets and sizes in the central directory, the zip64 end record. Our own
// reader (minizip) is left out where the central directory has zip64 fields:
// on 64-bit systems it compares them with the wrong all-ones value and never
// reads them.
TEST_F(ZipWriter, Zip64RecordsAreReadBack) {
    const std::vector<Entry> entries = {
        {"empty.xml", ""},
        {"small.xml", "<workbook/>"},
        {"image.bin", random_bytes(3000)},
        {"reserved.xml", std::string(5000, 'r') + "<x/>", true},
        {"sheet.xml", worksheet_markup(8000)},
    };
    struct Case {
        const char* what;
        Zip64Limits limits;
        bool zip64_end;
        bool descriptor;  // and zip64 fields in the central directory
    };
    const Case kCases[] = {
        {"real limits", {}, false, false},
        {"sizes and offsets", {64, 0xFFFF}, true, true},
        {"entry count", {0xFFFFFFFF, 3}, true, false},
        {"everything", {1, 1}, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        mem::mfreeall();
        const std::string archive_path = path("forced.zip");
        ArchiveWriter archive(c.limits);
        ASSERT_EQ(write_archive(archive, archive_path, entries), 0);
        const std::string bytes = read_disk_file(archive_path);
        EXPECT_EQ(bytes.find("PK\x06\x06") != std::string::npos, c.zip64_end);
        EXPECT_EQ(bytes.find("PK\x07\x08") != std::string::npos, c.descriptor);
        EXPECT_EQ(u32_at(bytes, bytes.size() - 22), 0x06054b50u);
        if (!c.descriptor) expect_unpacks_to(archive_path, entries);
        expect_python_reads(archive_path, entries);
        if (std::filesystem::exists(kUnzip)) {
            EXPECT_EQ(exit_status(std::string(kUnzip) + " -tqq " + archive_path), 0);
        }
    }
}

TEST_F(ZipWriter, AnUnfinishedArchiveLeavesNothing) {
    for (int archive_switch : {-1, 0}) {
        SCOPED_TRACE(archive_switch);
        set_archive_switch(archive_switch);
        const std::string archive_path = path("unfinished.xlsx");
        {
            ArchiveWriter archive;
            ASSERT_EQ(archive.open(archive_path), 0);
            ASSERT_EQ(archive.begin_entry("xl/worksheets/sheet1.xml"), 0);
            const std::string xml = worksheet_markup(30000);
            ASSERT_EQ(archive.write(xml.data(), xml.size()), 0);
        }
        EXPECT_FALSE(std::filesystem::exists(archive_path));
        EXPECT_EQ(mem::mfind(archive_path), nullptr);
    }
}

// A small save, walked over every allocation it makes: each failure gives -2
// and leaves no archive; the first run that meets no failure writes it whole.
// Its entries fit one piece each: a system that cannot start the deflater's
// threads has the entry deflated on the caller's thread instead.
TEST_F(ZipWriter, EveryAllocationFailureGivesMinusTwoAndLeavesNothing) {
    const std::vector<Entry> entries = {
        {"[Content_Types].xml", "<Types/>"},
        {"xl/worksheets/sheet1.xml", worksheet_markup(2000)},
        {"xl/sharedStrings.xml", varied_words(280000)},
    };
    for (const Entry& entry : entries) {
        mem::MFILE* file = mem::mopen(entry.name, "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(mem::mwrite(entry.content.data(), 1, entry.content.size(), file), entry.content.size());
        mem::mclose(file);
    }
    for (const Entry& entry : entries) ASSERT_LT(entry.content.size(), DeflateChunk::kInputBytes);
    std::vector<std::string> names;
    for (const Entry& entry : entries) names.push_back(entry.name);
    // glibc loads the time zone at its first use and carries on without it when
    // that fails: loaded here, so that every allocation the walk counts is the writer's.
    dos_date_time(std::time(nullptr));

    struct Save {
        const char* what;
        int (*run)(const std::string& archive_path, const std::vector<Entry>& entries,
                   const std::vector<std::string>& names);
    };
    const Save kSaves[] = {
        {"streamed", [](const std::string& archive_path, const std::vector<Entry>& entries,
                        const std::vector<std::string>&) {
             ArchiveWriter archive;
             return write_archive(archive, archive_path, entries);
         }},
        {"packed", [](const std::string& archive_path, const std::vector<Entry>&,
                      const std::vector<std::string>& names) {
             return pack(kEntriesInMemory, archive_path, "", names);
         }},
    };
    for (const Save& save : kSaves) {
        for (int archive_switch : {-1, 0}) {
            for (AllocationFailure::Mode mode : {AllocationFailure::Mode::Once, AllocationFailure::Mode::FromThenOn}) {
                SCOPED_TRACE(testing::Message() << save.what << " switch " << archive_switch << " mode "
                                                << static_cast<int>(mode));
                set_archive_switch(archive_switch);
                const std::string archive_path = path("walked.xlsx");
                for (long nth = 1;; ++nth) {
                    int rc;
                    bool struck;
                    {
                        AllocationFailure failure(nth, mode);
                        rc = save.run(archive_path, entries, names);
                        struck = failure.struck();
                    }
                    if (!struck) {
                        ASSERT_EQ(rc, 0);
                        ASSERT_GT(nth, 5);
                        break;
                    }
                    ASSERT_EQ(rc, -2) << "allocation " << nth;
                    ASSERT_FALSE(std::filesystem::exists(archive_path)) << "allocation " << nth;
                    ASSERT_EQ(mem::mfind(archive_path), nullptr) << "allocation " << nth;
                }
                if (archive_switch == 0) {
                    const mem::MFILE* archive = mem::mfind(archive_path);
                    ASSERT_NE(archive, nullptr);
                    write_disk_file(archive_path, std::string(archive->data.data(), archive->size));
                    mem::mremove(archive_path);
                }
                set_archive_switch(-1);
                expect_unpacks_to(archive_path, entries);
                std::filesystem::remove(archive_path);
            }
        }
    }
}

}  // namespace
}  // namespace tova
