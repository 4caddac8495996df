/*
 * Holds the functions the parser knows, each with a minimum and maximum argument count and one
 * further flag, kept in name order so that a lookup is a binary search. A compile-time check
 * rejects any entry out of order or duplicated, so a misplaced line breaks the build instead of
 * silently failing lookups. The parser calls find_signature with a name already upper-cased and
 * stripped of its "_xlfn." or "_xlws." prefix. A name found here has its argument count checked at
 * parse time.
 */
#include "model/function_signatures.hpp"

#include <algorithm>
#include <array>

namespace tova::model {
namespace {

// Marks open-ended maxima in the table. Some entries give an explicit cap such as 254 or 252
// instead.
constexpr uint8_t kAny = kAnyCount;

// In name order, for a binary search.
constexpr FunctionSignature kSignatures[] = {
    {"ABS", 1, 1, false},           {"ACOS", 1, 1, false},          {"ACOSH", 1, 1, false},
    {"AND", 1, kAny, false},        {"ASC", 1, 1, false},           {"ASIN", 1, 1, false},
    {"ASINH", 1, 1, false},         {"ATAN", 1, 1, false},          {"ATAN2", 2, 2, false},
    {"ATANH", 1, 1, false},         {"AVEDEV", 1, kAny, false},     {"AVERAGE", 1, kAny, false},
    {"AVERAGEIF", 2, 3, false},     {"AVERAGEIFS", 3, kAny, false}, {"CEILING", 2, 2, false},
    {"CHAR", 1, 1, false},          {"CHOOSE", 2, kAny, false},     {"CODE", 1, 1, false},
    {"COLUMN", 0, 1, false},        {"COLUMNS", 1, 1, false},       {"CONCAT", 1, 254, true},
    {"CONCATENATE", 1, kAny, false}, {"COS", 1, 1, false},           {"COSH", 1, 1, false},
    {"COUNT", 1, kAny, false},      {"COUNTA", 1, kAny, false},     {"COUNTBLANK", 1, 1, false},
    {"COUNTIF", 2, 2, false},       {"COUNTIFS", 2, kAny, false},   {"DATE", 3, 3, false},
    {"DATEDIF", 3, 3, false},       {"DATEVALUE", 1, 1, false},     {"DAY", 1, 1, false},
    {"DAYS", 2, 2, true},           {"DAYS360", 2, 3, false},       {"DEGREES", 1, 1, false},
    {"DEVSQ", 1, kAny, false},      {"EDATE", 2, 2, false},         {"EOMONTH", 2, 2, false},
    {"ERROR.TYPE", 1, 1, false},    {"EVEN", 1, 1, false},          {"EXACT", 2, 2, false},
    {"EXP", 1, 1, false},           {"FACT", 1, 1, false},          {"FALSE", 0, 0, false},
    {"FIND", 2, 3, false},          {"FIXED", 1, 3, false},         {"FLOOR", 2, 2, false},
    {"FV", 3, 5, false},            {"HLOOKUP", 3, 4, false},       {"HOUR", 1, 1, false},
    {"IF", 2, 3, false},            {"IFERROR", 2, 2, false},       {"IFNA", 2, 2, true},
    {"IFS", 2, 254, true},          {"INDEX", 2, 4, false},         {"INDIRECT", 1, 2, false},
    {"INT", 1, 1, false},           {"ISBLANK", 1, 1, false},       {"ISERR", 1, 1, false},
    {"ISERROR", 1, 1, false},       {"ISEVEN", 1, 1, false},        {"ISLOGICAL", 1, 1, false},
    {"ISNA", 1, 1, false},          {"ISNUMBER", 1, 1, false},      {"ISODD", 1, 1, false},
    {"ISTEXT", 1, 1, false},        {"JIS", 1, 1, false},           {"LARGE", 2, 2, false},
    {"LEFT", 1, 2, false},          {"LEN", 1, 1, false},           {"LN", 1, 1, false},
    {"LOG", 1, 2, false},           {"LOG10", 1, 1, false},         {"LOOKUP", 2, 3, false},
    {"LOWER", 1, 1, false},         {"MATCH", 2, 3, false},         {"MAX", 1, kAny, false},
    {"MAXIFS", 3, 254, true},       {"MEDIAN", 1, kAny, false},     {"MID", 3, 3, false},
    {"MIN", 1, kAny, false},        {"MINIFS", 3, 254, true},       {"MINUTE", 1, 1, false},
    {"MOD", 2, 2, false},           {"MODE", 1, kAny, false},       {"MONTH", 1, 1, false},
    {"MROUND", 2, 2, false},        {"N", 1, 1, false},             {"NA", 0, 0, false},
    {"NETWORKDAYS", 2, 3, false},   {"NOT", 1, 1, false},           {"NOW", 0, 0, false},
    {"NPER", 3, 5, false},          {"NPV", 2, kAny, false},        {"ODD", 1, 1, false},
    {"OFFSET", 3, 5, false},        {"OR", 1, kAny, false},         {"PI", 0, 0, false},
    {"PMT", 3, 5, false},           {"POWER", 2, 2, false},         {"PRODUCT", 1, kAny, false},
    {"PROPER", 1, 1, false},        {"PV", 3, 5, false},            {"QUOTIENT", 2, 2, false},
    {"RADIANS", 1, 1, false},       {"RANK", 2, 3, false},          {"REPLACE", 4, 4, false},
    {"REPT", 2, 2, false},          {"RIGHT", 1, 2, false},         {"ROUND", 2, 2, false},
    {"ROUNDDOWN", 2, 2, false},     {"ROUNDUP", 2, 2, false},       {"ROW", 0, 1, false},
    {"ROWS", 1, 1, false},          {"SEARCH", 2, 3, false},        {"SECOND", 1, 1, false},
    {"SIGN", 1, 1, false},          {"SIN", 1, 1, false},           {"SINH", 1, 1, false},
    {"SMALL", 2, 2, false},         {"SQRT", 1, 1, false},          {"STDEV", 1, kAny, false},
    {"STDEVP", 1, kAny, false},     {"SUBSTITUTE", 3, 4, false},    {"SUBTOTAL", 2, kAny, false},
    {"SUM", 1, kAny, false},        {"SUMIF", 2, 3, false},         {"SUMIFS", 3, kAny, false},
    {"SUMPRODUCT", 1, kAny, false}, {"SUMSQ", 1, kAny, false},      {"SWITCH", 3, 254, true},
    {"T", 1, 1, false},             {"TAN", 1, 1, false},           {"TANH", 1, 1, false},
    {"TEXT", 2, 2, false},          {"TEXTJOIN", 3, 252, true},     {"TIME", 3, 3, false},
    {"TIMEVALUE", 1, 1, false},     {"TODAY", 0, 0, false},         {"TRIM", 1, 1, false},
    {"TRUE", 0, 0, false},          {"TRUNC", 1, 2, false},         {"UPPER", 1, 1, false},
    {"VALUE", 1, 1, false},         {"VAR", 1, kAny, false},        {"VARP", 1, kAny, false},
    {"VLOOKUP", 3, 4, false},       {"WEEKDAY", 1, 2, false},       {"WEEKNUM", 1, 2, false},
    {"WORKDAY", 2, 3, false},       {"XLOOKUP", 3, 6, true},        {"XOR", 1, 254, true},
    {"YEAR", 1, 1, false},
};

// Requires strictly increasing names, so a duplicate fails as well. The order is byte-wise: "ATAN"
// < "ATAN2" < "ATANH", because a prefix sorts first and "2" comes before "H"; likewise "LOG" <
// "LOG10" < "LOOKUP" and "N" < "NA" < "NETWORKDAYS".
constexpr bool in_name_order() {
    for (size_t i = 1; i < std::size(kSignatures); ++i)
        if (!(kSignatures[i - 1].name < kSignatures[i].name)) return false;
    return true;
}
// Evaluated at compile time, so the search below can rely on the order.
static_assert(in_name_order(), "signatures are looked up by binary search");

}  // namespace

// lower_bound finds the first entry not less than the name, so equality must still be checked.
// "SUMX" lands on "SWITCH" and yields null. A lower-case "sum" sorts after every upper-case entry
// and is never found. A hit points into the static table, which lasts for the whole program.
const FunctionSignature* find_signature(std::string_view upper_name) {
    auto it = std::lower_bound(std::begin(kSignatures), std::end(kSignatures), upper_name,
                               [](const FunctionSignature& s, std::string_view name) { return s.name < name; });
    return it != std::end(kSignatures) && it->name == upper_name ? it : nullptr;
}

}  // namespace tova::model
