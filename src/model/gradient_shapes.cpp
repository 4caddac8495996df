/*
 * Maps a fill's gradient kind and variation to the shape a styles part writes, and back again.
 * gradient_shape scans kShapes in order and returns the first row that matches; a kAnyCode field
 * in a row matches any value. gradient_codes goes the other way: it tries each kind from 0 below
 * kKinds, with variations 1 to kVariations, and returns the first pair whose shape equals the one
 * given.
 */
#include "model/gradient_shapes.hpp"

#include <iterator>

namespace tova::model {
namespace {

// kAnyCode matches the codes the rows before it leave over.
constexpr int32_t kAnyCode = -1;
constexpr int32_t kKinds = 6;       // HORIZONTAL ... CENTER
constexpr int32_t kVariations = 4;  // the variations some kind tells apart, from 1

struct ShapeRow {
    int32_t kind;
    int32_t variation;
    GradientShape shape;
};
// Row order carries the meaning, since the first match wins and wildcard rows must follow the
// exact ones. For example, gradient_shape(2, 3) skips the kind 1 rows, fails on {2, 2} and stops
// at {2, 3}, giving 45 degrees with three stops.
constexpr ShapeRow kShapes[] = {
    {1, 2, {.degree = 180}},
    {1, 3, {.three_stops = true}},
    {1, kAnyCode, {}},
    {2, 2, {.degree = 225}},
    {2, 3, {.degree = 45, .three_stops = true}},
    {2, kAnyCode, {.degree = 45}},
    {3, 2, {.degree = 315}},
    {3, 3, {.degree = 135, .three_stops = true}},
    {3, kAnyCode, {.degree = 135}},
    {4, 2, {.path = true, .left = 1, .right = 1}},
    {4, 3, {.path = true, .top = 1, .bottom = 1}},
    {4, 4, {.path = true, .left = 1, .right = 1, .top = 1, .bottom = 1}},
    {4, kAnyCode, {.path = true}},
    {5, kAnyCode, {.path = true, .left = 0.5, .right = 0.5, .top = 0.5, .bottom = 0.5}},
    {kAnyCode, 2, {.degree = 270}},
    {kAnyCode, 3, {.degree = 90, .three_stops = true}},
    {kAnyCode, kAnyCode, {.degree = 90}},
};

}  // namespace

GradientShape gradient_shape(int32_t kind, int32_t variation) {
    for (const ShapeRow& row : kShapes)
        if ((row.kind == kind || row.kind == kAnyCode) && (row.variation == variation || row.variation == kAnyCode))
            return row.shape;
    return std::prev(std::end(kShapes))->shape;
}

std::optional<GradientCodes> gradient_codes(const GradientShape& shape) {
    // Several pairs can give the same shape, so the scan order decides which pair is returned. A
    // linear 90-degree shape comes from kind 0 variation 1 before any other pair, while the
    // default shape gives kind 1 variation 1.
    for (int32_t kind = 0; kind < kKinds; ++kind)
        for (int32_t variation = 1; variation <= kVariations; ++variation)
            if (gradient_shape(kind, variation) == shape)
                return GradientCodes{static_cast<uint8_t>(kind), static_cast<uint8_t>(variation)};
    return std::nullopt;
}

}  // namespace tova::model
