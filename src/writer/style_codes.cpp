/*
 * Maps the small numeric codes of the style registry to the text the styles part writes. Fill
 * pattern and border line names come from fixed code tables, font names and palette colours from
 * the model's tables, and colours are written as upper-case hex. Number formats are built from
 * templates keyed by display kind, whose {d} and {c} placeholders expand into the decimal text and
 * the currency text. number_format_ids numbers the format list from 176 upward and moves on only
 * after entries that write an element, so its ids match those write_num_fmt later writes.
 */
#include "writer/style_codes.hpp"

#include "model/palette.hpp"

namespace tova::writer {
namespace {

// Pattern codes 0 to 18 in order; pattern_name answers "none" for any code not listed.
constexpr CodeToken kPatternTypes[] = {
    {0, "none"},          {1, "solid"},         {2, "darkGray"},         {3, "mediumGray"},
    {4, "lightGray"},     {5, "gray125"},       {6, "gray0625"},         {7, "darkHorizontal"},
    {8, "darkVertical"},  {9, "darkDown"},      {10, "darkUp"},          {11, "darkGrid"},
    {12, "darkTrellis"},  {13, "lightHorizontal"}, {14, "lightVertical"}, {15, "lightDown"},
    {16, "lightUp"},      {17, "lightGrid"},    {18, "lightTrellis"},
};

// Border codes have gaps (1-6, 11-13, 21-23, 31); a code in a gap, such as 7, is unknown and
// border_style_name writes it as "thin".
constexpr CodeToken kBorderStyles[] = {
    {1, "thin"},          {2, "hair"},          {3, "thick"},            {4, "dotted"},
    {5, "medium"},        {6, "double"},        {11, "dashed"},          {12, "dashDot"},
    {13, "dashDotDot"},   {21, "mediumDashed"}, {22, "mediumDashDot"},   {23, "mediumDashDotDot"},
    {31, "slantDashDot"},
};

// Custom number formats by display kind. In a code, {d} stands for the
// decimal text ("0", "0.0", "0.00", ...) and {c} for the currency text: a
// quoted backslash, which a Japanese font shows as the yen sign.
struct NumberFormatTemplate {
    uint16_t kind;
    std::string_view code;
    // Passed through number_format_code to write_num_fmt, which then closes the element with a
    // space before the slash.
    bool spaced_close = false;
};

constexpr NumberFormatTemplate kNumberFormats[] = {
    {101, R"~({d}_);\({d}\))~"},
    {102, R"~({d}_);[Red]\({d}\))~"},
    {103, R"~({d};[Red]{d})~"},
    {104, R"~({d}_ ;[Red]\-{d}\ )~"},
    {105, R"~({d};"△ "{d})~"},
    {106, R"~({d};"▲ "{d})~"},
    {107, R"~(#,##{d}_ )~"},
    {108, R"~(#,##{d}_);[Red]\(#,##{d}\))~"},
    {201, R"~({c}#,##{d};{c}\-#,##{d})~"},
    {202, R"~({c}#,##{d};[Red]{c}\-#,##{d})~"},
    {203, R"~({c}#,##{d};[Red]{c}#,##{d})~"},
    {204, R"~({c}#,##{d}_);\({c}#,##{d}\))~"},
    {205, R"~({c}#,##{d};[Red]{c};#,##{d})~"},
    {302, R"~(yyyy/m/d;@)~"},
    {303, R"~(yyyy/m/d\ h:mm;@)~"},
    {331, R"~(m"月"d"日";@)~"},
    {333, R"~(yyyy"年"m"月"d"日";@)~"},
    {334, R"~([$-411]ge\.m\.d;@)~"},
    {335, R"~([$-411]ggge"年"m"月"d"日";@)~"},
    {400, R"~(h"時"mm"分";@)~"},
    {402, R"~(h"時"mm"分";@)~"},
    {500, R"~({d}%)~"},
    {501, R"~({d}%)~"},
    {510, R"~([<=999]000;[<=9999]000\-00;000\-0000)~", true},
    {511, R"~("△"\ #,##0;"▲"\ #,##0)~", true},
    {512, R"~([DBNum1][$-411]General)~", true},
    {513, R"~([DBNum2][$-411]General)~", true},
    {514, R"~([DBNum3][$-411]0)~", true},
    {515, R"~([DBNum3][$-411]#,##0)~", true},
};
// Used for any kind not in kNumberFormats and not built in: only the decimal text, so kind 999
// with 2 decimals gives "0.00".
constexpr NumberFormatTemplate kPlainDecimals{0, "{d}"};
constexpr uint16_t kBuiltinKinds[] = {100, 200, 300, 404};

constexpr std::string_view kCurrencyText = R"~("\")~";

const NumberFormatTemplate& number_format_template(uint16_t kind) {
    for (const auto& entry : kNumberFormats)
        if (entry.kind == kind) return entry;
    return kPlainDecimals;
}

std::string decimal_text(int8_t decimals) {
    // Zero or negative places give "0"; 3 gives "0." followed by three zeros, "0.000".
    if (decimals <= 0) return "0";
    return "0." + std::string(static_cast<size_t>(decimals), '0');
}

std::string expand(std::string_view code, std::string_view decimals) {
    std::string out;
    for (size_t i = 0; i < code.size(); ++i) {
        // substr stops at the end of code, so a brace in the last two characters is copied as it
        // is; after a match i also skips the placeholder's other two characters. Example: "{d}%"
        // with "0.0" gives "0.0%".
        if (code.substr(i, 3) == "{d}") {
            out += decimals;
            i += 2;
        } else if (code.substr(i, 3) == "{c}") {
            out += kCurrencyText;
            i += 2;
        } else {
            out += code[i];
        }
    }
    return out;
}

// The low `count` hexadecimal digits of a value, upper case.
std::string hex_digits(uint32_t value, int count) {
    const char* digits = "0123456789ABCDEF";
    // Filled from the right, four bits per digit; higher bits are dropped, so 0x1ABCDEF with count
    // 6 gives "ABCDEF".
    std::string out(static_cast<size_t>(count), '0');
    for (int i = count - 1; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = digits[value & 0xF];
    return out;
}

std::string hex6(uint32_t rgb) { return hex_digits(rgb, 6); }

constexpr uint16_t kFirstCustomNumFmtId = 176;
// Ids that are never given to a custom number format.
constexpr uint16_t kSkippedNumFmtIds[] = {185, 195, 205};

// Moves one further when the next id is a skipped one: 184 goes to 186.
uint16_t next_num_fmt_id(uint16_t id) {
    ++id;
    for (uint16_t skipped : kSkippedNumFmtIds)
        if (id == skipped) return static_cast<uint16_t>(id + 1);
    return id;
}

}  // namespace

std::span<const CodeToken> pattern_types() { return kPatternTypes; }
std::span<const CodeToken> border_styles() { return kBorderStyles; }

std::string_view pattern_name(int32_t code) { return model::token_of(kPatternTypes, code).value_or("none"); }

std::string_view border_style_name(int32_t code) { return model::token_of(kBorderStyles, code).value_or("thin"); }

std::span<const CodeToken> font_names() { return model::font_names(); }

std::string_view font_name(int32_t code) {
    return model::token_of(model::font_names(), code).value_or(model::kDefaultFontName);
}

std::string palette_hex(int32_t code) { return hex6(model::palette_color(code).value_or(0)); }


std::string rgb_hex(const uint8_t rgb[3]) {
    // Packs the bytes as 0xRRGGBB; {255, 0, 16} gives "FF0010".
    return hex6((static_cast<uint32_t>(rgb[0]) << 16) | (static_cast<uint32_t>(rgb[1]) << 8) | rgb[2]);
}

std::string argb_hex(uint32_t argb) { return hex_digits(argb, 8); }

std::string color_hex(const model::ColorRef& color) {
    // Any code other than the explicit-RGB marker is read as a palette code, even when red, green
    // and blue are set.
    if (color.code != model::kExplicitRgb) return palette_hex(static_cast<int32_t>(color.code));
    const uint8_t bytes[3] = {color.red, color.green, color.blue};
    return rgb_hex(bytes);
}

std::optional<NumberFormatCode> number_format_code(uint16_t kind, int8_t decimals) {
    for (uint16_t builtin : kBuiltinKinds)
        if (builtin == kind) return std::nullopt;
    const NumberFormatTemplate& entry = number_format_template(kind);
    return NumberFormatCode{expand(entry.code, decimal_text(decimals)), entry.spaced_close};
}

std::vector<uint16_t> number_format_ids(std::span<const model::XLS_NUMFMT> numfmts) {
    std::vector<uint16_t> ids;
    ids.reserve(numfmts.size());
    uint16_t id = kFirstCustomNumFmtId;
    for (const model::XLS_NUMFMT& numfmt : numfmts) {
        ids.push_back(id);
        // Each entry gets the current id, but only an entry that writes an element uses it up.
        // Example: built-in kind 100 followed by kind 101 gives both of them 176, and the entry
        // after them 177.
        if (!numfmt.text.view().empty() || number_format_code(numfmt.kind, numfmt.decimals)) id = next_num_fmt_id(id);
    }
    return ids;
}

}  // namespace tova::writer
