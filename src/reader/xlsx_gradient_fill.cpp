/*
 * Collects a <gradientFill> as its elements arrive (start() for the fill, then stop() and color()
 * for each stop), and take_into() decides how the fill holds it. A gradient in one of the
 * statements' forms sets the fill's kind, variation and two colours; any other sets unheld_color
 * and is stored whole in the style registry, with index 0 when it cannot be kept. start() resets
 * every member, so one reader serves fill after fill.
 */
#include "reader/xlsx_gradient_fill.hpp"

#include <optional>
#include <span>

#include "reader/xlsx_values.hpp"
#include "reader/xml_scanner.hpp"

namespace tova::reader {
namespace {

// The stops of the statements' gradients, two or three, by their positions.
constexpr double kTwoStops[] = {0, 1};
constexpr double kThreeStops[] = {0, 0.5, 1};

}  // namespace

void GradientFillReader::start(std::string_view attributes) {
    shape_ = {};
    stops_.clear();
    readable_ = true;
    std::string_view value;
    // Any type other than "path", or none, is read as linear.
    shape_.path = find_attribute(attributes, "type", value) && value == "path";
    auto number = [&](std::string_view name, double& into) {
        // An absent attribute keeps the zeroed default; one present but not a number marks the
        // whole gradient unreadable.
        if (find_attribute(attributes, name, value) && !parse_real(value, into)) readable_ = false;
    };
    // What the other type gives is no part of how this one looks.
    if (shape_.path) {
        number("left", shape_.left);
        number("right", shape_.right);
        number("top", shape_.top);
        number("bottom", shape_.bottom);
    } else {
        number("degree", shape_.degree);
    }
}

void GradientFillReader::stop(std::string_view attributes) {
    std::string_view value;
    double position = 0;
    // A missing or unreadable position makes the gradient unreadable; the stop is still added at
    // position 0 so later colours attach to it.
    if (!find_attribute(attributes, "position", value) || !parse_real(value, position)) readable_ = false;
    // Past the bound the gradient is neither the statements' nor kept: its further stops are of no use.
    if (stops_.size() <= model::kMaxKeptStops) stops_.push_back({position, {}, false, std::nullopt});
}

void GradientFillReader::color(std::string_view attributes, const PackageColors& colors) {
    // Only the first <color> of the latest stop counts; a <color> before any <stop> is dropped.
    if (stops_.empty() || stops_.back().coloured) return;
    stops_.back().color = read_color(attributes, colors);
    stops_.back().given = file_color(attributes);
    stops_.back().coloured = true;
}

void GradientFillReader::take_into(model::XLS_FILL& fill, model::StyleRegistry& styles) const {
    fill.pattern = model::kPatternGradient;
    // The statements' form is tried first; only when it fails is the gradient kept whole.
    if (take_statements_gradient(fill)) return;
    fill.unheld_color = true;
    fill.kept_gradient = keep(styles);
}

bool GradientFillReader::take_statements_gradient(model::XLS_FILL& fill) const {
    // Positions must be exactly 0 and 1, or 0, 0.5 and 1: stops at 0 and 0.99 fail and go to
    // keep().
    const std::span<const double> positions = stops_.size() == 3 ? std::span<const double>(kThreeStops)
                                                                 : std::span<const double>(kTwoStops);
    if (!readable_ || stops_.size() != positions.size()) return false;
    for (size_t i = 0; i < stops_.size(); ++i) {
        const Stop& stop = stops_[i];
        // Automatic and the theme's shades are colours no statement gives a gradient.
        if (stop.position != positions[i] || !stop.coloured || stop.color.unheld || stop.color.color.code == 0) return false;
    }
    // Three stops must end on the first colour: red, white, red passes; red, white, blue does not.
    if (stops_.size() == 3 && !(stops_[2].color.color == stops_[0].color.color)) return false;
    model::GradientShape shape = shape_;
    shape.three_stops = stops_.size() == 3;
    const std::optional<model::GradientCodes> codes = model::gradient_codes(shape);
    // A shape the statements have no codes for, such as a degree with none, sends the fill to
    // keep().
    if (!codes) return false;
    fill.gradient_kind = codes->kind;
    fill.gradient_variation = codes->variation;
    fill.color = stops_[0].color.color;
    fill.second_color = stops_[1].color.color;
    fill.unheld_color = false;
    return true;
}

uint16_t GradientFillReader::keep(model::StyleRegistry& styles) const {
    // Gives 0 when a number did not read, there are too many stops, or any stop lacks a colour as
    // the file gave it.
    if (!readable_ || stops_.size() > model::kMaxKeptStops) return 0;
    model::KeptGradient gradient{shape_, {}};
    gradient.stops.reserve(stops_.size());
    for (const Stop& stop : stops_) {
        if (!stop.given) return 0;
        gradient.stops.push_back({stop.position, *stop.given});
    }
    return model::keep_gradient(styles, gradient);
}

}  // namespace tova::reader
