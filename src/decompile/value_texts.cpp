#include "decompile/value_texts.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/cell_store.hpp"
#include "model/serial_date.hpp"
#include "model/value_classifier.hpp"

namespace tova::decompile {
namespace {

constexpr size_t kLongestNumberValue = 19;  // a longer value reads as text

// The shortest digits that read back as the number, written without an
// exponent, with the decimal point moved `shift` places to the right.
std::string plain_decimal(double number, int shift) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<size_t>(end - buffer));
    std::string sign;
    if (text.front() == '-') {
        sign = "-";
        text.remove_prefix(1);
    }
    const size_t e = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits += c;
    // The value is 0.DIGITS times ten to the power of `point`.
    const int point = exponent + 1 + shift;
    std::string out = sign;
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-point), '0');
        out += digits;
    } else if (static_cast<size_t>(point) >= digits.size()) {
        out += digits;
        out.append(static_cast<size_t>(point) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<size_t>(point));
        out += '.';
        out += digits.substr(static_cast<size_t>(point));
    }
    return out;
}

bool reads_back(std::string_view value, double number) {
    const model::Classified c = model::classify_value(value, false, false);
    switch (c.kind) {
        case model::InputKind::Integer: return static_cast<double>(c.integer) == number;
        case model::InputKind::Decimal:
        case model::InputKind::Percent: return c.real == number;
        default: return false;
    }
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string number_value(double number) {
    if (number == 0) return "0";
    std::string plain = plain_decimal(number, 0);
    if (plain.size() <= kLongestNumberValue && reads_back(plain, number)) return plain;
    // A sign first, so that leading digits are not taken for a year.
    std::string percent = plain_decimal(number, 2);
    if (percent.find('.') == std::string::npos) percent += ".0";
    if (percent.front() != '-') percent.insert(0, "+");
    return percent + "%";
}

std::string integer_value(int64_t number) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    std::string text(digits, end);
    return text.size() <= kLongestNumberValue ? text : number_value(static_cast<double>(number));
}

std::string text_value(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A line break of CR LF is one, as a package's texts are read: the book made again holds the LF.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    const model::Classified c = model::classify_value(escaped, false, false);
    if (c.kind != model::InputKind::Text || c.text != escaped) escaped.insert(0, "'");
    return quoted(escaped);
}

std::optional<std::string> date_value(uint8_t kind, double serial) {
    if (!model::holds_number(kind) || kind == model::kDecimal || kind == model::kPercent || serial < 0) return std::nullopt;
    model::DateTime date;
    if (model::tob_serial_to_date(serial, date) != 0) return std::nullopt;
    char text[48];
    if (kind == model::kDate)
        std::snprintf(text, sizeof text, "%04d/%02d/%02d", date.year, date.month, date.day);
    else if (kind == model::kDateTime)
        std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", date.year, date.month, date.day, date.hour,
                      date.minute, date.second);
    else if (serial < 1)
        std::snprintf(text, sizeof text, "%d:%02d:%02d", date.hour, date.minute, date.second);
    else
        return std::nullopt;
    // Only a text that comes back as the very same serial stands for it.
    const model::Classified c = model::classify_value(text, false, false);
    const bool dated = c.kind == model::InputKind::Date || c.kind == model::InputKind::DateTime ||
                       c.kind == model::InputKind::TimeSeconds;
    if (!dated || c.duration) return std::nullopt;
    model::Value value;
    value.kind = c.kind == model::InputKind::Date ? model::kDate
                 : c.kind == model::InputKind::DateTime ? model::kDateTime
                                                          : model::kTimeSeconds;
    value.date = c.date;
    model::Cell scratch;
    if (model::store_value(scratch, value) != 0 || scratch.value.number != serial) return std::nullopt;
    // A date and time holds a blank, which would end an unquoted value.
    return kind == model::kDateTime ? quoted(text) : std::string(text);
}

}  // namespace tova::decompile
