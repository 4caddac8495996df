// Telling whether a file is still the one that was read: a later save copies
// bytes out of it only while nothing has replaced or rewritten it.
#include <sys/stat.h>

#include "platform/qfs.hpp"

namespace tova::qfs {

int qfs_identity(const std::string& path, FileIdentity& out) {
    struct stat status {};
    if (path.empty() || path.find('\0') != std::string::npos || ::stat(path.c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode))
        return -1;
    out.device = static_cast<uint64_t>(status.st_dev);
    out.inode = static_cast<uint64_t>(status.st_ino);
    out.size = static_cast<uint64_t>(status.st_size);
    out.modified_ns = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return 0;
}

}  // namespace tova::qfs
