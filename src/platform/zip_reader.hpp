// Reading an archive entry by entry without unpacking it: the directory with
// each entry's sizes, and an entry's data in pieces, so a large member can be
// consumed as it inflates. Every byte is checked against caps that a hostile
// archive (a zip bomb, a member lying about its size, a name that climbs out of
// its directory) cannot get past. Nothing here throws but std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tova::zip {

// What one archive may unpack to. Real packages stay far below each cap: a
// million-row worksheet member is about 400 MB and deflates at up to ~120:1;
// a deflate stream cannot exceed ~1032:1, so a higher claim is a lie.
struct UnpackLimits {
    uint64_t member_bytes = uint64_t{2} << 30;  // one entry, inflated
    uint64_t total_bytes = uint64_t{3} << 30;   // all entries read, inflated
    uint64_t max_ratio = 1000;                  // inflated bytes per compressed byte
    uint64_t ratio_floor = uint64_t{1} << 20;   // entries smaller than this may compress better
};

// Why an archive was refused; ArchiveReader::refusal() words it.
enum class Refusal { None, UnsafeName, MemberTooLarge, TotalTooLarge, RatioTooHigh, SizeMismatch };

struct ArchiveEntry {
    std::string name;
    uint64_t compressed_size = 0;
    uint64_t uncompressed_size = 0;
    uint64_t directory_offset = 0;  // where minizip finds the entry again
    uint64_t entry_number = 0;
    uint32_t crc = 0;
    uint32_t dos_date = 0;  // DOS date (high 16 bits) and time
    uint16_t method = 0;    // 0 stored, 8 deflated, others unknown here
};

// Whether an entry name stays inside the directory it is unpacked into: no
// "..", "." or empty segment, no leading "/" or "\", no drive ("C:").
bool is_safe_entry_name(std::string_view name);

class ArchiveReader {
public:
    static constexpr int kRefused = -4;  // see refusal()

    explicit ArchiveReader(UnpackLimits limits = {});
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;
    ~ArchiveReader();

    // Opens the archive (a memory file of that name when `in_memory`) and reads
    // its directory: 0; -101 cannot be opened or is no archive; kRefused for an
    // unsafe entry name; minizip's negative results for a damaged directory.
    // Directory entries (names ending in "/") are left out.
    int open(const std::string& path, bool in_memory);

    const std::vector<ArchiveEntry>& entries() const { return entries_; }

    // Starts reading entry `index`: 0; kRefused when its declared sizes break
    // a cap; -1 when it cannot be opened (an encrypted or unknown method).
    int open_entry(size_t index);

    // Starts reading entry `index` as it is stored, for copying it into
    // another archive unchanged: read() then gives its compressed bytes, up
    // to its compressed size. 0; -1 when it is encrypted or cannot be opened.
    int open_entry_raw(size_t index);

    // Reads up to `capacity` bytes of the open entry: the count, 0 at its end,
    // kRefused when it inflates beyond its declared size or a cap, or a
    // negative minizip result (corrupt data, CRC mismatch, an entry ending early).
    long read(char* buffer, size_t capacity);

    // Reads the whole open entry into `out` (bounded by the caps): 0 or read()'s failures.
    int read_all(std::string& out);

    Refusal refusal() const { return refusal_; }
    // The refused entry and the reason, in ASCII for a message.
    std::string refusal_text() const;

private:
    int refuse(Refusal why, size_t index);

    UnpackLimits limits_;
    void* archive_ = nullptr;
    std::vector<ArchiveEntry> entries_;
    bool entry_open_ = false;
    bool raw_ = false;
    size_t current_ = 0;
    uint64_t current_read_ = 0;
    uint64_t total_read_ = 0;
    Refusal refusal_ = Refusal::None;
    size_t refused_entry_ = 0;
    std::string refused_name_;
};

}  // namespace tova::zip
