// The small codes the style registry keeps and the XML values they stand for:
// palette colours, fill patterns, border lines, font names, number formats.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/code_tokens.hpp"
#include "model/styles.hpp"

namespace tova::writer {

using model::CodeToken;

std::span<const CodeToken> pattern_types();  // fill pattern code -> patternType
std::span<const CodeToken> border_styles();  // border line code -> style
std::span<const CodeToken> font_names();     // built-in font code -> UTF-8 name (the model's table)

// patternType of a pattern code ("none" for unknown codes).
std::string_view pattern_name(int32_t code);

// style of a border line code (non-zero unknown codes are "thin").
std::string_view border_style_name(int32_t code);

// The name of a built-in font code (the default font for unknown codes).
std::string_view font_name(int32_t code);

// A palette code as six upper-case hexadecimal digits (000000 for unknown codes).
std::string palette_hex(int32_t code);

// Three RGB bytes as six upper-case hexadecimal digits.
std::string rgb_hex(const uint8_t rgb[3]);

// 0xAARRGGBB as eight upper-case hexadecimal digits.
std::string argb_hex(uint32_t argb);

// A colour value as six upper-case hexadecimal digits: its RGB bytes for
// model::kExplicitRgb, else the palette colour of its code.
std::string color_hex(const model::ColorRef& color);

// The custom number format a display kind is written as.
struct NumberFormatCode {
    std::string code;           // the format code, not yet escaped
    bool spaced_close = false;  // the element ends in `" />` rather than `"/>`
};

// The format code of a kind with its decimal places filled in; nullopt for the
// kinds that stand for built-in formats (100, 200, 300, 404) and need no element.
std::optional<NumberFormatCode> number_format_code(uint16_t kind, int8_t decimals);

// The numFmtId of each entry of the number format list: from 176 up, skipping
// 185, 195 and 205; the id its element carries, or for an entry that writes
// nothing the id of the next one written. An entry read from a file (one with
// its own text) always writes its element.
std::vector<uint16_t> number_format_ids(std::span<const model::XLS_NUMFMT> numfmts);

}  // namespace tova::writer
