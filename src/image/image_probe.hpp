// The pixel size of a picture, read from its header, so that a picture can be
// given its natural extent before the book is saved.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tova::image {

// What a probe learns. The BMP fields stay as they are for other types.
struct ImageInfo {
    int32_t width = 0;   // pixels (metafiles: at 96 pixels per inch)
    int32_t height = 0;
    int32_t bit_count = 0;                 // BMP
    int32_t palette_kind = -1;             // BMP: 0 for 1 bit, 1 for 4, 2 for 8, 3 without a colour table
    std::vector<unsigned char> palette;    // BMP: the colour table, 4 bytes (B, G, R, 0) per entry
};

// Probe results besides 0.
constexpr int kProbeBadHeader = -1;   // not a picture of the type, or a size of 0, negative or too large
constexpr int kProbeNoMemory = -2;
constexpr int kProbeShortRead = -102; // the header or the colour table is cut short
constexpr int kProbeBadOffset = -104; // a TIFF directory lies outside the file

// Probes `bytes` as a picture of `type` (201 BMP, 202 JPEG, 203 PNG, 204 GIF,
// 205 TIFF, 206 EMF, 207 WMF). Every accepted width and height is at least 1
// and at most INT32_MAX; a type outside the set is kProbeBadHeader. The probe
// never reads outside `bytes` and never ends the process, whatever they hold.
int probe_image(int type, std::span<const unsigned char> bytes, ImageInfo& info) noexcept;

// Where a picture's bytes come from: the disk file of a path, or the memory
// file of that name in the calling thread's table.
enum class Source { DiskFile, MemoryFile };

// The picture's bytes, whole (a memory file that is not in the table is loaded
// from the disk file of that name, as memory files are): 0, kProbeNoMemory, or
// -101 when there is no such file or it cannot be read whole (a directory, a
// file larger than INT32_MAX bytes).
int read_picture(Source source, const std::string& name, std::vector<char>& bytes) noexcept;

// The bytes as a probe reads them.
inline std::span<const unsigned char> picture_bytes(const std::vector<char>& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

}  // namespace tova::image
