// Colours the parts of a package refer to by number: the indexed palette (the
// standard one, or the styles part's own) and the colours of the theme.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/file_color.hpp"
#include "model/styles.hpp"
#include "reader/xml_scanner.hpp"

namespace tova::reader {

struct ThemeColor {
    uint32_t rgb;  // 0xRRGGBB
    bool system;   // the system's colour (window text, window), of which rgb is the last value
};

struct PackageColors {
    PackageColors();
    std::array<uint32_t, 64> indexed;                   // 0xRRGGBB
    std::array<std::optional<ThemeColor>, 12> theme{};  // by the index a colour's theme attribute gives
};

struct ReadColor {
    model::ColorRef color;  // automatic when there is none, or no exact one
    bool unheld = false;    // a theme colour no RGB colour stands for exactly
    bool system = false;    // the theme's system colour: what automatic text and lines show
};

// The colour of an element such as <color>, <fgColor> or <tabColor> from its
// attributes: rgb, an indexed colour in RGB, or a theme colour that is exactly
// one of the theme's (no tint).
ReadColor read_color(std::string_view attributes, const PackageColors& colors);

// The colour as the element gives it, to write it again the same; nullopt
// when an attribute it is given by holds no value of its kind.
std::optional<model::FileColor> file_color(std::string_view attributes);

// The styles part's own palette (<colors><indexedColors>), where it has one.
int read_indexed_colors(XmlScanner& scanner, PackageColors& colors);

// The colour scheme of the theme part; a colour given otherwise than as RGB
// (or a system colour without its last value) stays unknown.
int read_theme_colors(XmlScanner& scanner, PackageColors& colors);

}  // namespace tova::reader
