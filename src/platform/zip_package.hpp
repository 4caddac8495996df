// Zip packaging: unpacking an archive into memory files (or disk files) named
// by the entries' paths (through minizip), and writing a new archive entry by
// entry or from a list of named memory files (or disk files). The archive
// itself is a disk file, or a memory file of that name once
// pel_zip_on_memory(0) was called. Nothing here throws.
#pragma once

#include <minizip/ioapi.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mfile.hpp"
#include "platform/qfs.hpp"
#include "platform/zip_records.hpp"

namespace tova::zip {

// The mode of pack and unpack that keeps the entries in memory files; any
// other value keeps them in disk files.
constexpr int kEntriesInMemory = 0;
constexpr size_t kMaxEntryNameBytes = 256;
// What one unpack may write, all entries together, so that a small hostile
// archive cannot inflate into unbounded memory (nor, unpacked to disk after
// memory ran out, fill the disk).
constexpr uint64_t kMaxUnpackedBytes = uint64_t{1} << 31;

// Unpacks every entry in archive order. Memory mode: each entry becomes a
// memory file named by its entry path. Disk mode: `dest_dir` is emptied (made
// anew) and each entry becomes a file below it. Directory entries (a name
// ending in "/" or "\") make no memory file and no name (disk mode: the
// directory). `names` receives the names of the entries stored, in order.
// Results: 0; -3 no slots, or disk mode without a directory; -9 the archive
// has `max_names` entries or more (nothing is extracted then), or an entry
// name is longer than 256 bytes; -101 the archive or a destination cannot be
// opened or created; -104 no memory for the read buffer; -2 no memory, a
// memory file cannot grow, or the entries unpack to more than
// `max_unpacked_bytes`; -1 an entry cannot be opened, a disk write failed, or
// (disk mode) an entry name is absolute or has a ".." or empty segment;
// minizip's own negative results pass through (a corrupt archive; its CRC
// error also for an entry whose data end before their declared size).
int unpack(int mode, const std::string& archive_path, const std::string& dest_dir, size_t max_names,
           std::vector<std::string>& names, uint64_t max_unpacked_bytes = kMaxUnpackedBytes);

// The name an entry is stored under: the listed name without its leading "/" and "\".
std::string_view stored_name(std::string_view listed);

// Packs the files of `names`, in order, into a new archive (an archive on
// disk is deleted first). Memory mode: the memory files of those names.
// Disk mode: the files of those names below `source_dir`. Entry names lose
// their leading "/" and "\"; entries are dated by the time of packing, or
// disk files' by their modification times. An empty list makes an empty
// archive. Results: 0; -2 no memory (also a memory archive that cannot grow);
// -101 the archive, an entry or a source cannot be opened or created; -102 a
// source read failed; -103 a write failed; -5 closing the archive failed.
// Nothing is left of the archive after a failure.
enum class EntryDates { FileTimes, PackingTime };
int pack(int mode, const std::string& archive_path, const std::string& source_dir,
         const std::vector<std::string>& names, EntryDates dates = EntryDates::FileTimes);

struct ArchiveState;

// Writes a new archive entry by entry while the entries' data is produced,
// so a package is never held whole. Entries are deflated (see zip_deflate.hpp);
// `dos_date` 0 dates an entry by the time the archive was opened. Sizes,
// offsets and counts beyond the classic fields go to zip64 records as needed;
// `zip64` asks for room for zip64 sizes in the entry's local header up front,
// for an entry known to be that large. After a failure every later call
// fails with the same result; an archive that is not closed, or whose close
// failed, is removed (a memory archive leaves the memory-file table).
class ArchiveWriter {
public:
    ArchiveWriter();
    explicit ArchiveWriter(const Zip64Limits& limits);
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;
    ~ArchiveWriter();

    int open(const std::string& archive_path);  // 0; -2; -101. An archive on disk replaces the file
    int begin_entry(const std::string& name, uint32_t dos_date = 0, bool zip64 = false);  // 0; -2; -101; -103
    // Starts an entry whose data are already compressed (copied from another
    // archive): write() then takes those bytes as they are, and end_entry()
    // checks that `compressed` of them came. The method is 0 or 8.
    struct CopiedEntry {
        uint16_t method = 8;
        uint32_t crc = 0;
        uint64_t compressed = 0;
        uint64_t uncompressed = 0;
        uint32_t dos_date = 0;
    };
    int begin_copied_entry(const std::string& name, const CopiedEntry& copied);  // 0; -2; -101; -103
    int write(const void* data, size_t size);   // 0; -2; -103
    int end_entry();                            // 0; -2; -103; -5
    int close();                                // 0; -2; -103; -5

private:
    int failed(int rc);
    int write_records();
    int copy_out(const unsigned char* data, size_t size);

    Zip64Limits limits_;
    std::unique_ptr<ArchiveState> state_;
    bool in_entry_ = false;
    bool copying_ = false;
    uint64_t copied_bytes_ = 0;
    int failure_ = 0;
};

// The process-wide archive switch, initially -1: non-zero puts the archive in
// a disk file, 0 in a memory file of the archive's name.
void set_archive_switch(int flag);
bool archive_on_disk();

// minizip's file functions for reading the archive as the switch says; the
// opaque pointer is null.
void fill_archive_functions(zlib_filefunc64_def& functions);
void fill_disk_functions(zlib_filefunc64_def& functions);
void fill_memory_functions(zlib_filefunc64_def& functions);

// A local time as a DOS date (high 16 bits) and time, clamped to the years
// 1980 to 2107 that the format can hold; and back.
uint32_t dos_date_time(std::time_t time);
std::time_t time_of_dos(uint32_t dos);

// An entry's source or destination: an open memory file or disk file, closed
// when it goes.
class EntryFile {
public:
    EntryFile() = default;
    static EntryFile memory(mem::MFILE* file);
    static EntryFile disk(qfs::QfsFile* file);

    bool is_open() const { return memory_ != nullptr || disk_ != nullptr; }
    size_t read(char* buffer, size_t count);
    bool write(const char* data, size_t count);
    // Whether the position is at the end; a short read anywhere else is a failure.
    bool at_end() const;
    // Disk files only (0 for a memory file): the size, and the modification time as a DOS date and time.
    int64_t disk_size() const;
    uint32_t disk_dos_time() const;
    // Sets a disk file's access and modification times; nothing for a memory file.
    void set_disk_times(uint32_t dos);

private:
    struct MFileCloser {
        void operator()(mem::MFILE* file) const { mem::mclose(file); }
    };
    struct QfsCloser {
        void operator()(qfs::QfsFile* file) const { qfs::qfs_close(file); }
    };
    std::unique_ptr<mem::MFILE, MFileCloser> memory_;
    std::unique_ptr<qfs::QfsFile, QfsCloser> disk_;
};

}  // namespace tova::zip
