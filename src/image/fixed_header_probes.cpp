// GIF and the two Windows metafiles: sizes that stand at fixed places of the
// first header.
#include <cstring>

#include "image/header_bytes.hpp"
#include "image/probes.hpp"

namespace tova::image {

// The logical screen's width and height.
int probe_gif(std::span<const unsigned char> bytes, ImageInfo& info) {
    const HeaderBytes in(bytes);
    if (!in.has(0, 10)) return kProbeShortRead;
    if (std::memcmp(bytes.data(), "GIF87a", 6) != 0 && std::memcmp(bytes.data(), "GIF89a", 6) != 0)
        return kProbeBadHeader;
    return take_size(*in.u16(6), *in.u16(8), info);
}

// The header record's bounds, in device pixels.
int probe_emf(std::span<const unsigned char> bytes, ImageInfo& info) {
    constexpr size_t kHeaderRecord = 88;
    const HeaderBytes in(bytes);
    if (!in.has(0, kHeaderRecord)) return kProbeShortRead;
    if (*in.u32(0) != 1 || std::memcmp(bytes.data() + 40, " EMF", 4) != 0) return kProbeBadHeader;
    const int64_t left = *in.i32(8), top = *in.i32(12), right = *in.i32(16), bottom = *in.i32(20);
    return take_size(right - left, bottom - top, info);
}

// The placeable header's bounding box, in its units per inch, as pixels at 96
// per inch; the standard header must follow it.
int probe_wmf(std::span<const unsigned char> bytes, ImageInfo& info) {
    constexpr size_t kPlaceableHeader = 22;
    constexpr unsigned char kStandardHeader[] = {1, 0, 9, 0};
    const HeaderBytes in(bytes);
    if (!in.has(0, kPlaceableHeader + sizeof kStandardHeader)) return kProbeShortRead;
    if (*in.u32(0) != 0x9AC6CDD7u ||
        std::memcmp(bytes.data() + kPlaceableHeader, kStandardHeader, sizeof kStandardHeader) != 0)
        return kProbeBadHeader;
    const int64_t per_inch = *in.u16(14);
    if (per_inch == 0) return kProbeBadHeader;
    const int64_t left = *in.i16(6), top = *in.i16(8), right = *in.i16(10), bottom = *in.i16(12);
    return take_size((right - left) * 96 / per_inch, (bottom - top) * 96 / per_inch, info);
}

}  // namespace tova::image
