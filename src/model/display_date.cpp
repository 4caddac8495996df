/*
 * Writes a date or time serial as text by a display code. date_text picks the cell kind's default
 * when no code is given and looks the code up in the pattern table. It moves a 1904-system serial
 * onto the 1900 system and splits the serial into calendar parts, weekday, two-digit year and era.
 * It then fills each {field} of the pattern through the writer table and converts the UTF-8 result
 * to the requested character set. A field that has nothing to write, such as an era before 1900,
 * empties the whole text.
 */
#include "model/display_date.hpp"

#include <charconv>
#include <optional>
#include <span>
#include <string_view>

#include "model/display_codes.hpp"
#include "model/era_table.hpp"
#include "model/serial_date.hpp"
#include "platform/encoding.hpp"

namespace tova::model {
namespace {

// Serial 0 of the 1904 date system is 1904-01-01, serial 1462 of the 1900 system.
constexpr double kDays1900To1904 = 1462.0;

// Kinds missing from this table get an empty text from date_text, even when a code is given.
struct KindDefault {
    CellKind kind;
    int code;
};
constexpr KindDefault kKindDefaults[] = {
    {kDate, display::kDate},
    {kDateTime, display::kDateTime},
    {kTime, display::kJapaneseTime},
    {kTimeSeconds, display::kTimeWithSeconds},
};

// Each code's text: {field} stands for a part of the date (see kFields), all
// else is written as it is.
struct DatePattern {
    int code;
    std::string_view pattern;
};
// Codes are looked up exactly, so a code inside the date range that is absent here (320-329,
// 336-339) gives an empty text.
constexpr DatePattern kPatterns[] = {
    {301, "{y}/{m}"},
    {302, "{y}/{m}/{d}"},
    {303, "{y}/{m}/{d} {hh}:{nn}"},
    {304, "{y}/{m}/{d} {hh12}:{nn} {ampm}"},
    {305, "{m}"},
    {306, "{m}/{d}"},
    {307, "{m}/{d}/{yy}"},
    {308, "{mm}/{dd}/{yy}"},
    {309, "{d}-{mon}"},
    {310, "{d}-{mon}-{yy}"},
    {311, "{dd}-{mon}-{yy}"},
    {312, "{mon}-{yy}"},
    {313, "{month}-{yy}"},
    {314, "{mi}"},
    {315, "{mi}-{yy}"},
    {316, "{yyyy}{mm}{dd}"},
    {317, "{yyyy}{mm}{dd}{hh}{nn}{ss}"},
    {318, "{y}/{m}/{d} {hh}:{nn}:{ss}"},
    {319, "{d}"},
    {330, "{m}月"},
    {331, "{m}月{d}日"},
    {332, "{y}年{m}月"},
    {333, "{y}年{m}月{d}日"},
    {334, "{era_letter}{era_year}.{m}.{d}"},
    {335, "{era}{era_year}年{m}月{d}日"},
    {340, "{wkd}"},
    {341, "{weekday}"},
    {342, "{wk}"},
    {343, "{wk}曜日"},
    {401, "{hh}:{nn}"},
    {402, "{h}時{n}分"},
    {403, "{hh12}:{nn} {ampm}"},
    {404, "{h}:{nn}:{ss}"},
    {405, "{h}時{nn}分{ss}秒"},
    {406, "{h12}:{nn}:{ss} {ampm}"},
    {407, "{nn}:{ss}"},
};

// Indexed by month - 1 and by weekday; table_entry turns any index outside a table into an empty
// string.
constexpr std::string_view kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view kMonthsShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::string_view kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::string_view kWeekdaysShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::string_view kWeekdayKanji[] = {"日", "月", "火", "水", "木", "金", "土"};

// A date split for writing; the era is nullptr when the date has none to be written in.
struct DateParts {
    DateTime at;
    int weekday;
    int two_digit_year;
    const Era* era;
};

// Pads with zeros up to a minimum width: (7, 2) gives "07", while 2023 stays "2023" at any smaller
// width.
void append_number(std::string& out, int value, int width) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    for (auto n = end - digits; n < width; ++n) out += '0';
    out.append(digits, end);
}

// The 12-hour clock: 0 and 24 are 12 AM, 12 is 12 PM.
int twelve_hour(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }
// Taking hour % 24 makes hour 24 read as AM, in line with twelve_hour writing it as 12.
std::string_view am_pm(int hour) { return hour % 24 < 12 ? "AM" : "PM"; }

std::string_view table_entry(std::span<const std::string_view> names, int index) {
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : "";
}

// Appends one field; false when the date has no such part (an era before the first).
using FieldWriter = bool (*)(const DateParts&, std::string&);

struct Field {
    std::string_view name;
    FieldWriter write;
};

// One template writes any int member of DateTime at a minimum width: <&DateTime::month, 2> writes
// March as "03".
template <int DateTime::*Part, int Width>
bool number_field(const DateParts& d, std::string& out) {
    append_number(out, d.at.*Part, Width);
    return true;
}

// Names are matched whole between the braces, so "hh" and "hh12" are separate entries. Only the
// three era fields can fail.
const Field kFields[] = {
    {"y", number_field<&DateTime::year, 1>},
    {"yyyy", number_field<&DateTime::year, 4>},
    {"m", number_field<&DateTime::month, 1>},
    {"mm", number_field<&DateTime::month, 2>},
    {"d", number_field<&DateTime::day, 1>},
    {"dd", number_field<&DateTime::day, 2>},
    {"h", number_field<&DateTime::hour, 1>},
    {"hh", number_field<&DateTime::hour, 2>},
    {"n", number_field<&DateTime::minute, 1>},
    {"nn", number_field<&DateTime::minute, 2>},
    {"ss", number_field<&DateTime::second, 2>},
    {"yy", [](const DateParts& d, std::string& out) { return append_number(out, d.two_digit_year, 2), true; }},
    {"h12", [](const DateParts& d, std::string& out) { return append_number(out, twelve_hour(d.at.hour), 1), true; }},
    {"hh12", [](const DateParts& d, std::string& out) { return append_number(out, twelve_hour(d.at.hour), 2), true; }},
    {"ampm", [](const DateParts& d, std::string& out) { return out += am_pm(d.at.hour), true; }},
    {"mon", [](const DateParts& d, std::string& out) { return out += table_entry(kMonthsShort, d.at.month - 1), true; }},
    {"month", [](const DateParts& d, std::string& out) { return out += table_entry(kMonths, d.at.month - 1), true; }},
    {"mi", [](const DateParts& d, std::string& out) {
         // The first letter of the English month name, so January and June both give "J".
         return out += table_entry(kMonths, d.at.month - 1).substr(0, 1), true;
     }},
    {"wkd", [](const DateParts& d, std::string& out) { return out += table_entry(kWeekdaysShort, d.weekday), true; }},
    {"weekday", [](const DateParts& d, std::string& out) { return out += table_entry(kWeekdays, d.weekday), true; }},
    {"wk", [](const DateParts& d, std::string& out) { return out += table_entry(kWeekdayKanji, d.weekday), true; }},
    {"era", [](const DateParts& d, std::string& out) { return d.era != nullptr && (out += d.era->name, true); }},
    {"era_letter", [](const DateParts& d, std::string& out) { return d.era != nullptr && (out += d.era->letter, true); }},
    {"era_year", [](const DateParts& d, std::string& out) {
         // The era year counts from 1: 2019 minus the era's years_before of 2018 gives 1.
         return d.era != nullptr && (append_number(out, d.at.year - d.era->years_before, 1), true);
     }},
};

const Field* field_named(std::string_view name) {
    for (const Field& field : kFields)
        if (field.name == name) return &field;
    return nullptr;
}

std::optional<std::string_view> pattern_of(int code) {
    for (const DatePattern& entry : kPatterns)
        if (entry.code == code) return entry.pattern;
    return std::nullopt;
}

// The pattern with its fields filled in; empty when a field has nothing to write.
std::string fill(std::string_view pattern, const DateParts& parts) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        // Only a '{' that has a later '}' opens a field; any other byte, including the bytes of
        // UTF-8 characters such as 年, is copied as it is.
        size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += pattern[i++];
            continue;
        }
        const Field* field = field_named(pattern.substr(i + 1, close - i - 1));
        // An unknown field name or a field with nothing to write throws away what was already
        // written and gives an empty text.
        if (field == nullptr || !field->write(parts, out)) return {};
        i = close + 1;
    }
    return out;
}

// Era dates are written from 1900 on only.
constexpr int32_t kFirstEraYear = 1900;

// Weekday, two-digit year and era all come from the year, month and day that the serial converts
// to. From 1900 on the era comes from era_of; for earlier years it stays null, so codes 334 and
// 335 then give an empty text.
DateParts split(double serial) {
    DateParts parts{};
    tob_serial_to_date(serial, parts.at);
    parts.weekday = tob_weekday(parts.at.year, parts.at.month, parts.at.day);
    tob_two_digit_year(parts.at.year, parts.two_digit_year);
    parts.era = parts.at.year >= kFirstEraYear ? era_of(parts.at.year, parts.at.month, parts.at.day) : nullptr;
    return parts;
}

}  // namespace

std::string date_text(double serial, int code, CellKind kind, bool date1904, int charset) {
    const KindDefault* entry = nullptr;
    for (const KindDefault& candidate : kKindDefaults)
        if (candidate.kind == kind) entry = &candidate;
    if (entry == nullptr) return {};
    // kNone takes the kind's default (kTime gives 402); any other code is used as given, so a time
    // cell can be written with a date code.
    std::optional<std::string_view> pattern = pattern_of(code == display::kNone ? entry->code : code);
    if (!pattern) return {};
    // Adding 1462 days puts a 1904 serial onto the 1900 system that split reads.
    return enc::conv_charset(enc::kUtf8, charset, fill(*pattern, split(date1904 ? serial + kDays1900To1904 : serial)));
}

}  // namespace tova::model
