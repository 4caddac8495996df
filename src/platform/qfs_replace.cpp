// What replacing a file by a new one must respect: who may replace it, and
// the permission bits it keeps; and the unforeseeable names of the new files.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/qfs.hpp"

namespace tova::qfs {
namespace {

constexpr int kPermissionBits = 0777;

bool usable(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

}  // namespace

int qfs_replaceable(const std::string& path, int& mode) {
    mode = -1;
    if (!usable(path)) return 0;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return 0;  // nothing there, or nothing this user can see
    const uid_t user = ::geteuid();
    if (user != 0 && status.st_uid != user && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return -103;
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) mode = static_cast<int>(target.st_mode & kPermissionBits);
    return 0;
}

int qfs_set_mode(const std::string& path, int mode) {
    if (!usable(path)) return -1;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!fd.valid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return ::fchmod(fd.get(), static_cast<mode_t>(mode & kPermissionBits)) == 0 ? 0 : -1;
}

std::string qfs_random_letters(size_t count) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out(count, '0');
    size_t filled = 0;
    while (filled < count) {
        ssize_t got = ::getrandom(out.data() + filled, count - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    // Without the random source (a kernel too old for it), the clock still makes names unlikely to repeat.
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t mix = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(::getpid()) << 32);
    for (size_t i = filled; i < count; ++i, mix = mix * 6364136223846793005u + 1442695040888963407u)
        out[i] = static_cast<char>(mix >> 56);
    for (char& c : out) c = kLetters[static_cast<unsigned char>(c) % (sizeof kLetters - 1)];
    return out;
}

}  // namespace tova::qfs
