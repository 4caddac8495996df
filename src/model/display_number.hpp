// Numbers written for display: plain, grouped by thousands, with the yen
// sign, as percentages.
#pragma once

#include <string>

#include "model/decimal_number.hpp"

namespace tova::model {

// The text spreadsheets show for a number that has none (NaN, infinities).
inline constexpr std::string_view kNonFiniteText = "#NUM!";

// A number written by a number display code in `charset`: the yen sign and
// thousands (200-205), thousands (107, 108), nothing (900), or the plain text
// (any other code). With `decimals` 1 or more the grouped forms round to that
// many places (at most 400); with 0 or less they keep every digit of the fraction.
std::string number_text(const DecimalNumber& number, int code, int decimals, int charset);

// A fraction written as a percentage: the value times 100 rounded to
// `decimals` places (0 to 400), or with all its digits and at least one
// place when `decimals` is below 0, followed by "%".
std::string percent_text(const DecimalNumber& fraction, int decimals);

// The shortest text that reads back to the same double, with at least one
// place after the point ("12.0"), or kNonFiniteText.
std::string raw_number_text(double value);

}  // namespace tova::model
