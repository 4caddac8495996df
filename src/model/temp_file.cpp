/*
 * Owns one temporary file as a stdio stream together with its path. A null stream with an empty
 * path is the closed state, and every failure path returns the object to it.
 */
#include "model/temp_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "kernel/codes.hpp"

namespace tova::model {

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    if (this != &other) {
        // The target's own file is deleted first. The source is then left closed with an empty
        // path, so its destructor deletes nothing.
        close_and_delete();
        stream_ = std::exchange(other.stream_, nullptr);
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

int TempFile::create(const std::string& path) {
    close_and_delete();
    path_ = path;
    // Owner-only and never through a symbolic link someone planted.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        path_.clear();
        return errno == ENOMEM ? kNoMemory : kCannotOpen;
    }
    stream_ = ::fdopen(fd, "w+b");
    if (stream_ != nullptr) return kOk;
    // The descriptor still needs closing after fdopen fails. errno is saved first because close
    // and unlink may overwrite it.
    const int error = errno;
    ::close(fd);
    ::unlink(path.c_str());
    path_.clear();
    return error == ENOMEM ? kNoMemory : kCannotOpen;
}

void TempFile::close_and_delete() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
        stream_ = nullptr;
        ::unlink(path_.c_str());
    }
    path_.clear();
}

}  // namespace tova::model
