// Numbers written as texts (TEXT, FIXED), dates and times written by their
// format code (TEXT), and the Japanese width conversions (ASC, JIS).
#include <optional>
#include <string>
#include <string_view>

#include "calc/function_support.hpp"
#include "calc/function_table.hpp"
#include "model/date_format_code.hpp"
#include "model/decimal_number.hpp"
#include "model/display_number.hpp"
#include "platform/encoding.hpp"

namespace tova::calc::text {
namespace {

using model::ErrorValue;

constexpr int kMostFixedPlaces = 127;

// A number rounded to `places` (0 or more) as its digits: read from its 15
// significant digits, as the application shows numbers.
std::optional<model::DecimalNumber> rounded_digits(double x, int places) {
    std::optional<model::DecimalNumber> digits = model::DecimalNumber::parse(canonical_text(x));
    if (digits) digits->round_to(places);
    return digits;
}

// The digits as a text, grouped by thousands or not; a negative number that
// rounds to zero is shown "-0" by one application and "0" by another.
Value fixed_text(Calculation& calc, const model::DecimalNumber& digits, bool grouped) {
    if (digits.negative && digits.integer == "0" && digits.fraction.find_first_not_of('0') == std::string::npos) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    std::string out = digits.negative ? "-" : "";
    out += grouped ? model::grouped_digits(digits.integer) : digits.integer;
    if (!digits.fraction.empty()) out += "." + digits.fraction;
    return Value::of_text(std::move(out));
}

// Number formats TEXT writes exactly: "0", "0.00", "#,##0", "#,##0.0", "0%", "0.00%".
struct NumberLayout {
    bool grouped = false, percent = false;
    int places = 0;
};

std::optional<NumberLayout> number_layout(std::string_view format) {
    NumberLayout layout;
    constexpr std::string_view kGrouped = "#,##";
    if (format.substr(0, kGrouped.size()) == kGrouped) {
        layout.grouped = true;
        format.remove_prefix(kGrouped.size());
    }
    if (!format.empty() && format.back() == '%' && !layout.grouped) {
        layout.percent = true;
        format.remove_suffix(1);
    }
    if (format.empty() || format.front() != '0') return std::nullopt;
    format.remove_prefix(1);
    if (format.empty()) return layout;
    if (format.front() != '.' || format.size() < 2 || format.find_first_not_of('0', 1) != std::string_view::npos)
        return std::nullopt;
    layout.places = static_cast<int>(format.size() - 1);
    return layout;
}

}  // namespace

Value text_(Calculation& calc, std::span<const Value> args) {
    std::string format;
    Value error;
    const Value v = calc.scalar(args[0]);
    if (v.kind == Value::Kind::Error) return v;
    if (!text_arg(calc, args[1], format, error)) return error;
    double x = 0.0;
    if (v.kind == Value::Kind::Boolean || (v.kind == Value::Kind::Text && !calc.number(v, x, error))) {
        // A text that is no number is shown as it is, unless the format has a section for texts.
        if (v.kind == Value::Kind::Text && !calc.is_unmodelled() && format.find_first_of(";@\"") == std::string::npos)
            return v;
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    if (!calc.number(v, x, error)) return error;
    if (std::optional<NumberLayout> layout = number_layout(format)) {
        std::optional<model::DecimalNumber> digits = model::DecimalNumber::parse(canonical_text(x));
        if (!digits) return Value::of_error(ErrorValue::Value);
        if (layout->percent) digits->scale_up(2);
        digits->round_to(layout->places);
        Value shown = fixed_text(calc, *digits, layout->grouped);
        if (layout->percent && shown.kind == Value::Kind::Text) shown.text += '%';
        return shown;
    }
    // Dates of the 1904 system are left to the application with any other format.
    if (std::optional<std::string> shown = calc.book().date1904 ? std::nullopt : model::date_code_text(x, format))
        return Value::of_text(std::move(*shown));
    calc.unmodelled();
    return Value::of_error(ErrorValue::Value);
}

Value fixed(Calculation& calc, std::span<const Value> args) {
    double x = 0.0, places = 2.0;
    bool plain = false;
    Value error;
    if (!number_arg(calc, args[0], x, error)) return error;
    if (args.size() > 1 && args[1].kind != Value::Kind::Missing && !integer_arg(calc, args[1], places, error)) return error;
    if (args.size() > 2 && !boolean_arg(calc, args[2], plain, error)) return error;
    if (places > kMostFixedPlaces) return Value::of_error(ErrorValue::Value);
    if (places < 0) {
        if (!round_decimal(x, static_cast<int>(std::fmax(places, -400)), Rounding::Nearest, x)) return Value::of_error(ErrorValue::Num);
        places = 0;
    }
    std::optional<model::DecimalNumber> digits = rounded_digits(x, static_cast<int>(places));
    if (!digits) return Value::of_error(ErrorValue::Value);
    return fixed_text(calc, *digits, !plain);
}

}  // namespace tova::calc::text

namespace tova::calc::text {
namespace {

// Half-width katakana from U+FF61 on, and their full-width forms.
constexpr std::u32string_view kHalfKana =
    U"｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ";
constexpr std::u32string_view kFullKana =
    U"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
constexpr char32_t kVoiced = U'ﾞ', kSemiVoiced = U'ﾟ';
constexpr char32_t kIdeographicSpace = U'\u3000';
// ASCII characters whose wide forms differ between the applications' tables (quotes, yen sign, tilde).
constexpr std::string_view kUnsettledAscii = "\\~'\"`";

std::u32string decoded(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const size_t next = enc::next_char(enc::kUtf8, utf8, i);
        char32_t c = static_cast<unsigned char>(utf8[i]);
        if (next - i > 1) {
            c &= 0xFFu >> (next - i + 1);
            for (size_t k = i + 1; k < next; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
        }
        out += c;
        i = next;
    }
    return out;
}

std::string encoded(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Characters of the blocks the conversions work in, outside their tables: not settled.
bool in_width_blocks(char32_t c) { return (c >= 0x3000 && c <= 0x303F) || (c >= 0x30A0 && c <= 0x30FF) || (c >= 0xFF00 && c <= 0xFFEF); }

bool is_ascii_char(char32_t c) { return c < 0x80; }

// The full-width kana of a half-width one followed by `mark` (a sound mark or 0): the
// combined character and whether the mark was taken into it.
std::pair<char32_t, bool> widened_kana(char32_t kana, char32_t mark) {
    const char32_t full = kFullKana[kHalfKana.find(kana)];
    if (mark == kVoiced) {
        if (full == U'ウ') return {U'ヴ', true};
        if ((full >= U'カ' && full <= U'ト') || (full >= U'ハ' && full <= U'ホ')) {
            const char32_t voiced = full + 1;
            if (kFullKana.find(voiced) == std::u32string_view::npos) return {voiced, true};
        }
    }
    if (mark == kSemiVoiced && full >= U'ハ' && full <= U'ホ' && (full - U'ハ') % 3 == 0) return {full + 2, true};
    return {full, false};
}

template <class Convert>
Value width_converted(Calculation& calc, std::span<const Value> args, Convert&& convert) {
    std::string s;
    Value error;
    if (!text_arg(calc, args[0], s, error)) return error;
    std::u32string out;
    const std::u32string in = decoded(s);
    for (size_t i = 0; i < in.size(); ++i)
        if (!convert(in, i, out)) {
            calc.unmodelled();
            return Value::of_error(ErrorValue::Value);
        }
    return Value::of_text(encoded(out));
}

}  // namespace

// Full-width letters, digits, signs and katakana to their half-width forms.
Value asc(Calculation& calc, std::span<const Value> args) {
    return width_converted(calc, args, [](const std::u32string& in, size_t i, std::u32string& out) {
        const char32_t c = in[i];
        if (c >= 0xFF01 && c <= 0xFF5E) {
            const char32_t narrow = c - 0xFF01 + 0x21;
            if (kUnsettledAscii.find(static_cast<char>(narrow)) != std::string_view::npos) return false;
            out += narrow;
        } else if (c == kIdeographicSpace) {
            out += U' ';
        } else if (const size_t at = kFullKana.find(c); at != std::u32string_view::npos) {
            out += kHalfKana[at];
        } else if (c == U'ヴ') {
            out += U"ｳﾞ";
        } else if (kFullKana.find(c - 1) != std::u32string_view::npos && widened_kana(kHalfKana[kFullKana.find(c - 1)], kVoiced) == std::pair{c, true}) {
            out += kHalfKana[kFullKana.find(c - 1)];
            out += kVoiced;
        } else if (kFullKana.find(c - 2) != std::u32string_view::npos && widened_kana(kHalfKana[kFullKana.find(c - 2)], kSemiVoiced) == std::pair{c, true}) {
            out += kHalfKana[kFullKana.find(c - 2)];
            out += kSemiVoiced;
        } else if (in_width_blocks(c)) {
            return false;
        } else {
            out += c;
        }
        return true;
    });
}

// Half-width letters, digits, signs and katakana to their full-width forms.
Value jis(Calculation& calc, std::span<const Value> args) {
    return width_converted(calc, args, [&](const std::u32string& in, size_t& i, std::u32string& out) {
        const char32_t c = in[i];
        if (c >= 0x21 && c <= 0x7E) {
            if (kUnsettledAscii.find(static_cast<char>(c)) != std::string_view::npos) return false;
            out += c - 0x21 + 0xFF01;
        } else if (c == U' ') {
            out += kIdeographicSpace;
        } else if (kHalfKana.find(c) != std::u32string_view::npos && c != kVoiced && c != kSemiVoiced) {
            const auto [full, took_mark] = widened_kana(c, i + 1 < in.size() ? in[i + 1] : 0);
            out += full;
            i += took_mark;
        } else if (in_width_blocks(c) || (is_ascii_char(c) && c < 0x20)) {
            return false;
        } else {
            out += c;
        }
        return true;
    });
}

}  // namespace tova::calc::text
