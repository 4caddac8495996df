// A number held as its decimal digits, so that display rounding, grouping and
// scaling are exact at any magnitude and never pass through a fixed-width integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tova::model {

struct DecimalNumber {
    bool negative = false;     // never set for zero
    std::string integer = "0"; // digits without leading zeros ("0" for none)
    std::string fraction;      // digits after the point, without trailing zeros until rounded
    bool has_point = false;    // written with a decimal point (a decimal rather than an integer)

    static DecimalNumber of(int64_t value);
    // The shortest digits that read back to the same double; nullopt for NaN and infinities.
    static std::optional<DecimalNumber> of(double value);
    // A decimal text: sign, digits, an optional point and an optional exponent
    // (at most 400 either way); nullopt for anything else.
    static std::optional<DecimalNumber> parse(std::string_view text);

    bool is_zero() const { return integer == "0" && fraction.empty(); }

    // Multiplies by 10 to the power of `places` (0 or more).
    void scale_up(int places);

    // Rounds half away from zero to `decimals` places (0 or more), carrying into
    // the integer digits; the fraction then holds exactly `decimals` digits.
    // The sign stays, so a small negative value rounds to "-0.00".
    void round_to(int decimals);

    // Sign, integer digits, and for a decimal the point with its fraction, at
    // least one digit ("12.0", "-0.25", "7").
    std::string text() const;
};

// Integer digits in groups of three from the right, separated by commas.
std::string grouped_digits(std::string_view digits);

}  // namespace tova::model
