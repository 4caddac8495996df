/*
 * Holds numbers as decimal digit strings, a sign, integer digits, fraction digits and whether a
 * point is written, so they can be shifted and rounded without binary error. parse gathers the
 * digits and the position of the point, folds any exponent into that position, and from_digits
 * rebuilds the canonical form: no leading integer zeros but a lone 0, no trailing fraction zeros,
 * no negative zero. Both overloads of of and scale_up go through these steps; round_to edits the
 * digits in place, and text writes the result out.
 */
#include "model/decimal_number.hpp"

#include <charconv>
#include <cmath>

namespace tova::model {
namespace {

// Caps the exponent parse accepts, so a text like 1e999999 cannot build a string of that many
// zeros.
constexpr unsigned kMaxExponent = 400;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Rebuilds the canonical form from a digit run and the position of its point.
DecimalNumber from_digits(bool negative, std::string_view digits, std::ptrdiff_t point, bool has_point) {
    DecimalNumber out;
    std::string integer, fraction;
    // A point at or before the first digit: 25e-4 gives digits 25 with point -2, so fraction 0025,
    // that is 0.0025.
    if (point <= 0) {
        fraction.assign(static_cast<size_t>(-point), '0');
        fraction.append(digits);
    } else if (static_cast<size_t>(point) >= digits.size()) {
        integer.assign(digits);
        integer.append(static_cast<size_t>(point) - digits.size(), '0');
    } else {
        integer.assign(digits.substr(0, static_cast<size_t>(point)));
        fraction.assign(digits.substr(static_cast<size_t>(point)));
    }
    size_t lead = integer.find_first_not_of('0');
    out.integer = lead == std::string::npos ? "0" : integer.substr(lead);
    size_t last = fraction.find_last_not_of('0');
    out.fraction = last == std::string::npos ? std::string() : fraction.substr(0, last + 1);
    out.has_point = has_point || !out.fraction.empty();
    out.negative = negative && !out.is_zero();
    return out;
}

}  // namespace

DecimalNumber DecimalNumber::of(int64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // The buffer holds the longest int64_t, 20 characters with its minus, and parse accepts what
    // to_chars writes.
    return *parse(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

std::optional<DecimalNumber> DecimalNumber::of(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // The shortest digits that round-trip, padded with zeros: fixed notation
    // would write the exact binary value of a large double instead.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc()) return std::nullopt;
    std::optional<DecimalNumber> number = parse(std::string_view(buffer, static_cast<size_t>(end - buffer)));
    // Forces a point: 2.0 is written 2e+00, parsed with no point, and so would print as 2 without
    // this; it prints 2.0.
    if (number) number->has_point = true;
    return number;
}

std::optional<DecimalNumber> DecimalNumber::parse(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::string digits;
    std::ptrdiff_t point = -1;
    for (; i < text.size(); ++i) {
        if (is_digit(text[i])) {
            digits += text[i];
        } else if (text[i] == '.' && point < 0) {
            point = static_cast<std::ptrdiff_t>(digits.size());
        } else {
            break;
        }
    }
    // A lone sign or point has no digits and is refused; .5 and 5. are accepted.
    if (digits.empty()) return std::nullopt;
    const bool has_point = point >= 0;
    if (!has_point) point = static_cast<std::ptrdiff_t>(digits.size());
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool below = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) below = text[i++] == '-';
        unsigned exponent = 0;
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), exponent);
        // from_chars fails when no digit follows the e or its sign, as in 1e or 1e+.
        if (ec != std::errc() || exponent > kMaxExponent) return std::nullopt;
        i = static_cast<size_t>(end - text.data());
        point += below ? -static_cast<std::ptrdiff_t>(exponent) : static_cast<std::ptrdiff_t>(exponent);
    }
    // Any character left over, a space included, rejects the whole text.
    if (i != text.size()) return std::nullopt;
    return from_digits(negative, digits, point, has_point);
}

void DecimalNumber::scale_up(int places) {
    if (places <= 0) return;
    const bool was_negative = negative;
    // 1.25 scaled by 2 gives digits 125 with point 3, so integer 125, empty fraction, printed
    // 125.0.
    std::string digits = integer + fraction;
    *this = from_digits(was_negative, digits, static_cast<std::ptrdiff_t>(integer.size()) + places, has_point);
}

void DecimalNumber::round_to(int decimals) {
    // Negative decimals round to a whole number.
    const size_t keep = static_cast<size_t>(decimals < 0 ? 0 : decimals);
    if (fraction.size() <= keep) {
        // Too few fraction digits are padded, not rounded: 1.5 to 3 decimals becomes 1.500.
        fraction.append(keep - fraction.size(), '0');
        return;
    }
    // Only the first dropped digit decides, and it rounds the magnitude, so halves go away from
    // zero: 2.449 to 1 decimal sees 4 and stays 2.4.
    const bool up = fraction[keep] >= '5';
    fraction.resize(keep);
    if (!up) return;
    std::string digits = integer + fraction;
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
        digits.insert(digits.begin(), '1');
    } else {
        ++digits[i - 1];
    }
    integer = digits.substr(0, digits.size() - keep);
    fraction = digits.substr(digits.size() - keep);
}

std::string DecimalNumber::text() const {
    std::string out = negative ? "-" : "";
    out += integer;
    if (has_point) {
        out += '.';
        // A point with no fraction digits writes one 0, so 12 with has_point prints 12.0.
        out += fraction.empty() ? "0" : fraction;
    }
    return out;
}

std::string grouped_digits(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // Commas fall every three digits counted from the right: 1234567 gives 1,234,567, and 123
        // gets none.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace tova::model
