// A cell fill's gradient that no kind and variation of the statements makes
// (other directions, more stops, colours of the theme with a tint, ...), kept
// whole so that a book read from a file and saved again keeps how it looks.
#pragma once

#include <cstddef>
#include <vector>

#include "model/file_color.hpp"
#include "model/gradient_shapes.hpp"

namespace tova::model {

struct GradientStop {
    double position = 0;  // 0 .. 1 along the gradient
    FileColor color;
    bool operator==(const GradientStop&) const = default;
};

struct KeptGradient {
    GradientShape shape;  // its direction; three_stops stays false, the stops are listed
    std::vector<GradientStop> stops;
    bool operator==(const KeptGradient&) const = default;
};

// Bounds of what a book keeps; a gradient past them stays a fill whose look is not held.
constexpr size_t kMaxKeptStops = 32;
constexpr size_t kMaxKeptGradients = 4096;

}  // namespace tova::model
