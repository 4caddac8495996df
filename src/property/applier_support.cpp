/*
 * Turns a statement's value text into numbers, colors, yes/no answers and font fields for the
 * property appliers. Vocabulary lookups and number parsing read the value's SJIS text; only an own
 * font name takes its UTF-8 form. Each reader returns 0 after filling its out parameter, or
 * reports through refuse, which puts the value text in the message, and returns that failure's
 * result.
 */
#include "property/applier_support.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "book/work_area.hpp"
#include "model/cell_ref.hpp"

namespace tova::property {

constexpr int32_t kLargestFontSize = 409;  // points, as the spreadsheet application allows

model::Sheet* statement_sheet(StatementContext& c) {
    auto& sheets = work_area(c.book)->book.sheets;
    // Null for any index outside the book's sheets, negative ones included.
    return c.sheet >= 0 && c.sheet < static_cast<int32_t>(sheets.size()) ? &sheets[c.sheet] : nullptr;
}

int refuse(StatementContext& c, int code, Msg id) { return fail(c.book, code, id, {std::string_view(c.value.sjis())}); }

// is_number_text decides what counts as a number; commas and plus signs are then removed because
// from_chars accepts neither: "+1,234.5" becomes "1234.5", read as 1234.5. Infinite or NaN results
// are refused.
std::optional<double> number_of(std::string_view text) {
    if (!model::is_number_text(text)) return std::nullopt;
    std::string digits;
    for (char ch : text)
        if (ch != ',' && ch != '+') digits += ch;
    double value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int32_t> integer_of(std::string_view text) {
    auto number = number_of(text);
    if (!number) return std::nullopt;
    constexpr double kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
    // Truncated toward zero, then clamped to the int32_t range: "-2.7" gives -2, "5,000,000,000"
    // gives 2147483647.
    return static_cast<int32_t>(std::clamp(std::trunc(*number), kLow, kHigh));
}

int read_color(StatementContext& c, ColorAbsence absence, model::ColorRef& color) {
    vocab::ColorValue value = vocab::color(c.value.sjis());
    // With ColorAbsence::Allowed, a value vocab::color reads as none clears the color to its
    // default instead of being refused.
    if (value.is_none() && absence == ColorAbsence::Allowed) {
        color = {};
        return 0;
    }
    if (!value.is_color()) return refuse(c, kFailed, Msg::BadColor);
    color = value.ref();
    return 0;
}

std::optional<double> font_size_of(std::string_view text) {
    auto points = number_of(text);
    if (!points) return std::nullopt;
    // Rounded to the nearest half point before the range check: "10.3" becomes 10.5, "409.2"
    // becomes 409 and passes, "0.2" becomes 0 and is refused.
    const double halves = std::round(*points * 2) / 2;
    if (halves < 1 || halves > kLargestFontSize) return std::nullopt;
    return halves;
}

int read_yes_no(StatementContext& c, bool& yes) {
    auto answer = vocab::yes_no(c.value.sjis());
    if (!answer) return refuse(c, kBadArgument, Msg::UnsupportedKeyword);
    yes = *answer;
    return 0;
}

int read_integer(StatementContext& c, int32_t& out) {
    auto number = integer_of(c.value.sjis());
    if (!number) return refuse(c, kBadArgument, Msg::BadNumber);
    out = *number;
    return 0;
}

int read_decimal(StatementContext& c, double& out) {
    auto number = number_of(c.value.sjis());
    if (!number) return refuse(c, kBadArgument, Msg::BadNumber);
    out = *number;
    return 0;
}

int set_font_field(StatementContext& c, model::XLS_FONT& font, FontField field, const FontRules& rules) {
    const std::string& sjis = c.value.sjis();
    switch (field) {
        case FontField::Name: {
            // A listed font name stores its code and clears any own name, so only one of the two
            // describes the font.
            if (auto code = vocab::lookup(vocab::Vocab::FontName, sjis)) {
                font.code = static_cast<uint8_t>(*code);
                font.name = {};
                return 0;
            }
            // An own name needs rules.own_names and an assign that succeeds; the font is then
            // marked kOwnFontName.
            if (!rules.own_names || !font.name.assign(c.value.utf8())) return refuse(c, kFailed, Msg::BadFont);
            font.code = model::kOwnFontName;
            return 0;
        }
        case FontField::Size: {
            auto size = font_size_of(sjis);
            // The failure code for a bad size comes from the rules, unlike the other fields, which
            // use kFailed.
            if (!size) return refuse(c, rules.bad_size, Msg::BadFont);
            font.size = *size;
            return 0;
        }
        case FontField::Style: {
            auto style = vocab::lookup(vocab::Vocab::FontStyle, sjis);
            if (!style) return refuse(c, kFailed, Msg::BadFont);
            font.style = static_cast<uint8_t>(*style);
            return 0;
        }
        case FontField::Color:
            return read_color(c, ColorAbsence::Allowed, font.color);
    }
    return 0;
}

}  // namespace tova::property
