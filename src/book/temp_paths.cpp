// The book's temporary directory and the names of its temporary files.
#include "book/temp_paths.hpp"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "kernel/failure.hpp"
#include "book/work_area.hpp"
#include "platform/encoding.hpp"
#include "platform/qfs.hpp"

namespace tova {
namespace {

constexpr std::string_view kWhat = "tob_tempfile_path() tob_tempfile_path()";
// Room kept for the longest file name, so every path handed out fits kMaxPathBytes.
constexpr size_t kFileNameRoom = sizeof("/Sheet-2147483647.tmp") - 1;

// The file name without its directory and without its extension (from the last ".").
std::string_view stem_of(const XLS_BOOK& book) {
    std::string_view name(book.file_name, strnlen(book.file_name, sizeof book.file_name));
    if (size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    if (size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    return name;
}

constexpr std::string_view kDirectoryPrefix = "tova-";
constexpr size_t kUniqueRoom = 6;  // the characters mkdtemp adds

// "tova-<pid>-<stem>-", the stem cut on a character boundary so that the
// directory mkdtemp makes of it and any file name in it fit; empty when even
// the prefix does not.
std::string directory_prefix(const XLS_BOOK& book, const WorkArea& area) {
    std::string prefix = std::string(kDirectoryPrefix) + std::to_string(::getpid()) + "-";
    size_t used = qfs::temp_base().size() + 1 + prefix.size() + 1 + kUniqueRoom + kFileNameRoom;
    if (used > qfs::kMaxPathBytes) return {};
    std::string_view stem = stem_of(book);
    prefix.append(stem.substr(0, enc::char_boundary(area.book.charset, stem, qfs::kMaxPathBytes - used)));
    prefix += '-';
    return prefix;
}

// The book's directory, made when the book has none yet and made again when it has gone.
int prepare_directory(XLS_BOOK& book, WorkArea& area) {
    if (area.temp_directory.empty()) {
        std::string prefix = directory_prefix(book, area);
        std::string directory;
        if (prefix.empty() || qfs::qfs_make_temp_dir(prefix, directory) != 0) return -1;
        area.temp_directory = std::move(directory);
    } else if (qfs::qfs_private_dir(area.temp_directory) != 0) {
        return -1;
    }
    size_t keep = std::min(area.temp_directory.size(), sizeof book.temp_dir - 1);
    std::memcpy(book.temp_dir, area.temp_directory.data(), keep);
    book.temp_dir[keep] = '\0';
    return 0;
}

// The process id a work directory's name carries, or 0 for any other name.
int64_t pid_of_work_directory(std::string_view name) {
    if (!name.starts_with(kDirectoryPrefix)) return 0;
    name.remove_prefix(kDirectoryPrefix.size());
    int64_t pid = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
    return ec == std::errc() && end != name.data() && *end == '-' ? pid : 0;
}

}  // namespace

int tob_tempfile_path(XLS_BOOK& book, int kind, std::string& out) {
    std::string file_name;
    switch (kind) {
        case kTempStrings: file_name = "SST.tmp"; break;
        case kTempRows: file_name = "Sheet" + std::to_string(static_cast<int64_t>(book.cur_sheet) + 1) + ".tmp"; break;
        case kTempDirectory: break;
        default: return kBadArgument;
    }
    WorkArea* area = work_area(book);
    if (area == nullptr || prepare_directory(book, *area) != 0) return fail(book, kFailed, Msg::InternalError, {kWhat});
    out = kind == kTempDirectory ? area->temp_directory : area->temp_directory + "/" + file_name;
    return 0;
}

void remove_stale_work_directories() { qfs::qfs_remove_leftovers(qfs::temp_base(), pid_of_work_directory); }

}  // namespace tova
