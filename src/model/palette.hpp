// The fixed colour palette: the colour each palette code stands for, where a
// colour value holds a code rather than its own RGB bytes.
#pragma once

#include <cstdint>
#include <optional>

namespace tova::model {

// 0xRRGGBB of a palette code; nullopt for a code outside the palette.
std::optional<uint32_t> palette_color(int32_t code);

}  // namespace tova::model
