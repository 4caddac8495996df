// The functions this library computes: one table, one routine each, the
// routines in files by family. A function outside the table leaves its
// formula to the spreadsheet application.
#pragma once

#include <span>
#include <string_view>

#include "calc/formula_context.hpp"

namespace tova::calc {

// Arguments arrive evaluated, references as references; argument counts
// were checked when the formula was put (or the formula came from a package,
// where the application checked them).
using Routine = Value (*)(Calculation& calc, std::span<const Value> args);

// How a function reads its arguments.
enum class Arguments : uint8_t {
    Values,        // each one value: an array computed in them (ROW of several rows) is read at its first element
    Arrays,        // some may be a range or an array, read whole
    ForcedArrays,  // so, and another application computes any expression given for them as an array
};

struct FunctionEntry {
    std::string_view name;  // upper case, as the parser gives it
    Routine routine;
    Arguments arguments = Arguments::Values;
};
inline constexpr Arguments kArrays = Arguments::Arrays;
inline constexpr Arguments kForcedArrays = Arguments::ForcedArrays;

const FunctionEntry* find_function(std::string_view upper_name);
// Whether a function makes the references it reads while computing (OFFSET, INDIRECT).
bool makes_references(std::string_view upper_name);
std::span<const FunctionEntry> computed_functions();

// The routines of each family, for the table.
#define TOVA_ROUTINE(name) Value name(Calculation& calc, std::span<const Value> args)
namespace math {
TOVA_ROUTINE(sum); TOVA_ROUTINE(product); TOVA_ROUTINE(abs); TOVA_ROUTINE(int_); TOVA_ROUTINE(mod);
TOVA_ROUTINE(power); TOVA_ROUTINE(sqrt); TOVA_ROUTINE(sign); TOVA_ROUTINE(pi); TOVA_ROUTINE(round);
TOVA_ROUTINE(roundup); TOVA_ROUTINE(rounddown); TOVA_ROUTINE(trunc); TOVA_ROUTINE(even); TOVA_ROUTINE(odd);
TOVA_ROUTINE(quotient); TOVA_ROUTINE(exp); TOVA_ROUTINE(ln); TOVA_ROUTINE(log); TOVA_ROUTINE(log10);
TOVA_ROUTINE(ceiling); TOVA_ROUTINE(floor); TOVA_ROUTINE(mround); TOVA_ROUTINE(sin); TOVA_ROUTINE(cos);
TOVA_ROUTINE(tan); TOVA_ROUTINE(asin); TOVA_ROUTINE(acos); TOVA_ROUTINE(atan); TOVA_ROUTINE(atan2); TOVA_ROUTINE(sinh);
TOVA_ROUTINE(cosh); TOVA_ROUTINE(tanh); TOVA_ROUTINE(asinh); TOVA_ROUTINE(acosh); TOVA_ROUTINE(atanh); TOVA_ROUTINE(radians);
TOVA_ROUTINE(degrees); TOVA_ROUTINE(fact); TOVA_ROUTINE(sumsq);
}  // namespace math
namespace statistics {
TOVA_ROUTINE(average); TOVA_ROUTINE(count); TOVA_ROUTINE(counta); TOVA_ROUTINE(countblank); TOVA_ROUTINE(min);
TOVA_ROUTINE(max); TOVA_ROUTINE(sumif); TOVA_ROUTINE(countif); TOVA_ROUTINE(averageif); TOVA_ROUTINE(countifs);
TOVA_ROUTINE(sumifs); TOVA_ROUTINE(averageifs); TOVA_ROUTINE(minifs); TOVA_ROUTINE(maxifs); TOVA_ROUTINE(large);
TOVA_ROUTINE(small); TOVA_ROUTINE(median); TOVA_ROUTINE(mode); TOVA_ROUTINE(rank); TOVA_ROUTINE(var);
TOVA_ROUTINE(varp); TOVA_ROUTINE(stdev); TOVA_ROUTINE(stdevp); TOVA_ROUTINE(sumproduct); TOVA_ROUTINE(devsq);
TOVA_ROUTINE(avedev); TOVA_ROUTINE(subtotal);
}  // namespace statistics
namespace logic {
TOVA_ROUTINE(if_); TOVA_ROUTINE(iferror); TOVA_ROUTINE(ifna); TOVA_ROUTINE(and_); TOVA_ROUTINE(or_);
TOVA_ROUTINE(not_); TOVA_ROUTINE(xor_); TOVA_ROUTINE(true_); TOVA_ROUTINE(false_); TOVA_ROUTINE(choose);
TOVA_ROUTINE(ifs); TOVA_ROUTINE(switch_);
}  // namespace logic
namespace information {
TOVA_ROUTINE(isblank); TOVA_ROUTINE(isnumber); TOVA_ROUTINE(istext); TOVA_ROUTINE(iserror); TOVA_ROUTINE(iserr);
TOVA_ROUTINE(isna); TOVA_ROUTINE(islogical); TOVA_ROUTINE(n); TOVA_ROUTINE(t); TOVA_ROUTINE(iseven);
TOVA_ROUTINE(isodd); TOVA_ROUTINE(na); TOVA_ROUTINE(error_type);
}  // namespace information
namespace text {
TOVA_ROUTINE(len); TOVA_ROUTINE(left); TOVA_ROUTINE(right); TOVA_ROUTINE(mid); TOVA_ROUTINE(upper);
TOVA_ROUTINE(lower); TOVA_ROUTINE(trim); TOVA_ROUTINE(concatenate); TOVA_ROUTINE(exact); TOVA_ROUTINE(rept);
TOVA_ROUTINE(find); TOVA_ROUTINE(search); TOVA_ROUTINE(substitute); TOVA_ROUTINE(replace); TOVA_ROUTINE(proper);
TOVA_ROUTINE(concat); TOVA_ROUTINE(textjoin); TOVA_ROUTINE(value); TOVA_ROUTINE(char_); TOVA_ROUTINE(code);
TOVA_ROUTINE(text_); TOVA_ROUTINE(fixed); TOVA_ROUTINE(asc); TOVA_ROUTINE(jis);
}  // namespace text
namespace lookup {
TOVA_ROUTINE(row); TOVA_ROUTINE(column); TOVA_ROUTINE(rows); TOVA_ROUTINE(columns); TOVA_ROUTINE(vlookup);
TOVA_ROUTINE(hlookup); TOVA_ROUTINE(match); TOVA_ROUTINE(index); TOVA_ROUTINE(xlookup); TOVA_ROUTINE(lookup_);
TOVA_ROUTINE(offset); TOVA_ROUTINE(indirect);
}  // namespace lookup
namespace date {
TOVA_ROUTINE(date); TOVA_ROUTINE(year); TOVA_ROUTINE(month); TOVA_ROUTINE(day); TOVA_ROUTINE(time);
TOVA_ROUTINE(hour); TOVA_ROUTINE(minute); TOVA_ROUTINE(second); TOVA_ROUTINE(weekday); TOVA_ROUTINE(edate);
TOVA_ROUTINE(eomonth); TOVA_ROUTINE(days); TOVA_ROUTINE(now); TOVA_ROUTINE(today); TOVA_ROUTINE(weeknum);
TOVA_ROUTINE(datedif); TOVA_ROUTINE(networkdays); TOVA_ROUTINE(workday); TOVA_ROUTINE(datevalue); TOVA_ROUTINE(timevalue);
TOVA_ROUTINE(days360);
}  // namespace date
namespace finance {
TOVA_ROUTINE(fv); TOVA_ROUTINE(pv); TOVA_ROUTINE(pmt); TOVA_ROUTINE(nper); TOVA_ROUTINE(npv);
}  // namespace finance
#undef TOVA_ROUTINE

}  // namespace tova::calc
