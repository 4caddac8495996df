/*
 * Turns the colour attributes of package parts into model colours. read_color resolves an rgb,
 * indexed or theme attribute to one RGB value through a PackageColors, while file_color keeps the
 * attribute as written so it can be saved again. PackageColors starts with the standard 64-entry
 * palette; read_indexed_colors replaces it when the styles part lists its own, and
 * read_theme_colors fills the 12 theme slots from the theme's colour scheme. Both readers have to
 * run before colours are resolved, or read_color goes by the standard palette and finds every
 * theme colour unknown.
 */
#include "reader/xlsx_colors.hpp"

#include <charconv>
#include <utility>

#include "reader/xlsx_values.hpp"

namespace tova::reader {
namespace {

// The palette a file's indexed colours come from unless it gives its own.
constexpr std::array<uint32_t, 64> kStandardPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// The scheme's colours by the theme index cells use: the application takes
// the light colours first of each pair.
constexpr std::string_view kSchemeByIndex[] = {"lt1",     "dk1",     "lt2",     "dk2",   "accent1", "accent2",
                                               "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"};

// "AARRGGBB", or "RRGGBB" as opaque, every digit read.
std::optional<uint32_t> hex_argb(std::string_view text) {
    // Only six or eight characters pass, so "F00" or "#FF0000" is no colour.
    if (text.size() != 8 && text.size() != 6) return std::nullopt;
    uint32_t value = 0;
    // from_chars on an unsigned type takes no sign and no "0x", and the end check rejects any
    // character that is not a hex digit, so "FF00GG00" or "0x1234" fails.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Six digits gain an opaque alpha: "00FF00" gives 0xFF00FF00, while "80FF0000" stays
    // 0x80FF0000.
    return text.size() == 6 ? 0xFF000000 | value : value;
}

// "RRGGBB" or "AARRGGBB" (the alpha left out, whatever it holds).
std::optional<uint32_t> hex_color(std::string_view text) {
    if (text.size() != 8 && text.size() != 6) return std::nullopt;
    // Only the last six digits are parsed, so "80FF0000" gives 0xFF0000; the mask drops the alpha
    // that hex_argb adds to six digits.
    const std::optional<uint32_t> argb = hex_argb(text.substr(text.size() - 6));
    return argb ? std::optional<uint32_t>(*argb & 0xFFFFFF) : std::nullopt;
}

constexpr size_t kNoSlot = SIZE_MAX;

model::ColorRef color_ref(uint32_t rgb) {
    // Splits 0xRRGGBB into bytes: 0x3366FF gives 0x33, 0x66 and 0xFF.
    return model::rgb(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

}  // namespace

PackageColors::PackageColors() : indexed(kStandardPalette) {}

// The attributes are tried in the order rgb, indexed, theme, and the first one present decides
// even when its value does not read: rgb="zz" with theme="1" gives automatic.
ReadColor read_color(std::string_view attributes, const PackageColors& colors) {
    std::string_view value;
    uint64_t index = 0;
    if (find_attribute(attributes, "rgb", value)) {
        auto rgb = hex_color(value);
        return rgb ? ReadColor{color_ref(*rgb)} : ReadColor{};
    }
    // Indexes past the palette are the system's foreground and background: automatic.
    if (find_attribute(attributes, "indexed", value))
        return parse_count(value, UINT32_MAX, index) && index < colors.indexed.size()
                   ? ReadColor{color_ref(colors.indexed[index])}
                   : ReadColor{};
    if (!find_attribute(attributes, "theme", value)) return {};
    double tint = 0;
    std::string_view tint_text;
    // A tint that does not read, or any tint other than exactly 0, marks the colour unheld and
    // leaves it automatic.
    if (find_attribute(attributes, "tint", tint_text) && (!parse_real(tint_text, tint) || tint != 0))
        return {{}, true};
    // A theme index past the 12 slots, or a slot the theme part did not fill, is unheld as well.
    if (!parse_count(value, UINT32_MAX, index) || index >= colors.theme.size() || !colors.theme[index])
        return {{}, true};
    // The system flag comes from the theme slot, so a sysClr colour carries its last RGB value and
    // system = true.
    return {color_ref(colors.theme[index]->rgb), false, colors.theme[index]->system};
}

// Follows the same precedence as read_color, so the colour kept for saving is the one the cell was
// shown in.
std::optional<model::FileColor> file_color(std::string_view attributes) {
    using Kind = model::FileColor::Kind;
    std::string_view value;
    uint64_t index = 0;
    // Of several attributes the one read_color goes by is kept.
    if (find_attribute(attributes, "rgb", value)) {
        auto argb = hex_argb(value);
        if (!argb) return std::nullopt;
        return model::FileColor{Kind::Rgb, *argb};
    }
    for (auto [name, kind] : {std::pair{"indexed", Kind::Indexed}, std::pair{"theme", Kind::Theme}}) {
        if (!find_attribute(attributes, name, value)) continue;
        // An unreadable index ends the search with nullopt rather than trying the next attribute.
        if (!parse_count(value, UINT32_MAX, index)) return std::nullopt;
        model::FileColor color{kind, static_cast<uint32_t>(index)};
        std::string_view tint;
        // The tint is checked only for theme colours; one outside -1 to 1 or unreadable gives
        // nullopt, and a tint on an indexed colour is not read.
        if (kind == Kind::Theme && find_attribute(attributes, "tint", tint) &&
            (!parse_real(tint, color.tint) || color.tint < -1 || color.tint > 1))
            return std::nullopt;
        return color;
    }
    // auto="1" or true gives Automatic, any other value Unsaid; with none of these attributes the
    // default FileColor is returned.
    if (find_attribute(attributes, "auto", value)) return model::FileColor{is_true(value) ? Kind::Automatic : Kind::Unsaid};
    return model::FileColor{};
}

int read_indexed_colors(XmlScanner& scanner, PackageColors& colors) {
    // Starts as a copy of the standard palette, so a short list replaces only its first entries:
    // ten rgbColor elements change slots 0 to 9 and leave 10 to 63 standard.
    std::array<uint32_t, 64> own = kStandardPalette;
    size_t count = 0;
    bool inside = false;
    for (XmlToken token; (token = scanner.next()) != XmlToken::Finish;) {
        if (token == XmlToken::Error) return scanner.error();
        const std::string_view name = local_name(scanner.name());
        if (token == XmlToken::End && name == "indexedColors") inside = false;
        if (token != XmlToken::Start) continue;
        if (name == "indexedColors") {
            inside = true;
        } else if (inside && name == "rgbColor" && count < own.size()) {
            std::string_view value;
            // An entry without a readable rgb still takes its slot, as count advances, and that
            // slot keeps its standard colour.
            if (find_attribute(scanner.attributes(), "rgb", value))
                if (auto rgb = hex_color(value)) own[count] = *rgb;
            ++count;
        }
    }
    // The palette changes only when at least one rgbColor was inside indexedColors.
    if (count > 0) colors.indexed = own;
    return 0;
}

int read_theme_colors(XmlScanner& scanner, PackageColors& colors) {
    int scheme_depth = 0;        // of the open <clrScheme>
    size_t slot = kNoSlot;       // the scheme colour being read
    for (XmlToken token; (token = scanner.next()) != XmlToken::Finish;) {
        if (token == XmlToken::Error) return scanner.error();
        const int depth = scanner.depth();  // an end tag's element no longer counts
        if (token == XmlToken::End) {
            // At an end tag the depth is the parent's: closing a slot element (depth scheme_depth)
            // ends the slot, and closing clrScheme itself (below scheme_depth) ends the scheme, so
            // a later clrScheme can be read again.
            if (depth <= scheme_depth) slot = kNoSlot;
            if (depth < scheme_depth) scheme_depth = 0;
            continue;
        }
        if (token != XmlToken::Start) continue;
        const std::string_view name = local_name(scanner.name());
        // A clrScheme nested inside the open one is not treated as a new scheme.
        if (name == "clrScheme" && scheme_depth == 0) {
            scheme_depth = depth;
        } else if (scheme_depth != 0 && depth == scheme_depth + 1) {
            slot = kNoSlot;
            for (size_t i = 0; i < std::size(kSchemeByIndex); ++i)
                if (name == kSchemeByIndex[i]) slot = i;
        } else if (slot != kNoSlot && depth == scheme_depth + 2) {
            std::string_view value;
            // Only srgbClr's val and sysClr's lastClr are read; any other colour element is passed
            // over.
            const std::string_view attribute = name == "srgbClr" ? "val" : name == "sysClr" ? "lastClr" : "";
            if (attribute.empty() || !find_attribute(scanner.attributes(), attribute, value)) continue;
            // An unreadable hex value leaves the slot as it was.
            if (auto rgb = hex_color(value)) colors.theme[slot] = ThemeColor{*rgb, name == "sysClr"};
        }
    }
    return 0;
}

}  // namespace tova::reader
