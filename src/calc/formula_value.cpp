/*
 * Implements the value rules of formulas. These cover reading decimal literals, the magnitude
 * limit, the 15-digit decimal form of a double with the canonical text and rounding built on it,
 * text order and wildcard matching, and a sum that reports when its result depends on the order of
 * addition. forty_digits feeds to_decimal15 and near_shown_tie, and to_decimal15 feeds
 * canonical_text and round_decimal, so all of them round to 15 digits the same way.
 */
#include "calc/formula_value.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tova::calc {
namespace {

constexpr double kLargestNumber = 9.99999999999999e307;
// Whole doubles below 2^53 convert exactly to int64_t.
constexpr double kExactWholeLimit = 0x1p53;
// Cancellation that leaves less than this share of the largest term: the
// applications disagree on such results (some snap them to 0, some do not).
constexpr double kCancellationShare = 0x1p-44;
// Plain and compensated sums further apart than this are order-dependent.
constexpr double kOrderTolerance = 1e-12;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool read_decimal(std::string_view text, bool signed_text, double& number) {
    bool negative = false;
    if (signed_text && !text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool digit_seen = false, point_seen = false;
    for (char c : text) {
        if (is_digit(c)) {
            digit_seen = true;
        } else if (c == '.' && !point_seen) {
            point_seen = true;
        } else {
            return false;
        }
    }
    // This rejects empty text and a lone "." but lets ".5" and "5." through.
    if (!digit_seen) return false;
    double parsed = 0.0;
    // Fixed parsing must consume everything the loop allowed; a value beyond double range fails
    // here.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    number = negative ? -parsed : parsed;
    return true;
}

bool is_representable(double number) { return std::isfinite(number) && std::fabs(number) <= kLargestNumber; }

namespace {

// A nonzero double's first forty significant digits, exactly: the value is
// 0.d1d2...d40 (and more) times 10 to the power `exponent`.
struct FortyDigits {
    bool negative = false;
    char digits[40] = {};
    int exponent = 0;
};

FortyDigits forty_digits(double number) {
    FortyDigits out;
    char text[64];
    // Precision 39 in scientific form gives 40 significant digits; the byte held back takes the
    // terminator atoi needs.
    const auto written = std::to_chars(text, text + sizeof text - 1, number, std::chars_format::scientific, 39);
    *written.ptr = '\0';  // "-d.ddd...de+XX"
    const char* p = text;
    if (*p == '-') {
        out.negative = true;
        ++p;
    }
    out.digits[0] = *p++;
    ++p;  // the point
    for (int i = 1; i < 40; ++i) out.digits[i] = *p++;
    ++p;  // 'e'
    // d.ddd×10^e equals 0.dddd×10^(e+1): 123.0 gives "1.23…e+02" and exponent 3.
    out.exponent = std::atoi(p) + 1;
    return out;
}

}  // namespace

Decimal15 to_decimal15(double number) {
    Decimal15 out;
    // -0.0 also lands here, with no sign.
    if (number == 0.0) {
        std::fill(std::begin(out.digits), std::end(out.digits), '0');
        return out;
    }
    // Forty significant digits tell a value halfway between two of fifteen, which the application rounds
    // away from zero where printf would round it to even.
    const FortyDigits forty = forty_digits(number);
    out.negative = forty.negative;
    out.exponent = forty.exponent;
    std::copy(forty.digits, forty.digits + 15, out.digits);
    // A sixteenth digit of 5 or more means at least half, so the value rounds away from zero. A
    // run of fifteen nines carries out: 0.99…9|5×10^1 becomes 0.1×10^2.
    if (forty.digits[15] >= '5') {
        int i = 14;
        for (; i >= 0 && out.digits[i] == '9'; --i) out.digits[i] = '0';
        if (i >= 0) {
            ++out.digits[i];
        } else {  // 999...9 carried into a new leading digit
            out.digits[0] = '1';
            ++out.exponent;
        }
    }
    return out;
}

bool near_shown_tie(double number) {
    if (number == 0.0 || !std::isfinite(number)) return false;
    const FortyDigits forty = forty_digits(number);
    const std::string rest = "0." + std::string(forty.digits + 15, forty.digits + 40);
    // The digits after the fifteenth form a fraction of one unit of the fifteenth place. Its
    // distance from 0.5, scaled by 10^(exponent−15), is the absolute distance from the halfway
    // point; near 1 (exponent 1) one unit is 10^-14.
    const double from_half = std::fabs(std::strtod(rest.c_str(), nullptr) - 0.5) * std::pow(10.0, forty.exponent - 15);
    const double magnitude = std::fabs(number);
    // The distance must be positive and no more than the gap to the next double, which excludes an
    // exact tie.
    return from_half > 0.0 && from_half <= std::nextafter(magnitude, INFINITY) - magnitude;
}

std::string canonical_text(double number) {
    // -0.0 == 0.0, so "-0" never appears.
    if (number == 0.0) return "0";
    if (std::trunc(number) == number && std::fabs(number) < kExactWholeLimit) {
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(number));
        return std::string(digits, end);
    }
    const Decimal15 d = to_decimal15(number);
    int count = 15;
    while (count > 1 && d.digits[count - 1] == '0') --count;
    std::string out = d.negative ? "-" : "";
    // 0.00123 (digits 123, exponent −2) gives "0.00123", 1e20 (digit 1, exponent 21) gives 1
    // followed by twenty zeros, and 3.14 (314, exponent 1) gives "3.14".
    if (d.exponent <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-d.exponent), '0');
        out.append(d.digits, static_cast<size_t>(count));
    } else if (d.exponent >= count) {
        out.append(d.digits, static_cast<size_t>(count));
        out.append(static_cast<size_t>(d.exponent - count), '0');
    } else {
        out.append(d.digits, static_cast<size_t>(d.exponent));
        out += '.';
        out.append(d.digits + d.exponent, static_cast<size_t>(count - d.exponent));
    }
    return out;
}

bool round_decimal(double x, int places, Rounding mode, double& out) {
    if (x == 0.0) {
        out = 0.0;
        return true;
    }
    const Decimal15 d = to_decimal15(x);
    // For 1.005 the digits are 100500000000000 with exponent 1, so places 2 keeps 3 digits;
    // digits[3] is '5', so Nearest turns 100 into 101 and the text "101e-2" reads back as 1.01.
    const int kept = d.exponent + places;  // leading digits that stay
    if (kept >= 15) {
        out = x;
        return true;
    }
    int64_t mantissa = 0;
    for (int i = 0; i < kept; ++i) mantissa = mantissa * 10 + (d.digits[i] - '0');
    bool away = false;
    // With kept negative every digit is dropped. Nearest then gives 0, while Up with any nonzero
    // digit gives mantissa 1: 3 at places −2 (kept −1) becomes 1e2 = 100.
    const int first_dropped = kept < 0 ? 0 : kept;
    switch (mode) {
        case Rounding::Nearest: away = kept >= 0 && d.digits[kept] >= '5'; break;
        case Rounding::Up:
            for (int i = first_dropped; i < 15; ++i) away = away || d.digits[i] != '0';
            break;
        case Rounding::Down: break;
    }
    if (away) ++mantissa;
    // A zero result drops the sign: −0.001 at 2 places gives 0.0.
    if (mantissa == 0) {
        out = 0.0;
        return true;
    }
    // mantissa x 10^-places, read back as the double nearest to that decimal.
    char text[48];
    auto [end, ec] = std::to_chars(text, text + 24, mantissa);
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, -places).ptr;
    double magnitude = 0.0;
    if (std::from_chars(text, end, magnitude, std::chars_format::scientific).ec != std::errc()) return false;
    out = d.negative ? -magnitude : magnitude;
    // This fails when rounding up passes kLargestNumber.
    return is_representable(out);
}

bool ordered_alike(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ')) return false;
    return true;
}

int compare_texts(std::string_view a, std::string_view b) {
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = fold(a[i]), y = fold(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    // Only ASCII letters fold, and a prefix orders first: "AB" comes before "abc".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

namespace {

// The next character of UTF-8 text from `at`, moving past it.
char32_t next_character(std::string_view text, size_t& at) {
    const unsigned char lead = static_cast<unsigned char>(text[at++]);
    // The lead byte sets the number of continuation bytes; a sequence cut off by the end of the
    // text stops early.
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more && at < text.size(); ++i) c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return c;
}

char32_t folded(char32_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

bool has_wildcards(std::string_view text) { return text.find_first_of("*?~") != std::string_view::npos; }

PatternMatch match_pattern(std::string_view pattern, std::string_view text) {
    bool any_one = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '?') any_one = true;
        if (pattern[i] != '~') continue;
        // A trailing ~, or one before any other character, makes the result Unsettled before any
        // matching.
        if (++i == pattern.size() || std::string_view("*?~").find(pattern[i]) == std::string_view::npos)
            return PatternMatch::Unsettled;
    }
    if (any_one && std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xF0; }))
        return PatternMatch::Unsettled;
    // Each * takes as few characters as it can, and one more whenever what follows it fails.
    size_t p = 0, t = 0, after_run = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            after_run = ++p;
            resume = t;
            continue;
        }
        if (p < pattern.size()) {
            size_t next_p = p + (pattern[p] == '~'), next_t = t;
            const bool one = pattern[p] == '?';
            const char32_t wanted = one ? 0 : folded(next_character(pattern, next_p));
            if (one) ++next_p;
            if (folded(next_character(text, next_t)) == wanted || one) {
                p = next_p;
                t = next_t;
                continue;
            }
        }
        // On a mismatch the latest * takes one more character. For "a*c" against "abc", 'c' first
        // fails on 'b', the * takes 'b', then 'c' matches: Yes.
        if (after_run == std::string_view::npos) return PatternMatch::No;
        next_character(text, resume);
        p = after_run;
        t = resume;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size() ? PatternMatch::Yes : PatternMatch::No;
}

int compare_values(const Value& a, const Value& b) {
    // The kind of a alone picks the comparison.
    if (a.kind == Value::Kind::Text) return compare_texts(a.text, b.text);
    return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
}

void Summation::add(double term) {
    plain_ += term;
    double next = compensated_ + term;
    // The rounding error of each addition is recovered from whichever of the two operands is
    // larger in magnitude.
    compensation_ += std::fabs(compensated_) >= std::fabs(term) ? (compensated_ - next) + term
                                                                : (term - next) + compensated_;
    compensated_ = next;
    largest_ = std::fmax(largest_, std::fabs(term));
}

bool Summation::settled(double& sum) const {
    const double exact = compensated_ + compensation_;
    if (!is_representable(plain_) || !is_representable(exact)) return false;
    // Plain and compensated sums that differ by more than 1e-12 relative depend on the order of
    // addition.
    if (std::fabs(plain_ - exact) > kOrderTolerance * std::fabs(exact)) return false;
    // For 0.1+0.2−0.3 the plain sum, about 5.55e-17, lies far below 0.3×2^-44 (about 1.7e-14). A
    // plain sum of exactly 0 skips this test.
    if (plain_ != 0.0 && std::fmax(std::fabs(plain_), std::fabs(exact)) < largest_ * kCancellationShare) return false;
    sum = plain_;
    return true;
}

}  // namespace tova::calc
