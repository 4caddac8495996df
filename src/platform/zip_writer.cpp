// Writing an archive entry by entry: each entry's local header goes out with
// its sizes unknown and is rewritten in place once its data are deflated;
// the central directory and end records follow the last entry.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <string_view>
#include <vector>

#include "platform/zip_deflate.hpp"
#include "platform/zip_output.hpp"
#include "platform/zip_package.hpp"

namespace tova::zip {

// Strips leading "/" and "\" so no entry gets an absolute name: "/xl/a.xml" becomes "xl/a.xml",
// and a name of separators only becomes empty.
std::string_view stored_name(std::string_view listed) {
    size_t start = listed.find_first_not_of("/\\");
    return start == std::string_view::npos ? std::string_view() : listed.substr(start);
}

// One deflater serves every entry in turn; the records stay in memory until close writes the
// central directory from them, and opened_at dates entries given no date.
struct ArchiveState {
    ArchiveOutput out;
    EntryDeflater deflater;
    std::vector<EntryRecord> entries;
    uint32_t opened_at = 0;
};

namespace {

// Appends a record of `size` bytes made by `put` to the output.
template <class Put>
int append_record(ArchiveOutput& out, size_t size, Put put) {
    size_t available = 0;
    int rc = 0;
    // `put` writes all `size` bytes into the returned room before the commit; on a null room, rc
    // holds the failure and is passed back unchanged.
    unsigned char* room = out.room(available, rc, size);
    if (room == nullptr) return rc;
    put(room);
    out.commit(size);
    return 0;
}

// The output has moved past the entry's data, so the final header goes through a scratch buffer to
// its place at entry.offset; it matches the placeholder's length because local_header_size depends
// only on the name and local_zip64, which end_entry leaves alone.
int rewrite_local_header(ArchiveOutput& out, const EntryRecord& entry) {
    int rc = 0;
    unsigned char* scratch = out.scratch(rc);
    if (scratch == nullptr) return rc;
    put_local_header(scratch, entry);
    return out.write_at(entry.offset, scratch, local_header_size(entry));
}

}  // namespace

ArchiveWriter::ArchiveWriter() = default;

ArchiveWriter::ArchiveWriter(const Zip64Limits& limits) : limits_(limits) {}

// The state's output removes an archive that was not finished.
ArchiveWriter::~ArchiveWriter() = default;

// The code is kept in failure_, so every later call returns it, and dropping the state discards
// the output.
int ArchiveWriter::failed(int rc) {
    failure_ = rc;
    in_entry_ = false;
    state_.reset();
    return rc;
}

int ArchiveWriter::open(const std::string& archive_path) {
    // Refused while an archive is open or after a failure; a close whose finish returned 0 leaves
    // both cleared, so another archive may be opened.
    if (state_ != nullptr || failure_ != 0) return -101;
    state_.reset(new (std::nothrow) ArchiveState);
    if (state_ == nullptr) return failed(-2);
    if (int rc = state_->deflater.init()) return failed(rc);
    if (int rc = state_->out.open(archive_path, archive_on_disk())) return failed(rc);
    state_->opened_at = dos_date_time(std::time(nullptr));
    return 0;
}

// `zip64` reserves the 16 bytes of sizes in the local header from the start; without it, an entry
// whose sizes reach field32 gets a data descriptor in end_entry instead.
int ArchiveWriter::begin_entry(const std::string& name, uint32_t dos_date, bool zip64) {
    if (failure_ != 0) return failure_;
    const std::string_view stored = stored_name(name);
    if (state_ == nullptr || in_entry_ || stored.size() > kMaxNameBytes) return -101;
    try {
        // The record exists before its header is written; if the append fails, failed() discards
        // the whole state, so the partial record never reaches a directory.
        EntryRecord& entry = state_->entries.emplace_back();
        entry.name.assign(stored);
        entry.dos_time = dos_date != 0 ? dos_date : state_->opened_at;
        entry.offset = state_->out.position();
        entry.local_zip64 = zip64;
    } catch (const std::bad_alloc&) {
        return failed(-2);
    }
    const EntryRecord& entry = state_->entries.back();
    if (int rc = append_record(state_->out, local_header_size(entry),
                               [&](unsigned char* at) { put_local_header(at, entry); }))
        return failed(rc);
    state_->deflater.start();
    in_entry_ = true;
    copying_ = false;
    return 0;
}

int ArchiveWriter::begin_copied_entry(const std::string& name, const CopiedEntry& copied) {
    if (failure_ != 0) return failure_;
    const std::string_view stored = stored_name(name);
    // Only stored (0) and deflated (8) data may be copied; anything else is refused before a
    // record is made.
    if (state_ == nullptr || in_entry_ || stored.size() > kMaxNameBytes || (copied.method != 0 && copied.method != 8))
        return -101;
    try {
        EntryRecord& entry = state_->entries.emplace_back();
        entry.name.assign(stored);
        entry.dos_time = copied.dos_date != 0 ? copied.dos_date : state_->opened_at;
        entry.offset = state_->out.position();
        entry.method = copied.method;
        entry.crc = copied.crc;
        entry.compressed = copied.compressed;
        entry.uncompressed = copied.uncompressed;
        // The sizes are known before the data, so the header carries them at once.
        entry.local_zip64 = copied.compressed >= limits_.field32 || copied.uncompressed >= limits_.field32;
    } catch (const std::bad_alloc&) {
        return failed(-2);
    }
    const EntryRecord& entry = state_->entries.back();
    if (int rc = append_record(state_->out, local_header_size(entry),
                               [&](unsigned char* at) { put_local_header(at, entry); }))
        return failed(rc);
    in_entry_ = true;
    copying_ = true;
    copied_bytes_ = 0;
    return 0;
}

// Fills whatever room the output offers, in as many pieces as needed, and counts the bytes so
// end_entry can check them against the declared compressed size.
int ArchiveWriter::copy_out(const unsigned char* data, size_t size) {
    ArchiveOutput& out = state_->out;
    while (size > 0) {
        size_t available = 0;
        int rc = 0;
        unsigned char* room = out.room(available, rc);
        if (room == nullptr) return rc;
        const size_t count = std::min(available, size);
        std::memcpy(room, data, count);
        out.commit(count);
        data += count;
        size -= count;
        copied_bytes_ += count;
    }
    return 0;
}

int ArchiveWriter::write(const void* data, size_t size) {
    if (failure_ != 0) return failure_;
    if (!in_entry_) return -103;
    if (copying_) {
        if (int rc = copy_out(static_cast<const unsigned char*>(data), size)) return failed(rc);
        return 0;
    }
    // The deflater writes its compressed output into the archive as it goes, not at end_entry.
    if (int rc = state_->deflater.put(static_cast<const unsigned char*>(data), size, state_->out)) return failed(rc);
    return 0;
}

int ArchiveWriter::end_entry() {
    if (failure_ != 0) return failure_;
    if (!in_entry_) return -5;
    // Cleared before the work, so an entry that fails to end is not left open.
    in_entry_ = false;
    if (copying_) {
        copying_ = false;
        // A copied entry must deliver exactly its declared compressed size: 999 bytes written
        // against 1000 declared gives -103 and drops the archive.
        return copied_bytes_ == state_->entries.back().compressed ? 0 : failed(-103);
    }
    EntryDeflater& deflater = state_->deflater;
    if (int rc = deflater.finish(state_->out)) return failed(rc);
    EntryRecord& entry = state_->entries.back();
    entry.crc = deflater.crc();
    entry.compressed = deflater.out_bytes();
    entry.uncompressed = deflater.in_bytes();
    // Only entries begun without zip64 room take a descriptor: a 5 GiB entry then keeps zeros in
    // its local header and eight-byte sizes after its data.
    entry.descriptor = !entry.local_zip64 &&
                       (entry.compressed >= limits_.field32 || entry.uncompressed >= limits_.field32);
    if (entry.descriptor) {
        if (int rc = append_record(state_->out, kDataDescriptorBytes,
                                   [&](unsigned char* at) { put_data_descriptor(at, entry); }))
            return failed(rc);
    }
    // Rewritten with a descriptor as well: the header then gains the descriptor flag and version
    // 4.5 while its CRC and sizes stay zero.
    if (int rc = rewrite_local_header(state_->out, entry)) return failed(rc);
    return 0;
}

int ArchiveWriter::write_records() {
    ArchiveOutput& out = state_->out;
    DirectoryEnd end;
    end.entries = state_->entries.size();
    // The directory starts right after the last entry, and the end records follow the directory
    // directly, where the zip64 locator expects them.
    end.offset = out.position();
    for (const EntryRecord& entry : state_->entries) {
        if (int rc = append_record(out, central_header_size(entry, limits_),
                                   [&](unsigned char* at) { put_central_header(at, entry, limits_); }))
            return rc;
    }
    end.size = out.position() - end.offset;
    return append_record(out, end_records_size(end, limits_),
                         [&](unsigned char* at) { put_end_records(at, end, limits_); });
}

int ArchiveWriter::close() {
    if (failure_ != 0) return failure_;
    if (state_ == nullptr) return -5;
    // An entry still open is ended first, so its header is final before the directory lists it.
    if (in_entry_) {
        if (int rc = end_entry()) return rc;
    }
    if (int rc = write_records()) return failed(rc);
    int rc = state_->out.finish();
    state_.reset();
    // Kept as the sticky failure: a failed finish blocks every later call, a successful one leaves
    // the writer ready to open again.
    failure_ = rc;
    return rc;
}

}  // namespace tova::zip
