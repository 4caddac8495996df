/*
 * Tests the in-memory file table: `mopen` finds or creates a record by name and, for read and
 * append modes, loads a disk file when the name is not in the table. `mread`, `mwrite` and `mseek`
 * then act on the record's size, position and capacity. Other tests cover `mremove` keeping a
 * slot, `mcopy` and `TOVA_swap_book` moving the table aside and back, per-book tables entered
 * through `SpaceScope` and handed back with `publish`, and the open-file limit. The `Unload` tests
 * cover `tob_unload_mfile` writing the table under a directory while refusing names that would
 * leave it. Records stay in the table after `mclose`, so tests keep using the pointers they got.
 */
#include "platform/mfile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <string>

#include "platform/encoding.hpp"
#include "platform/platform_fixture.hpp"
#include "tova_api.h"

namespace tova {
namespace {

using namespace mem;
using test::read_disk_file;
using test::write_disk_file;

// Adds nothing to `PlatformTest`; each test's setup comes from that fixture.
class MemFile : public test::PlatformTest {};

// Creates or reuses the record through the write path, writes `content` as one-byte items and
// closes it. The returned pointer stays usable because closing leaves the record in the table.
MFILE* file_with(const std::string& name, const std::string& content) {
    MFILE* file = mopen(name, "wb");
    EXPECT_NE(file, nullptr) << name;
    if (file != nullptr) {
        EXPECT_EQ(mwrite(content.data(), 1, content.size(), file), content.size());
    }
    mclose(file);
    return file;
}

// Reads only the first `size` bytes, since `data` is sized to the capacity; a 5-byte write still
// leaves 1024 bytes of capacity.
std::string content_of(const MFILE* file) { return std::string(file->data.data(), file->size); }

// Every refused case returns null without setting a message and adds nothing to the table. The
// cases are an empty name, a 257-byte name, modes other than lowercase "wb", "rb" or "ab", and a
// name with an embedded NUL.
TEST_F(MemFile, RefusesBadModesAndNamesWithoutMessage) {
    struct Case {
        std::string name;
        const char* mode;
    };
    const Case cases[] = {
        {"", "wb"}, {std::string(257, 'n'), "wb"}, {"a", "w"},  {"a", "rb+"},
        {"a", "r"}, {"a", "WB"},                   {"a", ""},   {std::string("a\0b", 3), "wb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mopen(c.name, c.mode), nullptr) << c.name.size() << " " << c.mode;
        EXPECT_EQ(merror_text(), "");
    }
    EXPECT_EQ(mcount(), 0u);
    // A 256-byte name is accepted, so 256 is the longest allowed.
    EXPECT_NE(mopen(std::string(256, 'n'), "wb"), nullptr);
}

TEST_F(MemFile, ReadOfANameNeitherInTableNorOnDiskFails) {
    EXPECT_EQ(mopen(path("missing.xml"), "rb"), nullptr);
    // The message carries the return code that `qfs_fsze` gave, so a missing file and a directory
    // give different texts.
    EXPECT_EQ(merror_text(), "mopen() qfs_fsze() rc=-101");
    EXPECT_EQ(mcount(), 0u);
    // A directory has no size to load.
    EXPECT_EQ(mopen(scratch_, "ab"), nullptr);
    EXPECT_EQ(merror_text(), "mopen() qfs_fsze() rc=-1");
    EXPECT_EQ(mcount(), 0u);
    // The next call starts with a clean message.
    file_with("ok", "x");
    // A successful open clears the message left by the failure before it.
    EXPECT_EQ(merror_text(), "");
}

TEST_F(MemFile, ReadLoadsTheDiskFileWithCapacityEqualToItsSize) {
    std::string content(3000, '\0');
    // Multiplying by 7 spreads the bytes over all values, zeros included, so `content_of` must not
    // stop at a NUL.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    write_disk_file(path("part.bin"), content);
    MFILE* file = mopen(path("part.bin"), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(content_of(file), content);
    // A loaded file gets exactly its size as capacity, unlike the 1024 bytes a write-mode open
    // gives.
    EXPECT_EQ(file->data.size(), content.size());
    EXPECT_EQ(mcount(), 1u);
    // Reopening finds the record, not the disk file.
    write_disk_file(path("part.bin"), "changed");
    // The record wins over the changed disk file; the disk is read only when the name is not in
    // the table.
    EXPECT_EQ(mopen(path("part.bin"), "rb"), file);
    EXPECT_EQ(content_of(file), content);
}

// "wb" on a known name reuses the same record and slot, so the count stays 2. It resets size,
// position, state and capacity to 1024, but `saved_position` survives.
TEST_F(MemFile, WriteModeReusesTheRecordOfItsName) {
    MFILE* first = file_with("xl/workbook.xml", "old content");
    file_with("other", "o");
    first->saved_position = 5;
    MFILE* again = mopen("xl/workbook.xml", "wb");
    EXPECT_EQ(again, first);
    EXPECT_EQ(mcount(), 2u);
    EXPECT_EQ(again->size, 0u);
    EXPECT_EQ(again->position, 0);
    EXPECT_EQ(again->state, kOpen);
    EXPECT_EQ(again->data.size(), 1024u);
    EXPECT_EQ(again->saved_position, 5);
}

TEST_F(MemFile, ReadAndAppendModesRewindAndKeepTheContent) {
    MFILE* file = file_with("a", "abcdef");
    // Both modes rewind a record left at position 3 back to 0 and keep its bytes; `mclose` then
    // marks it closed.
    for (const char* mode : {"rb", "ab"}) {
        mseek(file, 3, 0);
        EXPECT_EQ(mopen("a", mode), file) << mode;
        EXPECT_EQ(file->position, 0) << mode;
        EXPECT_EQ(file->state, kOpen) << mode;
        EXPECT_EQ(content_of(file), "abcdef") << mode;
        mclose(file);
        EXPECT_EQ(file->state, kClosed);
    }
}

TEST_F(MemFile, RemovedNameIsLookedForOnDiskAndKeepsItsSlot) {
    const std::string name = path("part.xml");
    write_disk_file(name, "from disk");
    MFILE* memory = file_with(name, "from memory");
    file_with("b", "b");
    // Removal blanks the name and marks the record removed but keeps its slot, so `mcount` still
    // counts it while `mlist` and `msize` ignore it.
    EXPECT_EQ(mremove(name), 0);
    EXPECT_EQ(memory->state, kRemoved);
    EXPECT_EQ(memory->name, "");
    EXPECT_EQ(mcount(), 2u);
    EXPECT_EQ(mlist(), std::vector<std::string>{"b"});
    EXPECT_EQ(msize(name), 0u);

    // With the name gone from the table, "rb" loads the disk file into a new record appended after
    // slots 0 and 1, giving index 2 and a count of 3.
    MFILE* loaded = mopen(name, "rb");
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, memory);
    EXPECT_EQ(content_of(loaded), "from disk");
    EXPECT_EQ(loaded->index, 2u);
    EXPECT_EQ(mcount(), 3u);
    EXPECT_EQ(mlist(), (std::vector<std::string>{"b", name}));
}

TEST_F(MemFile, EmptyKeepsNameAndState) {
    MFILE* file = file_with("a", "abc");
    // `mempty` frees the bytes and capacity but leaves the name, the listing and the closed state
    // as they were.
    EXPECT_EQ(mempty("a"), 0);
    EXPECT_EQ(file->size, 0u);
    EXPECT_EQ(file->data.size(), 0u);
    EXPECT_EQ(file->state, kClosed);
    EXPECT_EQ(mlist(), std::vector<std::string>{"a"});
    // A file without capacity still grows.
    EXPECT_EQ(mwrite("xyz", 3, 1, file), 1u);
    EXPECT_EQ(content_of(file), "xyz");
}

TEST_F(MemFile, ReadCopiesUpToTheEnd) {
    MFILE* file = file_with("a", "abcdefgh");
    char buffer[16] = {};
    ASSERT_EQ(mseek(file, 4, 0), 0);
    // From position 4 of 8 bytes, ten one-byte items yield the 4 bytes left.
    EXPECT_EQ(mread(buffer, 1, 10, file), 4u);  // bytes, not items
    EXPECT_EQ(std::string(buffer, 4), "efgh");
    EXPECT_EQ(mread(buffer, 1, 10, file), 0u);
    // `meof` gives -1 once the position reaches the size and 0 after rewinding.
    EXPECT_EQ(meof(file), -1);
    ASSERT_EQ(mseek(file, 0, 0), 0);
    EXPECT_EQ(meof(file), 0);
    // Two 3-byte items return 6, the byte count, and advance the position to 6.
    EXPECT_EQ(mread(buffer, 3, 2, file), 6u);
    EXPECT_EQ(mtell(file), 6);
    // SIZE_MAX times 2 overflows, and the read treats it as everything left: bytes 6 and 7.
    EXPECT_EQ(mread(buffer, SIZE_MAX, 2, file), 2u);  // an overflowing request is just "all"
}

// Origin 0 counts from the start, 1 from the current position and 2 from the size. A result must
// lie in [0, capacity], and every refusal leaves the position at 2. For example, 2 + 1022 = 1024
// is allowed, while 5 + 1020 = 1025 and 5 - 6 = -1 are refused. Origin 3 and the overflowing
// INT64_MAX are also refused.
TEST_F(MemFile, SeekStaysWithinTheCapacity) {
    MFILE* file = file_with("a", "12345");  // size 5, capacity 1024
    ASSERT_EQ(file->data.size(), 1024u);
    struct Case {
        int64_t start;
        int64_t offset;
        int origin;
        int rc;
        int64_t position;
    };
    constexpr Case kCases[] = {
        {2, 0, 0, 0, 0},       {2, 1024, 0, 0, 1024}, {2, 1025, 0, -1, 2},      {2, -1, 0, -1, 2},
        {2, 3, 1, 0, 5},       {2, -3, 1, -1, 2},     {2, 1022, 1, 0, 1024},    {2, 2, 2, 0, 7},
        {2, -5, 2, 0, 0},      {2, -6, 2, -1, 2},     {2, 1020, 2, -1, 2},      {2, 0, 3, -1, 2},
        {2, INT64_MAX, 1, -1, 2},
    };
    for (const Case& c : kCases) {
        file->position = c.start;
        EXPECT_EQ(mseek(file, c.offset, c.origin), c.rc) << c.offset << " from " << c.origin;
        EXPECT_EQ(mtell(file), c.position) << c.offset << " from " << c.origin;
    }
    // Between the size and the capacity: nothing to read.
    ASSERT_EQ(mseek(file, 100, 0), 0);
    char byte;
    EXPECT_EQ(mread(&byte, 1, 1, file), 0u);
}

TEST_F(MemFile, SingleByteWritesGrowGeometrically) {
    MFILE* file = mopen("big", "wb");
    ASSERT_NE(file, nullptr);
    std::set<size_t> capacities;
    for (int i = 0; i < 5000; ++i) {
        char byte = static_cast<char>('a' + i % 26);
        ASSERT_EQ(mwrite(&byte, 1, 1, file), 1u);
        capacities.insert(file->data.size());
    }
    EXPECT_EQ(file->size, 5000u);
    // Three distinct capacities mean at least two growths. The final capacity is above 5001, more
    // than the 5000 bytes needed.
    EXPECT_GE(capacities.size(), 3u);  // grew at least twice from 1024
    EXPECT_GT(file->data.size(), 5001u);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(file->data[i], static_cast<char>('a' + i % 26)) << i;
}

TEST_F(MemFile, LargeWritesReallocateRarely) {
    MFILE* file = mopen("big", "wb");
    ASSERT_NE(file, nullptr);
    const std::string chunk(1 << 16, 'x');
    std::set<size_t> capacities;
    // 400 chunks of 65536 bytes give 26,214,400 bytes. At most 16 distinct capacities show that
    // growth does not happen on every write.
    for (int i = 0; i < 400; ++i) {  // 25 MiB
        ASSERT_EQ(mwrite(chunk.data(), chunk.size(), 1, file), 1u);
        capacities.insert(file->data.size());
    }
    EXPECT_EQ(file->size, 400u << 16);
    EXPECT_LE(capacities.size(), 16u);
}

TEST_F(MemFile, WriteIntoTheMiddleKeepsTheSize) {
    MFILE* file = file_with("a", "abcdef");
    ASSERT_EQ(mseek(file, 2, 0), 0);
    // A write inside the content leaves the size at 6 and moves the position past the written
    // bytes, to 4.
    EXPECT_EQ(mwrite("XY", 1, 2, file), 2u);
    EXPECT_EQ(content_of(file), "abXYef");
    EXPECT_EQ(mtell(file), 4);
    // Writing past the end after a seek leaves zero bytes in the gap.
    ASSERT_EQ(mseek(file, 8, 0), 0);
    EXPECT_EQ(mwrite("Z", 1, 1, file), 1u);
    EXPECT_EQ(content_of(file), std::string("abXYef\0\0Z", 9));
}

TEST_F(MemFile, WriteThatCannotBeHeldFailsAndChangesNothing) {
    MFILE* file = file_with("a", "abc");
    struct Case {
        size_t item_size;
        size_t item_count;
    };
    // `(SIZE_MAX/2+1)*2` wraps to 0, and the other two cases ask for SIZE_MAX bytes. Each must
    // fail with 0 items and leave content, capacity 1024 and position 3 unchanged.
    constexpr Case kCases[] = {{SIZE_MAX / 2 + 1, 2}, {1, SIZE_MAX}, {SIZE_MAX, 1}};
    for (const Case& c : kCases) {
        // This resets the state so each case starts from an open record, not from the failed state
        // the previous case left.
        file->state = kOpen;
        ASSERT_EQ(mseek(file, 3, 0), 0);
        EXPECT_EQ(mwrite("q", c.item_size, c.item_count, file), 0u);
        EXPECT_EQ(file->state, kWriteFailed);
        EXPECT_EQ(merror_text(), "mwrite() malloc()");
        EXPECT_EQ(content_of(file), "abc");
        EXPECT_EQ(file->data.size(), 1024u);
        EXPECT_EQ(mtell(file), 3);
    }
}

TEST_F(MemFile, ListSizeAndFindFollowTheTable) {
    file_with("c", "ccc");
    file_with("a", "a");
    file_with("b", "bb");
    mremove("a");
    // The listing follows slot order and skips the removed slot.
    EXPECT_EQ(mlist(), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(msize("b"), 2u);
    EXPECT_EQ(msize("a"), 0u);
    // Lookups compare names exactly, so "B" does not find "b"; a removed or unknown name has size
    // 0.
    EXPECT_EQ(msize("B"), 0u);  // names compare byte for byte
    ASSERT_NE(mfind("c"), nullptr);
    EXPECT_EQ(content_of(mfind("c")), "ccc");
    EXPECT_EQ(mfind("a"), nullptr);
    // `mfreeall` empties the table, so the count drops to 0 and lookups fail.
    EXPECT_EQ(mfreeall(), 0);
    EXPECT_EQ(mcount(), 0u);
    EXPECT_EQ(mfind("c"), nullptr);
}

TEST_F(MemFile, CopyMovesTheTableAsideAndBack) {
    MFILE* a = file_with("xl/a.xml", "A");
    file_with("xl/b.xml", "BB");
    file_with("gone", "");
    mremove("gone");
    a->saved_position = 42;

    // `mcopy(0)` sets the whole table aside and leaves an empty one behind.
    EXPECT_EQ(mcopy(0), 0);
    EXPECT_EQ(mcount(), 0u);
    EXPECT_EQ(mfind("xl/a.xml"), nullptr);
    // The other book's files, discarded when the saved ones come back.
    file_with("xl/a.xml", "other book");
    file_with("other.xml", "o");

    // `mcopy(1)` discards the current table and brings back the saved records themselves: the same
    // pointers, contents and `saved_position`. The count of 3 includes the removed slot, which
    // `mlist` skips.
    EXPECT_EQ(mcopy(1), 0);
    EXPECT_EQ(mcount(), 3u);
    EXPECT_EQ(mlist(), (std::vector<std::string>{"xl/a.xml", "xl/b.xml"}));
    EXPECT_EQ(mfind("xl/a.xml"), a);
    EXPECT_EQ(content_of(a), "A");
    EXPECT_EQ(a->saved_position, 42);
    EXPECT_EQ(content_of(mfind("xl/b.xml")), "BB");
    EXPECT_EQ(mfind("other.xml"), nullptr);
    // Nothing is left aside: bringing back again empties the table.
    EXPECT_EQ(mcopy(1), 0);
    EXPECT_EQ(mcount(), 0u);
}

TEST_F(MemFile, SwapBookExportMovesTheTable) {
    file_with("a", "1");
    // `TOVA_swap_book(0)` sets the table aside as `mcopy(0)` does.
    EXPECT_EQ(TOVA_swap_book(0), 0);
    EXPECT_EQ(mcount(), 0u);
    file_with("b", "2");
    EXPECT_EQ(TOVA_swap_book(0), 0);  // sets "b" aside, in place of "a"
    // Argument 7 brings back the saved table, which holds "b" only because the second set-aside
    // replaced "a".
    EXPECT_EQ(TOVA_swap_book(7), 0);
    EXPECT_EQ(mlist(), std::vector<std::string>{"b"});
}

// A book's table keeps its files from the caller's and from other books'; a
// name only the caller's table holds is read from a copy of its own, and a
// package the book saved moves to the caller's table.
TEST_F(MemFile, BooksHaveTablesOfTheirOwn) {
    file_with("shared.xlsx", "caller's");
    // Each `Space` holds a book's table, and a `SpaceScope` makes it current until the scope ends.
    Space first, second;
    {
        SpaceScope scope(&first);
        EXPECT_EQ(mcount(), 0u);
        file_with("xl/workbook.xml", "first");
        // "shared.xlsx" exists only in the caller's table, so the book gets its own copy; the
        // write to it leaves the caller's record unchanged.
        MFILE* copy = mopen("shared.xlsx", "rb");
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(content_of(copy), "caller's");
        ASSERT_EQ(mwrite("!", 1, 1, copy), 1u);
        file_with("out.xlsx", "saved package");
        {
            // The nested scope switches to `second`'s empty table, and ending it returns to
            // `first`'s table.
            SpaceScope inner(&second);
            EXPECT_EQ(mfind("xl/workbook.xml"), nullptr);
            file_with("xl/workbook.xml", "second");
        }
        EXPECT_EQ(content_of(mfind("xl/workbook.xml")), "first");
        // This empties `first`'s table, so its "out.xlsx" is dropped rather than handed to the
        // caller.
        mfreeall();
    }
    EXPECT_EQ(mlist(), std::vector<std::string>{"shared.xlsx"});
    EXPECT_EQ(content_of(mfind("shared.xlsx")), "caller's");

    {
        SpaceScope scope(&second);
        file_with("out.xlsx", "saved package");
    }
    // `publish` moves the named record from `second` to the caller's table; an unknown name
    // changes nothing.
    publish(second, "out.xlsx");
    publish(second, "no such file");
    EXPECT_EQ(mlist(), (std::vector<std::string>{"shared.xlsx", "out.xlsx"}));
    EXPECT_EQ(content_of(mfind("out.xlsx")), "saved package");
    {
        SpaceScope scope(&second);
        file_with("out.xlsx", "saved again");
    }
    // Publishing the same name again replaces the caller's record, so the count stays 2.
    publish(second, "out.xlsx");
    EXPECT_EQ(mcount(), 2u);
    EXPECT_EQ(content_of(mfind("out.xlsx")), "saved again");
}

TEST_F(MemFile, TableHoldsAtMostTheLimit) {
    // Fills every slot; `mempty` frees each record's bytes but keeps its slot counted.
    for (size_t i = 0; i < MFILE_MAX_OPEN_FILES; ++i) {
        std::string name = "f" + std::to_string(i);
        ASSERT_NE(mopen(name, "wb"), nullptr) << i;
        mempty(name);  // keeps the test's memory small
    }
    EXPECT_EQ(mopen("one more", "wb"), nullptr);
    EXPECT_EQ(merror_text(), "mopen() Mfile_ct >= MFILE_MAX_OPEN_FILES");
    write_disk_file(path("disk"), "d");
    // Once the table is full, a load from disk is refused too, with the same message.
    EXPECT_EQ(mopen(path("disk"), "rb"), nullptr);
    EXPECT_EQ(merror_text(), "mopen() Mfile_ct >= MFILE_MAX_OPEN_FILES");
    EXPECT_EQ(mcount(), MFILE_MAX_OPEN_FILES);
    // Names already in the table still open.
    EXPECT_NE(mopen("f5", "wb"), nullptr);
    EXPECT_NE(mopen("f6", "rb"), nullptr);
}

// Gives each `Unload` test an empty "out" directory with mode 0700 under the scratch directory.
class Unload : public test::PlatformTest {
protected:
    std::string out_dir() const { return path("out"); }
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_EQ(::mkdir(out_dir().c_str(), 0700), 0);
    }
};

// Slashes become subdirectories, and a backslash is written as a slash. An empty record still
// produces a file, while the removed record produces none.
TEST_F(Unload, WritesEveryFileAsARelativePath) {
    file_with("[Content_Types].xml", "<Types/>");
    file_with("xl/workbook.xml", "<workbook/>");
    file_with("xl/worksheets/sheet1.xml", "<worksheet/>");
    file_with("docProps\\app.xml", "<Properties/>");
    file_with("empty.bin", "");
    file_with("removed.xml", "r");
    mremove("removed.xml");

    EXPECT_EQ(tob_unload_mfile(enc::kUtf8, out_dir()), 0);
    struct Expected {
        const char* relative;
        const char* content;
    };
    constexpr Expected kFiles[] = {
        {"[Content_Types].xml", "<Types/>"},        {"xl/workbook.xml", "<workbook/>"},
        {"xl/worksheets/sheet1.xml", "<worksheet/>"}, {"docProps/app.xml", "<Properties/>"},
        {"empty.bin", ""},
    };
    for (const Expected& e : kFiles) {
        std::string file = out_dir() + "/" + e.relative;
        EXPECT_EQ(read_disk_file(file), e.content) << e.relative;
        struct stat status {};
        // `lstat` checks the written path itself, so it must be a regular file, not a link, with
        // no group or other permission bits.
        ASSERT_EQ(::lstat(file.c_str(), &status), 0) << e.relative;
        EXPECT_TRUE(S_ISREG(status.st_mode)) << e.relative;
        EXPECT_EQ(status.st_mode & 077, 0u) << e.relative;
    }
    EXPECT_FALSE(std::filesystem::exists(out_dir() + "/removed.xml"));
    // Unloading leaves the files in the table.
    EXPECT_EQ(mlist().size(), 5u);
}

TEST_F(Unload, RefusesNamesThatLeaveTheDirectory) {
    // The names cover parent references, absolute paths, drive prefixes, doubled and trailing
    // separators, backslash forms and a bare "..". `mfreeall` leaves one name per run.
    const char* kNames[] = {"../x", "/etc/x", "a/../../x", "C:x", "c:/x", "a//x", "a/", "\\x", "a\\..\\x", ".."};
    for (const char* name : kNames) {
        mfreeall();
        file_with(name, "payload");
        EXPECT_EQ(tob_unload_mfile(enc::kShiftJis, out_dir()), -1) << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(out_dir()));
    EXPECT_FALSE(std::filesystem::exists(path("x")));
}

// Files are written in table order: "first.xml" is written before the refused name stops the run,
// so "last.xml" is never reached.
TEST_F(Unload, StopsAtTheFirstRefusedName) {
    file_with("first.xml", "1");
    file_with("../escape.xml", "2");
    file_with("last.xml", "3");
    EXPECT_EQ(tob_unload_mfile(enc::kUtf8, out_dir()), -1);
    EXPECT_EQ(read_disk_file(out_dir() + "/first.xml"), "1");
    EXPECT_FALSE(std::filesystem::exists(out_dir() + "/last.xml"));
    EXPECT_FALSE(std::filesystem::exists(path("escape.xml")));
}

TEST_F(Unload, NeverWritesThroughASymbolicLink) {
    ASSERT_EQ(::mkdir(path("outside").c_str(), 0700), 0);
    write_disk_file(path("outside/target.xml"), "keep");
    ASSERT_EQ(::symlink(path("outside").c_str(), (out_dir() + "/xl").c_str()), 0);
    ASSERT_EQ(::symlink(path("outside/target.xml").c_str(), (out_dir() + "/link.xml").c_str()), 0);

    file_with("xl/sheet.xml", "s");
    // A linked directory component makes the whole unload return -1. A link at the file's own name
    // returns -101, and neither writes into "outside".
    EXPECT_EQ(tob_unload_mfile(enc::kUtf8, out_dir()), -1);
    mfreeall();
    file_with("link.xml", "overwritten");
    EXPECT_EQ(tob_unload_mfile(enc::kUtf8, out_dir()), -101);

    EXPECT_FALSE(std::filesystem::exists(path("outside/sheet.xml")));
    EXPECT_EQ(read_disk_file(path("outside/target.xml")), "keep");
}

TEST_F(Unload, RefusesPathsDeeperThanThirtyDirectories) {
    std::string name;
    // 31 directory levels are refused, while the `qfs_mkdirs` tests allow 30.
    for (int i = 0; i < 31; ++i) name += "d/";
    file_with(name + "f.xml", "deep");
    EXPECT_EQ(tob_unload_mfile(enc::kUtf8, out_dir()), -1);
    EXPECT_TRUE(std::filesystem::is_empty(out_dir()));
}

TEST_F(Unload, MissingDirectoryFails) {
    file_with("a.xml", "a");
    // A missing target directory fails with -1.
    EXPECT_EQ(tob_unload_mfile(enc::kUtf8, path("no-such-dir")), -1);
}

}  // namespace
}  // namespace tova
