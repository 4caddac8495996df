/*
 * Keeps every function this library computes in one constexpr table sorted by upper-case name,
 * each name paired with its routine. No entry gives a third field, so each one reads its arguments
 * as Arguments::Values. A compile-time check proves the sort order, and find_function relies on
 * that order for its binary search. computed_functions hands out the whole table. A routine that
 * is declared but has no row here is never found, so its formula is left to the application.
 */
#include "calc/function_table.hpp"

#include <algorithm>
#include <iterator>

namespace tova::calc {
namespace {

// In name order, for a binary search.
constexpr FunctionEntry kFunctions[] = {
    {"ABS", math::abs},
    {"AND", logic::and_},
    {"AVERAGE", statistics::average},
    {"AVERAGEIF", statistics::averageif},
    {"AVERAGEIFS", statistics::averageifs},
    {"CEILING", math::ceiling},
    {"CHAR", text::char_},
    {"CHOOSE", logic::choose},
    {"CODE", text::code},
    {"COLUMN", lookup::column},
    {"COLUMNS", lookup::columns},
    {"CONCAT", text::concat},
    {"CONCATENATE", text::concatenate},
    {"COUNT", statistics::count},
    {"COUNTA", statistics::counta},
    {"COUNTBLANK", statistics::countblank},
    {"COUNTIF", statistics::countif},
    {"COUNTIFS", statistics::countifs},
    {"DATE", date::date},
    {"DAY", date::day},
    {"DAYS", date::days},
    {"EDATE", date::edate},
    {"EOMONTH", date::eomonth},
    {"EVEN", math::even},
    {"EXACT", text::exact},
    {"EXP", math::exp},
    {"FALSE", logic::false_},
    {"FIND", text::find},
    {"FLOOR", math::floor},
    {"HLOOKUP", lookup::hlookup},
    {"HOUR", date::hour},
    {"IF", logic::if_},
    {"IFERROR", logic::iferror},
    {"IFNA", logic::ifna},
    {"IFS", logic::ifs},
    {"INDEX", lookup::index},
    {"INT", math::int_},
    {"ISBLANK", information::isblank},
    {"ISERR", information::iserr},
    {"ISERROR", information::iserror},
    {"ISEVEN", information::iseven},
    {"ISLOGICAL", information::islogical},
    {"ISNA", information::isna},
    {"ISNUMBER", information::isnumber},
    {"ISODD", information::isodd},
    {"ISTEXT", information::istext},
    {"LARGE", statistics::large},
    {"LEFT", text::left},
    {"LEN", text::len},
    {"LN", math::ln},
    {"LOG", math::log},
    {"LOG10", math::log10},
    {"LOWER", text::lower},
    {"MATCH", lookup::match},
    {"MAX", statistics::max},
    {"MAXIFS", statistics::maxifs},
    {"MEDIAN", statistics::median},
    {"MID", text::mid},
    {"MIN", statistics::min},
    {"MINIFS", statistics::minifs},
    {"MINUTE", date::minute},
    {"MOD", math::mod},
    {"MODE", statistics::mode},
    {"MONTH", date::month},
    {"MROUND", math::mround},
    {"N", information::n},
    {"NOT", logic::not_},
    {"NOW", date::now},
    {"ODD", math::odd},
    {"OR", logic::or_},
    {"PI", math::pi},
    {"POWER", math::power},
    {"PRODUCT", math::product},
    {"PROPER", text::proper},
    {"QUOTIENT", math::quotient},
    {"RANK", statistics::rank},
    {"REPLACE", text::replace},
    {"REPT", text::rept},
    {"RIGHT", text::right},
    {"ROUND", math::round},
    {"ROUNDDOWN", math::rounddown},
    {"ROUNDUP", math::roundup},
    {"ROW", lookup::row},
    {"ROWS", lookup::rows},
    {"SEARCH", text::search},
    {"SECOND", date::second},
    {"SIGN", math::sign},
    {"SMALL", statistics::small},
    {"SQRT", math::sqrt},
    {"STDEV", statistics::stdev},
    {"STDEVP", statistics::stdevp},
    {"SUBSTITUTE", text::substitute},
    {"SUM", math::sum},
    {"SUMIF", statistics::sumif},
    {"SUMIFS", statistics::sumifs},
    {"SUMPRODUCT", statistics::sumproduct},
    {"SWITCH", logic::switch_},
    {"T", information::t},
    {"TEXTJOIN", text::textjoin},
    {"TIME", date::time},
    {"TODAY", date::today},
    {"TRIM", text::trim},
    {"TRUE", logic::true_},
    {"TRUNC", math::trunc},
    {"UPPER", text::upper},
    {"VALUE", text::value},
    {"VAR", statistics::var},
    {"VARP", statistics::varp},
    {"VLOOKUP", lookup::vlookup},
    {"WEEKDAY", date::weekday},
    {"XLOOKUP", lookup::xlookup},
    {"XOR", logic::xor_},
    {"YEAR", date::year},
};

// Compares neighbouring names with string_view's operator<, which orders by bytes, so "LOG" comes
// before "LOG10" and "COUNTA" before "COUNTBLANK". The test is strict, so a duplicate name fails
// it as well as a misplaced one.
constexpr bool in_name_order() {
    for (size_t i = 1; i < std::size(kFunctions); ++i)
        if (!(kFunctions[i - 1].name < kFunctions[i].name)) return false;
    return true;
}
// Evaluated at compile time: inserting a new entry out of order breaks the build rather than
// making lookups miss it.
static_assert(in_name_order(), "functions are looked up by binary search");

}  // namespace

// lower_bound returns the first entry whose name is not less than the query; the equality test
// then decides. For "LOG1" it lands on "LOG10", which differs, so the result is nullptr. A
// lower-case query such as "sum" sorts after every upper-case name and is never found.
const FunctionEntry* find_function(std::string_view upper_name) {
    auto it = std::lower_bound(std::begin(kFunctions), std::end(kFunctions), upper_name,
                               [](const FunctionEntry& f, std::string_view name) { return f.name < name; });
    // The end check comes first so that a name past "YEAR" never dereferences one past the array.
    return it != std::end(kFunctions) && it->name == upper_name ? it : nullptr;
}

// The span views the static array, so it stays valid for the whole program.
std::span<const FunctionEntry> computed_functions() { return kFunctions; }

}  // namespace tova::calc
