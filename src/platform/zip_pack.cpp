// Packing a list of memory files or disk files into a new archive.
#include <cerrno>
#include <memory>
#include <new>
#include <string_view>

#include "platform/zip_package.hpp"

namespace tova::zip {
namespace {

// 256 KiB, the size of the copy buffer and of every read copy_source asks for.
constexpr size_t kReadBlockBytes = 1 << 18;

// A source that cannot be opened for want of memory is -2, like every other shortage.
int open_source(int mode, const std::string& source_dir, const std::string& list_name, EntryFile& out) {
    // Cleared so that only an ENOMEM from the open becomes -2, and any other failure -101.
    errno = 0;
    if (mode == kEntriesInMemory) {
        mem::MFILE* file = mem::mopen(list_name, "rb");
        if (file == nullptr) return errno == ENOMEM ? -2 : -101;
        out = EntryFile::memory(file);
        return 0;
    }
    // A disk source is found by its stored name (leading separators dropped) below source_dir; a
    // memory source by the listed name itself.
    const std::string name(stored_name(list_name));
    qfs::QfsFile* file = qfs::qfs_open(source_dir.empty() ? name : source_dir + "/" + name, qfs::kRead);
    if (file == nullptr) return errno == ENOMEM ? -2 : -101;
    out = EntryFile::disk(file);
    return 0;
}

int copy_source(ArchiveWriter& archive, EntryFile& source, char* buffer) {
    for (;;) {
        size_t got = source.read(buffer, kReadBlockBytes);
        // A short read is accepted only at the end. Example: 600 KiB reads as 256, 256 and 88 KiB;
        // the 88 is written and the copy ends. A size that is a multiple of 256 KiB ends with a
        // read of 0.
        if (got < kReadBlockBytes && !source.at_end()) return -102;
        if (got > 0) {
            if (int rc = archive.write(buffer, got)) return rc;
        }
        if (got < kReadBlockBytes) return 0;
    }
}

int pack_entry(ArchiveWriter& archive, int mode, const std::string& source_dir, const std::string& list_name,
               EntryDates dates, char* buffer) {
    EntryFile source;
    if (int rc = open_source(mode, source_dir, list_name, source)) return rc;
    const bool disk = mode != kEntriesInMemory;
    // 0 makes the writer date the entry by the archive's opening time: memory sources, or
    // PackingTime.
    const uint32_t dos_date = disk && dates == EntryDates::FileTimes ? source.disk_dos_time() : 0;
    // disk_size() is 0 for memory sources, so only disk files reaching the 32-bit field ask for
    // zip64 room.
    const bool zip64 = disk && static_cast<uint64_t>(source.disk_size()) >= Zip64Limits{}.field32;
    if (int rc = archive.begin_entry(list_name, dos_date, zip64)) return rc;
    if (int rc = copy_source(archive, source, buffer)) return rc;
    return archive.end_entry();
}

}  // namespace

int pack(int mode, const std::string& archive_path, const std::string& source_dir,
         const std::vector<std::string>& names, EntryDates dates) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kReadBlockBytes]);
    if (!buffer) return -2;
    try {
        ArchiveWriter archive;
        if (int rc = archive.open(archive_path)) return rc;
        for (const std::string& name : names) {
            if (int rc = pack_entry(archive, mode, source_dir, name, dates, buffer.get())) return rc;
        }
        return archive.close();
    } catch (const std::bad_alloc&) {
        return -2;
    }
}

}  // namespace tova::zip
