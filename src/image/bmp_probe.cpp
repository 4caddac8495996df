// BMP: the file header, then either the OS/2 core header (12 bytes, 16-bit
// sizes, 3-byte colour entries) or an information header of 16 bytes or more
// (32-bit sizes, a negative height for rows stored top down, 4-byte colour
// entries, biClrUsed saying how many there are).
#include <cstdlib>

#include "image/header_bytes.hpp"
#include "image/probes.hpp"

namespace tova::image {
namespace {

constexpr size_t kFileHeader = 14;
constexpr uint32_t kCoreHeader = 12;

struct BitmapHeader {
    int64_t width = 0, height = 0;
    uint32_t bit_count = 0;
    uint32_t colours_used = 0;  // 0: as many as the depth allows
    size_t entry_bytes = 4;
};

int read_header(const HeaderBytes& in, BitmapHeader& header) {
    const auto size = in.u32(kFileHeader);
    if (!size) return kProbeShortRead;
    const size_t at = kFileHeader + 4;
    if (*size == kCoreHeader) {
        const auto width = in.u16(at), height = in.u16(at + 2), bits = in.u16(at + 6);
        if (!width || !height || !bits) return kProbeShortRead;
        header = {.width = *width, .height = *height, .bit_count = *bits, .colours_used = 0, .entry_bytes = 3};
        return 0;
    }
    if (*size < 16) return kProbeBadHeader;
    const auto width = in.i32(at), height = in.i32(at + 4);
    const auto bits = in.u16(at + 10);
    if (!width || !height || !bits) return kProbeShortRead;
    // The count of colours used stands in the headers of 40 bytes and more.
    const auto used = *size >= 40 ? in.u32(at + 28) : std::optional<uint32_t>(0);
    if (!used) return kProbeShortRead;
    header = {.width = *width, .height = std::llabs(static_cast<int64_t>(*height)), .bit_count = *bits,
              .colours_used = *used, .entry_bytes = 4};
    return 0;
}

int palette_kind(uint32_t bits) {
    switch (bits) {
        case 1: return 0;
        case 4: return 1;
        case 8: return 2;
        case 16: case 24: case 32: return 3;
        default: return -1;
    }
}

}  // namespace

int probe_bmp(std::span<const unsigned char> bytes, ImageInfo& info) {
    const HeaderBytes in(bytes);
    if (!in.has(0, 2)) return kProbeShortRead;
    if (bytes[0] != 'B' || bytes[1] != 'M') return kProbeBadHeader;
    BitmapHeader header;
    if (int rc = read_header(in, header)) return rc;
    info.bit_count = static_cast<int32_t>(header.bit_count);
    info.palette_kind = palette_kind(header.bit_count);
    if (info.palette_kind < 0) return kProbeBadHeader;
    if (int rc = take_size(header.width, header.height, info)) return rc;
    if (header.bit_count > 8) return 0;
    const uint32_t most = 1u << header.bit_count;
    const uint32_t entries = header.colours_used > 0 && header.colours_used < most ? header.colours_used : most;
    const size_t table = kFileHeader + *in.u32(kFileHeader);
    if (!in.has(table, entries * header.entry_bytes)) return kProbeShortRead;
    info.palette.reserve(entries * 4);
    for (uint32_t i = 0; i < entries; ++i) {
        const unsigned char* entry = bytes.data() + table + i * header.entry_bytes;
        info.palette.insert(info.palette.end(), {entry[0], entry[1], entry[2], 0});
    }
    return 0;
}

}  // namespace tova::image
