/*
 * Buffers an archive's bytes in one block of kBufferBytes and writes them to a disk file
 * descriptor or a memory file, so position() is flushed_ plus used_. Writers ask room() for space,
 * fill it and commit() what they used. scratch() and write_at() rewrite earlier bytes, such as
 * header fields, after a flush. finish() ends a good output; abandon(), also run by the
 * destructor, closes and removes one that was not finished.
 */
#include "platform/zip_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace tova::zip {

int ArchiveOutput::open(const std::string& path, bool on_disk) {
    // An embedded NUL would make c_str() name a shorter path, so such a path is refused as -101.
    if (path.empty() || path.find('\0') != std::string::npos) return -101;
    try {
        path_ = path;
    } catch (const std::bad_alloc&) {
        return -2;
    }
    // The only allocation; later calls reuse this buffer.
    buffer_.reset(new (std::nothrow) unsigned char[kBufferBytes]);
    if (!buffer_) return -2;
    if (on_disk) {
        // Deleting first means a link standing at the name is replaced, not written through.
        ::unlink(path.c_str());
        // O_EXCL makes the open fail if something recreated the name after the unlink, instead of
        // writing into it.
        disk_.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        return disk_.valid() ? 0 : -101;
    }
    // Cleared so that only an ENOMEM set by mopen becomes -2.
    errno = 0;
    memory_ = mem::mopen(path, "wb");
    if (memory_ != nullptr) return 0;
    return errno == ENOMEM ? -2 : -101;
}

unsigned char* ArchiveOutput::room(size_t& available, int& rc, size_t contiguous) {
    // Example: 262000 of 262144 bytes used and contiguous 200 leaves 144, so the buffer is flushed
    // and all 262144 bytes are offered.
    if (kBufferBytes - used_ < contiguous) {
        rc = flush();
        if (rc != 0) return nullptr;
    }
    available = kBufferBytes - used_;
    return buffer_.get() + used_;
}

int ArchiveOutput::write_out(const unsigned char* data, size_t count) {
    if (memory_ != nullptr) return mem::mwrite(data, 1, count, memory_) == count ? 0 : -2;
    return qfs::write_fully(disk_.get(), data, count) == count ? 0 : -103;
}

int ArchiveOutput::flush() {
    if (used_ == 0) return 0;
    // On failure used_ and flushed_ stay as they were, so position() does not move.
    if (int rc = write_out(buffer_.get(), used_)) return rc;
    flushed_ += used_;
    used_ = 0;
    return 0;
}

unsigned char* ArchiveOutput::scratch(int& rc) {
    rc = flush();
    return rc == 0 ? buffer_.get() : nullptr;
}

int ArchiveOutput::write_at(uint64_t offset, const unsigned char* data, size_t count) {
    if (int rc = flush()) return rc;
    if (memory_ != nullptr) {
        // Origin 0 is the start and 2 the end; seeking back to the end keeps later flushes
        // appending.
        if (mem::mseek(memory_, static_cast<int64_t>(offset), 0) != 0) return -103;
        int rc = write_out(data, count);
        return mem::mseek(memory_, 0, 2) == 0 ? rc : -103;
    }
    size_t done = 0;
    while (done < count) {
        // pwrite leaves the file offset at the end; it retries after EINTR and continues after
        // short writes.
        ssize_t put = ::pwrite(disk_.get(), data + done, count - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return -103;
        done += static_cast<size_t>(put);
    }
    return 0;
}

int ArchiveOutput::finish() {
    if (int rc = flush()) {
        abandon();
        return rc;
    }
    if (memory_ != nullptr) {
        mem::mclose(memory_);
        memory_ = nullptr;
        return 0;
    }
    // release() hands the descriptor to close() so it is not closed twice; after that abandon() no
    // longer sees it, so removal happens here.
    if (::close(disk_.release()) == 0) return 0;
    ::unlink(path_.c_str());
    return -5;
}

void ArchiveOutput::abandon() {
    if (memory_ != nullptr) {
        mem::mclose(memory_);
        mem::mremove(path_);
        memory_ = nullptr;
    }
    if (disk_.valid()) {
        disk_.reset();
        ::unlink(path_.c_str());
    }
}

}  // namespace tova::zip
