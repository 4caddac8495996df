// The gradients a cell's fill can have: each kind and variation of the
// statements is one direction of a styles part's <gradientFill>, for the
// writer to write it and for the reader to know which one a file gave.
#pragma once

#include <cstdint>
#include <optional>

namespace tova::model {

// A <gradientFill> as its attributes and stops place its colours.
struct GradientShape {
    bool path = false;                                // type="path"; else linear
    double degree = 0;                                // of a linear gradient
    double left = 0, right = 0, top = 0, bottom = 0;  // where a path gradient starts
    bool three_stops = false;                         // first, second and first colour again
    bool operator==(const GradientShape&) const = default;
};

// The shape of a kind and variation; a variation the kind has no row for is its first.
GradientShape gradient_shape(int32_t kind, int32_t variation);

struct GradientCodes {
    uint8_t kind;
    uint8_t variation;
};

// The kind and variation whose shape this is, or nullopt when it is none of them.
std::optional<GradientCodes> gradient_codes(const GradientShape& shape);

}  // namespace tova::model
