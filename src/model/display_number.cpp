/*
 * Writes numbers for display from their decimal digits. number_text dispatches on the display
 * code: the hidden code gives nothing, the currency and thousands codes go through thousands_text,
 * and all other codes give the plain text. percent_text scales by 100 before rounding.
 */
#include "model/display_number.hpp"

#include <algorithm>

#include "model/display_codes.hpp"
#include "platform/encoding.hpp"

namespace tova::model {
namespace {

constexpr std::string_view kYenSign = "¥";  // 0x5C in Shift-JIS
// More places than any double has digits; a caller's larger count asks for no more.
constexpr int kMaxDecimals = 400;

std::string thousands_text(DecimalNumber number, int decimals) {
    // Rounding happens only for 1 or more places; otherwise the fraction stays as held, so 1234.5
    // with decimals 0 gives "1,234.5".
    if (decimals >= 1) number.round_to(std::min(decimals, kMaxDecimals));
    std::string out = number.negative ? "-" : "";
    out += grouped_digits(number.integer);
    if (!number.fraction.empty()) {
        out += '.';
        out += number.fraction;
    }
    return out;
}

}  // namespace

std::string number_text(const DecimalNumber& number, int code, int decimals, int charset) {
    if (code == display::kHidden) return {};
    if (code >= display::kCurrencyFirst && code <= display::kCurrencyLast)
        return enc::conv_charset(enc::kUtf8, charset, std::string(kYenSign) + thousands_text(number, decimals));
    if (code == display::kThousands || code == display::kThousandsRed) return thousands_text(number, decimals);
    return number.text();
}

std::string percent_text(const DecimalNumber& fraction, int decimals) {
    DecimalNumber percent = fraction;
    // Scaling comes first so the places count in percent: 0.12345 at 1 place gives "12.3%", and at
    // 0 places gives "12%" with no point.
    percent.scale_up(2);
    if (decimals < 0) {
        percent.has_point = true;
        return percent.text() + "%";
    }
    percent.round_to(std::min(decimals, kMaxDecimals));
    percent.has_point = decimals > 0;
    return percent.text() + "%";
}

std::string raw_number_text(double value) {
    std::optional<DecimalNumber> number = DecimalNumber::of(value);
    return number ? number->text() : std::string(kNonFiniteText);
}

}  // namespace tova::model
