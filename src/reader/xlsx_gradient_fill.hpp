// A cell fill's <gradientFill>, read into the model where it is one of the
// gradients the statements make: two stops from one colour to another (or
// three, the first colour again at the end) in one of their directions. Any
// other is held as a gradient whose colours the model does not hold.
#pragma once

#include <string_view>
#include <vector>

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

    // The gradient read since start(), into the fill's gradient fields.
    void take_into(model::XLS_FILL& fill) const;

private:
    struct Stop {
        double position;
        ReadColor color;
        bool coloured;
    };
    model::GradientShape shape_;
    std::vector<Stop> stops_;
    bool readable_ = true;  // every number the attributes gave was one
};

}  // namespace tova::reader
