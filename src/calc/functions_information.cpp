// What a value is.
#include <cmath>

#include "calc/function_support.hpp"
#include "calc/function_table.hpp"

namespace tova::calc::information {
namespace {

using model::ErrorValue;

// A reference to more than one cell is marked unsettled and answers FALSE; any other argument is
// reduced to one value by calc.scalar before the test sees it.
template <class Test>
Value is(Calculation& calc, std::span<const Value> args, Test&& test) {
    if (args[0].kind == Value::Kind::Reference && !args[0].is_single_cell()) {
        calc.unmodelled();
        return Value::of_boolean(false);
    }
    return Value::of_boolean(test(calc.scalar(args[0])));
}

}  // namespace

Value isblank(Calculation& calc, std::span<const Value> args) {
    return is(calc, args, [](const Value& v) { return v.kind == Value::Kind::Blank; });
}
Value isnumber(Calculation& calc, std::span<const Value> args) {
    return is(calc, args, [](const Value& v) { return v.kind == Value::Kind::Number; });
}
Value istext(Calculation& calc, std::span<const Value> args) {
    return is(calc, args, [](const Value& v) { return v.kind == Value::Kind::Text; });
}
Value iserror(Calculation& calc, std::span<const Value> args) {
    return is(calc, args, [](const Value& v) { return v.kind == Value::Kind::Error; });
}
// Every error except #N/A counts here; ISNA below takes only #N/A.
Value iserr(Calculation& calc, std::span<const Value> args) {
    return is(calc, args, [](const Value& v) { return v.kind == Value::Kind::Error && v.error != ErrorValue::NA; });
}
Value isna(Calculation& calc, std::span<const Value> args) {
    return is(calc, args, [](const Value& v) { return v.kind == Value::Kind::Error && v.error == ErrorValue::NA; });
}
Value islogical(Calculation& calc, std::span<const Value> args) {
    // When truth values are carried as numbers, a number counts as a truth value only where its
    // boolean flag is set, so a plain 1 answers FALSE.
    const bool numbers_were_truths = calc.departures().truth_values_as_numbers;
    // Without a type of truth values, whether a computed number was one goes by the format its formula took.
    if (numbers_were_truths && args[0].kind != Value::Kind::Reference) calc.unmodelled();
    return is(calc, args, [&](const Value& v) {
        return v.kind == Value::Kind::Boolean || (numbers_were_truths && v.kind == Value::Kind::Number && v.boolean);
    });
}

// Numbers and errors pass through unchanged, TRUE gives 1 and FALSE 0, and texts, blanks and
// anything else give 0.
Value n(Calculation& calc, std::span<const Value> args) {
    const Value v = calc.scalar(args[0]);
    switch (v.kind) {
        case Value::Kind::Number:
        case Value::Kind::Error: return v;
        case Value::Kind::Boolean: return Value::of(v.boolean ? 1.0 : 0.0);
        default: return Value::of(0.0);
    }
}

// Texts and errors pass through; every other value becomes the empty text.
Value t(Calculation& calc, std::span<const Value> args) {
    const Value v = calc.scalar(args[0]);
    if (v.kind == Value::Kind::Text || v.kind == Value::Kind::Error) return v;
    return Value::of_text("");
}

}  // namespace tova::calc::information

namespace tova::calc::information {
namespace {

Value parity(Calculation& calc, std::span<const Value> args, bool even) {
    const Value v = calc.scalar(args[0]);
    // A truth value is refused here rather than read as a number, because the applications
    // disagree on it.
    if (v.kind == Value::Kind::Boolean) {
        calc.unmodelled();  // refused by one application, counted as 1 or 0 by another
        return Value::of_error(model::ErrorValue::Value);
    }
    double x = 0.0;
    Value error;
    // A text that calc.number cannot read returns the error it sets.
    if (!calc.number(v, x, error)) return error;
    // The fraction is dropped and the sign ignored before testing, so 3.7 and -3.7 are both odd:
    // trunc gives 3 or -3, fabs gives 3, and fmod(3, 2) is 1.
    const bool is_even = std::fmod(std::fabs(std::trunc(x)), 2.0) == 0.0;
    return Value::of_boolean(is_even == even);
}

}  // namespace

Value iseven(Calculation& calc, std::span<const Value> args) { return parity(calc, args, true); }
Value isodd(Calculation& calc, std::span<const Value> args) { return parity(calc, args, false); }

}  // namespace tova::calc::information

namespace tova::calc::information {

Value na(Calculation&, std::span<const Value>) { return Value::of_error(model::ErrorValue::NA); }

// The number of an error value, #NULL! 1 to #N/A 7; #N/A for any other value.
Value error_type(Calculation& calc, std::span<const Value> args) {
    const Value v = calc.scalar(args[0]);
    // GettingData is answered like a non-error; for the others the result is the enumerator's
    // value plus one, so the order of ErrorValue decides each number.
    if (v.kind != Value::Kind::Error || v.error == model::ErrorValue::GettingData) return Value::of_error(model::ErrorValue::NA);
    return Value::of(static_cast<double>(v.error) + 1);
}

}  // namespace tova::calc::information
