/*
 * Turns a cell's value into text by its kind. Number and percentage kinds go through a
 * DecimalNumber to the number writers, date and time kinds pass the value as a double serial to
 * the date writer, and other kinds give an empty text.
 */
#include "model/display_text.hpp"

#include <optional>

#include "model/display_date.hpp"
#include "model/display_number.hpp"

namespace tova::model {
namespace {

std::optional<DecimalNumber> decimal_of(CellNumber value) {
    // Wrapping both overloads' results in an optional gives the visitor one return type; a
    // non-finite double yields nullopt.
    return std::visit([](auto number) { return std::optional<DecimalNumber>(DecimalNumber::of(number)); }, value);
}

double double_of(CellNumber value) {
    return std::visit([](auto number) { return static_cast<double>(number); }, value);
}

}  // namespace

std::string format_for_display(CellKind kind, CellNumber value, const DisplayFormat& format) {
    switch (kind) {
        case kInteger:
        case kDecimal:
        case kPercent: {
            std::optional<DecimalNumber> number = decimal_of(value);
            if (!number) return std::string(kNonFiniteText);
            return kind == kPercent ? percent_text(*number, format.decimals)
                                    : number_text(*number, format.number_code, format.decimals, format.charset);
        }
        case kDate:
        case kDateTime:
        case kTime:
        case kTimeSeconds:
            return date_text(double_of(value), format.date_code, kind, format.date1904, format.charset);
        default:
            return {};
    }
}

}  // namespace tova::model
