/*
 * Looks up the 0xRRGGBB value of a palette code by a linear scan of kPalette. The codes are sparse
 * (0–3, 11–16, 21–26, 31–36), so any other code, such as 4 or 10, yields nullopt.
 */
#include "model/palette.hpp"

namespace tova::model {
namespace {

struct PaletteEntry {
    int32_t code;
    uint32_t rgb;
};

constexpr PaletteEntry kPalette[] = {
    {0, 0x000000},  {1, 0x808080},  {2, 0xC0C0C0},  {3, 0xFFFFFF},  {11, 0xFF0000}, {12, 0xFFFF00},
    {13, 0x00FF00}, {14, 0x00FFFF}, {15, 0x0000FF}, {16, 0xFF00FF}, {21, 0x800000}, {22, 0x808000},
    {23, 0x008000}, {24, 0x008080}, {25, 0x000080}, {26, 0x800080}, {31, 0xFFCCCC}, {32, 0xFFFFCC},
    {33, 0xCCFFCC}, {34, 0xCCFFFF}, {35, 0xCCCCFF}, {36, 0xFFCCFF},
};

}  // namespace

std::optional<uint32_t> palette_color(int32_t code) {
    for (const PaletteEntry& entry : kPalette)
        if (entry.code == code) return entry.rgb;
    return std::nullopt;
}

}  // namespace tova::model
