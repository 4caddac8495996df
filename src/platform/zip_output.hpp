// Where an archive being written goes: a disk file or a memory file, through
// one buffer. Nothing here allocates after open, and an output that is not
// finished is removed, so a failed archive leaves nothing half-written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/mfile.hpp"
#include "platform/unique_fd.hpp"

namespace tova::zip {

class ArchiveOutput {
public:
    static constexpr size_t kBufferBytes = size_t{1} << 18;

    ArchiveOutput() = default;
    ArchiveOutput(const ArchiveOutput&) = delete;
    ArchiveOutput& operator=(const ArchiveOutput&) = delete;
    ~ArchiveOutput() { abandon(); }

    // A disk file replaces whatever had the name (never written through a
    // link); a memory file of that name starts empty. 0; -2; -101.
    int open(const std::string& path, bool on_disk);

    uint64_t position() const { return flushed_ + used_; }

    // Free room at the end of the buffer, flushing it first when it is full
    // (at least one byte; with `contiguous`, at least that many, up to the
    // buffer's size). Null when a flush failed, its result in `rc`.
    unsigned char* room(size_t& available, int& rc, size_t contiguous = 1);
    void commit(size_t count) { used_ += count; }

    // Writes out the buffer; 0, -2 (a memory file cannot grow) or -103.
    int flush();
    // The buffer, flushed, as room to build a record of up to kBufferBytes
    // that write_at then puts back over bytes already written. Null when the
    // flush failed, its result in `rc`.
    unsigned char* scratch(int& rc);
    int write_at(uint64_t offset, const unsigned char* data, size_t count);

    // Flushes and closes; 0, -2, -103, or -5 (closing failed). On failure the output is removed.
    int finish();
    // Closes and removes the output, if it is still open.
    void abandon();

private:
    int write_out(const unsigned char* data, size_t count);

    std::unique_ptr<unsigned char[]> buffer_;
    size_t used_ = 0;
    uint64_t flushed_ = 0;
    std::string path_;
    qfs::UniqueFd disk_;
    mem::MFILE* memory_ = nullptr;
};

}  // namespace tova::zip
