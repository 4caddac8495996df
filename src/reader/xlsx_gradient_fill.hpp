// A cell fill's <gradientFill>, read into the model where it is one of the
// gradients the statements make: two stops from one colour to another (or
// three, the first colour again at the end) in one of their directions. Any
// other is held as a gradient whose colours the fill does not hold, and kept
// whole in the registry (within its bounds) to be written again.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "model/file_color.hpp"
#include "model/gradient_shapes.hpp"
#include "model/styles.hpp"
#include "reader/xlsx_colors.hpp"

namespace tova::reader {

class GradientFillReader {
public:
    // <gradientFill>: its type, degree and the sides a path starts from.
    void start(std::string_view attributes);
    // <stop> and the <color> inside it.
    void stop(std::string_view attributes);
    void color(std::string_view attributes, const PackageColors& colors);

    // The gradient read since start(), into the fill's gradient fields or the registry's kept gradients.
    void take_into(model::XLS_FILL& fill, model::StyleRegistry& styles) const;

private:
    struct Stop {
        double position;
        ReadColor color;
        bool coloured;
        std::optional<model::FileColor> given;  // as the file gave it; nullopt when none or unreadable
    };
    // The statements' kind and variation of the gradient, with its two colours.
    bool take_statements_gradient(model::XLS_FILL& fill) const;
    // The 1-based index of the gradient kept whole, 0 when it cannot be.
    uint16_t keep(model::StyleRegistry& styles) const;

    model::GradientShape shape_;
    std::vector<Stop> stops_;  // one past kMaxKeptStops at most
    bool readable_ = true;     // every number the attributes gave was one
};

}  // namespace tova::reader
