// TIFF, in either byte order: the first directory's ImageWidth and
// ImageLength, each a SHORT or a LONG of one value.
#include "image/header_bytes.hpp"
#include "image/probes.hpp"

namespace tova::image {
namespace {

// These are TIFF's field tags and type codes. Each directory entry is 12 bytes: the tag (2 bytes),
// the type (2), the count (4) and the value or an offset (4).
constexpr uint32_t kImageWidth = 256;
constexpr uint32_t kImageLength = 257;
constexpr uint32_t kShort = 3;
constexpr uint32_t kLong = 4;
constexpr size_t kEntryBytes = 12;

// Precondition: the caller has checked that all 12 bytes at `at` are present, which makes the
// unchecked dereferences safe. Only a count of 1 is accepted. A SHORT is read from the first two
// bytes of the value field, where TIFF keeps it in either byte order.
std::optional<uint32_t> entry_value(const HeaderBytes& in, size_t at) {
    const uint32_t type = *in.u16(at + 2);
    if (*in.u32(at + 4) != 1) return std::nullopt;
    if (type == kShort) return in.u16(at + 8);
    if (type == kLong) return in.u32(at + 8);
    return std::nullopt;
}

}  // namespace

int probe_tiff(std::span<const unsigned char> bytes, ImageInfo& info) {
    // The first 8 bytes are the byte-order mark, the number 42 and the offset of the first
    // directory.
    if (bytes.size() < 8) return kProbeShortRead;
    const bool big = bytes[0] == 'M' && bytes[1] == 'M';
    if (!big && !(bytes[0] == 'I' && bytes[1] == 'I')) return kProbeBadHeader;
    const HeaderBytes in(bytes, big);
    if (*in.u16(2) != 42) return kProbeBadHeader;
    const uint32_t directory = *in.u32(4);
    // A directory that starts inside the file but has no room for its 2-byte count is caught next
    // as kProbeShortRead. For example, in a 100-byte file, offset 99 gives that result.
    if (directory >= bytes.size()) return kProbeBadOffset;
    const auto count = in.u16(directory);
    if (!count) return kProbeShortRead;
    std::optional<uint32_t> width, height;
    // The loop stops at the stated count or at the first entry that does not fit whole. A
    // cut-short directory therefore fails only if the two tags are not found in the entries that
    // do fit.
    for (size_t i = 0, at = directory + 2; i < *count && in.has(at, kEntryBytes); ++i, at += kEntryBytes) {
        const uint32_t tag = *in.u16(at);
        if (tag == kImageWidth) width = entry_value(in, at);
        if (tag == kImageLength) height = entry_value(in, at);
        if (width && height) break;
    }
    if (!width || !height) return kProbeBadHeader;
    // The unsigned values widen to int64_t, so take_size rejects 0 and any LONG above INT32_MAX,
    // for example 2147483648.
    return take_size(*width, *height, info);
}

}  // namespace tova::image
