/*
 * Turns a picture's pixel size and scale into an EMU extent, refusing results below 1 or above
 * INT32_MAX.
 */
#include "model/drawing.hpp"

#include <cmath>
#include <cstdint>

namespace tova::model {

std::optional<int32_t> picture_extent(int32_t pixels, double scale) {
    const double emu = std::trunc(pixels / 96.0 * 2.54 * 360272 * scale);
    if (!std::isfinite(emu) || emu < 1 || emu > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(emu);
}

}  // namespace tova::model
