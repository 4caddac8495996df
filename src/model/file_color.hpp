// A colour as a styles part gives it (theme and tint, palette index, ...),
// kept where the book writes it again as the file had it rather than as the
// RGB colour it shows.
#pragma once

#include <cstdint>

namespace tova::model {

struct FileColor {
    enum class Kind : uint8_t { Unsaid, Automatic, Rgb, Indexed, Theme };
    Kind kind = Kind::Unsaid;  // Unsaid: the element gave none of its attributes
    uint32_t value = 0;        // Rgb: 0xAARRGGBB; Indexed and Theme: the index
    double tint = 0;           // Theme: -1 darkest .. 1 lightest
    bool operator==(const FileColor&) const = default;
};

}  // namespace tova::model
