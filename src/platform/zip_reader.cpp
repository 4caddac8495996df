/*
 * Opens an archive through minizip, with memory-file functions or those the archive switch
 * selects, and lists its non-directory entries with their directory positions, sizes, CRC, date
 * and method, refusing the whole archive over any unsafe name. Entries are then opened one at a
 * time by index, either inflated or raw, after checks against the UnpackLimits. read() counts
 * bytes against the declared size and, when inflating, against the package total. A refusal
 * records its reason and entry, which refusal_text() turns into a message. open() must come first;
 * read() and read_all() work on the entry last opened.
 */
#include "platform/zip_reader.hpp"

#include <minizip/unzip.h>

#include <algorithm>
#include <climits>

#include "platform/zip_package.hpp"

namespace tova::zip {
namespace {

// Only non-directory entries count; one more makes open() refuse with TotalTooLarge.
constexpr size_t kMaxEntries = 100000;
constexpr uint16_t kEncryptedFlag = 1;

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool is_safe_entry_name(std::string_view name) {
    // A name is refused when it is empty, longer than 256 bytes, starts with a separator, has a
    // drive prefix such as "C:" or has a NUL.
    if (name.empty() || name.size() > kMaxEntryNameBytes || is_separator(name.front())) return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    if (name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The "<=" lets a name ending in a separator check its final empty segment. Example: "a//b"
    // has an empty inner segment and is refused; "dir/" is accepted.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !is_separator(name[end])) ++end;
        std::string_view segment = name.substr(start, end - start);
        // A trailing separator (a directory entry) leaves one empty segment at the end.
        if (segment == ".." || segment == "." || (segment.empty() && end != name.size())) return false;
        start = end + 1;
    }
    return true;
}

ArchiveReader::ArchiveReader(UnpackLimits limits) : limits_(limits) {}

ArchiveReader::~ArchiveReader() {
    if (archive_ == nullptr) return;
    if (entry_open_) unzCloseCurrentFile(archive_);
    unzClose(archive_);
}

int ArchiveReader::refuse(Refusal why, size_t index) {
    refusal_ = why;
    refused_entry_ = index;
    return kRefused;
}

std::string ArchiveReader::refusal_text() const {
    // An index of SIZE_MAX, used for a name refused while listing, falls back to refused_name_.
    const std::string name = refused_entry_ < entries_.size() ? entries_[refused_entry_].name : refused_name_;
    switch (refusal_) {
        case Refusal::UnsafeName: return "unsafe member name " + name;
        case Refusal::MemberTooLarge: return name + " unpacks beyond the member size limit";
        case Refusal::TotalTooLarge: return name + " unpacks beyond the package size limit";
        case Refusal::RatioTooHigh: return name + " is compressed beyond any real member";
        case Refusal::SizeMismatch: return name + " inflates beyond its declared size";
        case Refusal::None: break;
    }
    return {};
}

int ArchiveReader::open(const std::string& path, bool in_memory) {
    if (path.find('\0') != std::string::npos) return -101;
    zlib_filefunc64_def functions;
    if (in_memory) fill_memory_functions(functions);
    else fill_archive_functions(functions);
    archive_ = unzOpen2_64(path.c_str(), &functions);
    if (archive_ == nullptr) return -101;
    unz_global_info64 global{};
    if (int rc = unzGetGlobalInfo64(archive_, &global); rc != UNZ_OK) return rc;
    if (global.number_entry == 0) return 0;
    // Only UNZ_END_OF_LIST_OF_FILE ends the walk normally; any other non-OK code is returned.
    for (int rc = unzGoToFirstFile(archive_); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(archive_)) {
        if (rc != UNZ_OK) return rc;
        unz_file_info64 info{};
        char name[kMaxEntryNameBytes + 1];
        if (int got = unzGetCurrentFileInfo64(archive_, &info, name, sizeof name, nullptr, 0, nullptr, 0); got != UNZ_OK)
            return got;
        // A longer name is cut to 256 bytes for the message, then refused by its full
        // size_filename.
        std::string entry_name(name, std::min<size_t>(info.size_filename, kMaxEntryNameBytes));
        if (info.size_filename > kMaxEntryNameBytes || !is_safe_entry_name(entry_name)) {
            refused_name_ = entry_name;
            return refuse(Refusal::UnsafeName, SIZE_MAX);
        }
        // Directory entries pass the name check but are not listed.
        if (is_separator(entry_name.back())) continue;
        if (entries_.size() >= kMaxEntries) return refuse(Refusal::TotalTooLarge, entries_.size() - 1);
        unz64_file_pos position{};
        if (int got = unzGetFilePos64(archive_, &position); got != UNZ_OK) return got;
        // With a compressed size of 0, open_entry refuses the entry by its ratio or by the
        // encryption flag.
        if (info.flag & kEncryptedFlag) info.compressed_size = 0;  // refused when opened
        entries_.push_back({std::move(entry_name), info.compressed_size, info.uncompressed_size,
                            position.pos_in_zip_directory, position.num_of_file, static_cast<uint32_t>(info.crc),
                            static_cast<uint32_t>(info.dosDate), static_cast<uint16_t>(info.compression_method)});
    }
    return 0;
}

int ArchiveReader::open_entry(size_t index) {
    if (entry_open_) {
        unzCloseCurrentFile(archive_);
        entry_open_ = false;
    }
    if (index >= entries_.size()) return -1;
    const ArchiveEntry& entry = entries_[index];
    if (entry.uncompressed_size > limits_.member_bytes) return refuse(Refusal::MemberTooLarge, index);
    if (entry.uncompressed_size > limits_.total_bytes - total_read_) return refuse(Refusal::TotalTooLarge, index);
    // Only above ratio_floor. Example: max_ratio 100, uncompressed 50,000,000 and compressed
    // 400,000: 500,000 > 400,000, so it is refused.
    if (entry.uncompressed_size > limits_.ratio_floor &&
        entry.uncompressed_size / limits_.max_ratio > entry.compressed_size)
        return refuse(Refusal::RatioTooHigh, index);
    // The saved directory position is used to jump straight to the entry without walking the list.
    unz64_file_pos position{entry.directory_offset, entry.entry_number};
    if (unzGoToFilePos64(archive_, &position) != UNZ_OK) return -1;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return -1;
    if (info.flag & kEncryptedFlag) return -1;
    // A null password opens the entry for inflating.
    if (unzOpenCurrentFilePassword(archive_, nullptr) != UNZ_OK) return -1;
    entry_open_ = true;
    raw_ = false;
    current_ = index;
    current_read_ = 0;
    return 0;
}

int ArchiveReader::open_entry_raw(size_t index) {
    if (entry_open_) {
        unzCloseCurrentFile(archive_);
        entry_open_ = false;
    }
    if (index >= entries_.size()) return -1;
    const ArchiveEntry& entry = entries_[index];
    unz64_file_pos position{entry.directory_offset, entry.entry_number};
    if (unzGoToFilePos64(archive_, &position) != UNZ_OK) return -1;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return -1;
    if (info.flag & kEncryptedFlag) return -1;
    int method = 0, level = 0;
    // The last argument 1 asks for the stored bytes as they are, so read() checks them against
    // compressed_size.
    if (unzOpenCurrentFile2(archive_, &method, &level, 1) != UNZ_OK) return -1;
    entry_open_ = true;
    raw_ = true;
    current_ = index;
    current_read_ = 0;
    return 0;
}

long ArchiveReader::read(char* buffer, size_t capacity) {
    if (!entry_open_) return -1;
    const uint64_t declared = raw_ ? entries_[current_].compressed_size : entries_[current_].uncompressed_size;
    // One byte beyond the declared size is asked for, so a member that lies is caught.
    uint64_t room = declared - current_read_ + 1;
    // The cap keeps ask within unzReadCurrentFile's unsigned count and int result. Example: with
    // declared 10 and 10 read, ask is 1; a byte returned makes current_read_ 11 and a
    // SizeMismatch.
    unsigned ask = static_cast<unsigned>(std::min<uint64_t>({uint64_t{capacity}, room, uint64_t{UINT_MAX / 2}}));
    int got = unzReadCurrentFile(archive_, buffer, ask);
    if (got < 0) return got;
    // 0 ends the entry; fewer bytes than declared give UNZ_CRCERROR, otherwise the close's own
    // result.
    if (got == 0) {
        int closed = unzCloseCurrentFile(archive_);
        entry_open_ = false;
        if (current_read_ != declared) return UNZ_CRCERROR;
        return closed == UNZ_OK ? 0 : closed;
    }
    current_read_ += static_cast<uint64_t>(got);
    // Raw reads do not count toward the package total.
    if (!raw_) total_read_ += static_cast<uint64_t>(got);
    if (current_read_ > declared) return refuse(Refusal::SizeMismatch, current_);
    return got;
}

int ArchiveReader::read_all(std::string& out) {
    out.clear();
    // read() allows only one byte beyond this declared size; on a failure, out keeps what was
    // read.
    out.reserve(static_cast<size_t>(entries_[current_].uncompressed_size));
    char block[65536];
    for (;;) {
        long got = read(block, sizeof block);
        if (got < 0) return static_cast<int>(got);
        if (got == 0) return 0;
        out.append(block, static_cast<size_t>(got));
    }
}

}  // namespace tova::zip
