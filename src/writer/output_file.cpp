/*
 * Saves a package under a temporary name beside the destination and renames it over the
 * destination only after the write succeeded. The temporary name carries the process id, which
 * pid_of_partial reads back so qfs_remove_leftovers can judge leftovers from earlier runs.
 */
#include "writer/output_file.hpp"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string_view>

#include "kernel/codes.hpp"
#include "platform/qfs.hpp"

namespace tova::writer {
namespace {

constexpr std::string_view kMarker = ".tova-";
constexpr std::string_view kSuffix = ".part";
constexpr size_t kUniqueLetters = 6;

// The process id in the name of a temporary package, "...<kMarker><pid>-<letters><kSuffix>"; 0 for any other name.
int64_t pid_of_partial(std::string_view name) {
    // Example: "a.xlsx.tova-1234-abcdef.part" loses ".part", the six letters and the '-', leaving
    // "a.xlsx.tova-1234", so 1234 is returned. An empty or non-numeric digit run gives 0.
    if (!name.ends_with(kSuffix) || name.size() < kSuffix.size() + kUniqueLetters + 2) return 0;
    name.remove_suffix(kSuffix.size() + kUniqueLetters);
    if (name.back() != '-') return 0;
    name.remove_suffix(1);
    const size_t marker = name.rfind(kMarker);
    if (marker == std::string_view::npos) return 0;
    const std::string_view digits = name.substr(marker + kMarker.size());
    int64_t pid = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    return ec == std::errc() && end == digits.data() + digits.size() ? pid : 0;
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A file at the root gives "/", and a bare name gives an empty directory.
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string absolute_output(const std::string& path) {
    if (!path.empty() && path.front() == '/') return path;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    return std::string(cwd) + "/" + path;
}

int write_replacing(const std::string& output, const std::function<int(const std::string&)>& write) {
    qfs::qfs_remove_leftovers(directory_of(output), pid_of_partial);
    int mode = -1;
    if (qfs::qfs_replaceable(output, mode) != 0) return kCannotWriteTemp;
    const std::string partial = output + std::string(kMarker) + std::to_string(::getpid()) + "-" +
                                qfs::qfs_random_letters(kUniqueLetters) + std::string(kSuffix);
    int rc = write(partial);
    if (rc == 0 && mode >= 0 && qfs::qfs_set_mode(partial, mode) != 0) rc = kCannotWriteTemp;
    if (rc == 0 && std::rename(partial.c_str(), output.c_str()) != 0) rc = kCannotWriteTemp;
    // Any failure, including the mode change or the rename, removes the temporary file, so only a
    // complete package ever takes the output name.
    if (rc != 0) std::remove(partial.c_str());
    return rc;
}

}  // namespace tova::writer
