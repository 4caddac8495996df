// What the routines of every family share: walking the numbers of their
// arguments as the application's aggregates do, and taking one argument as
// a number, a text or a truth value.
#pragma once

#include <cfloat>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "calc/formula_context.hpp"

namespace tova::calc {

// The error a range of cells gives: the application's first in reading
// order, row by row. LibreOffice departs: which error it gives, where a range
// holds different ones, differs from function to function (a later one in
// the same column too), so under the departures that case is not modelled.
class FirstError {
public:
    explicit FirstError(Calculation& calc) : calc_(calc) {}

    void see(const Value& v) {
        if (!found_) {
            first_ = v;
            found_ = true;
        } else if (v.error != first_.error && calc_.departures().ranges_by_column) {
            calc_.unmodelled();
        }
    }
    bool found() const { return found_; }
    const Value& error() const { return first_; }

private:
    Calculation& calc_;
    bool found_ = false;
    Value first_;
};

// Feeds `take(double)` the numbers of the arguments as SUM counts them: a
// number, a truth value or a number text given directly; the numbers of
// referenced cells (their texts, truth values and blanks left out); the
// first error in reading order is the result. False with `error` set.
template <class Take>
bool each_number(Calculation& calc, std::span<const Value> args, Value& error, Take&& take) {
    if (calc.departures().aggregates_refuse_texts)
        for (const Value& arg : args)
            if (arg.kind == Value::Kind::Text) {
                error = Value::of_error(model::ErrorValue::Value);
                return false;
            }
    for (const Value& arg : args) {
        if (arg.kind == Value::Kind::Reference) {
            FirstError first(calc);
            calc.each_cell(arg.area, [&](int32_t, int32_t, const Value& v) {
                if (v.kind == Value::Kind::Number) take(v.number);
                else if (v.kind == Value::Kind::Error) first.see(v);
                return true;
            });
            if (!first.found()) continue;
            error = first.error();
            return false;
        }
        if (arg.kind == Value::Kind::Array) {
            for (const Value& v : arg.array->cells) {
                if (v.kind == Value::Kind::Number) take(v.number);
                else if (v.kind == Value::Kind::Error) {
                    error = v;
                    return false;
                }
            }
            continue;
        }
        // An empty argument, or the empty value a lookup found: counted by one application, not by another.
        if (arg.kind == Value::Kind::Missing || arg.kind == Value::Kind::Blank) {
            calc.unmodelled();
            continue;
        }
        double x = 0.0;
        if (!calc.number(arg, x, error)) return false;
        take(x);
    }
    return true;
}

// Whether a value matches a wildcard pattern: a text only (under the
// departures a number or truth value too, as the text it shows); where the
// match is unsettled, the formula is not modelled.
inline bool matches_pattern(Calculation& calc, std::string_view pattern, const Value& v) {
    std::string shown;
    if (v.kind == Value::Kind::Number && calc.departures().patterns_meet_numbers) {
        Value error;
        if (v.boolean) shown = v.number != 0.0 ? "TRUE" : "FALSE";
        else if (!calc.text(v, shown, error)) return false;
    } else if (v.kind != Value::Kind::Text) {
        return false;
    }
    const PatternMatch match = match_pattern(pattern, v.kind == Value::Kind::Text ? std::string_view(v.text) : shown);
    if (match == PatternMatch::Unsettled) calc.unmodelled();
    return match == PatternMatch::Yes;
}

inline bool number_arg(Calculation& calc, const Value& arg, double& out, Value& error) {
    return calc.number(calc.scalar(arg), out, error);
}
inline bool text_arg(Calculation& calc, const Value& arg, std::string& out, Value& error) {
    return calc.text(calc.scalar(arg), out, error);
}
inline bool boolean_arg(Calculation& calc, const Value& arg, bool& out, Value& error) {
    return calc.boolean(calc.scalar(arg), out, error);
}

// Counts and positions from 2^31 on: one application refuses them, another reads them.
inline constexpr double kCountLimit = 2147483648.0;

// A whole number argument (counts, positions): truncated, as the application takes them.
inline bool integer_arg(Calculation& calc, const Value& arg, double& out, Value& error) {
    if (!number_arg(calc, arg, out, error)) return false;
    out = std::trunc(out);
    if (std::fabs(out) >= kCountLimit) calc.unmodelled();
    return true;
}

// A number result; a number the file cannot hold is #NUM!.
inline Value number_result(double x) { return is_representable(x) ? Value::of(x) : Value::of_error(model::ErrorValue::Num); }

// x to the power y, for ^ and POWER alike.
inline Value raised(Calculation& calc, double x, double y) {
    if (x == 0.0 && y == 0.0) return calc.departures().zero_to_zero_is_one ? Value::of(1.0) : Value::of_error(model::ErrorValue::Num);
    if (x == 0.0 && y < 0.0) return Value::of_error(model::ErrorValue::Div0);
    // A negative number to a fraction nearer an odd root's than an even one's, (-8)^(1/3): real to one
    // application, #NUM! to another.
    if (x < 0.0 && y != std::trunc(y) && std::fabs(std::remainder(1.0 / y, 2.0)) > 0.5) {
        calc.unmodelled();
        return Value::of_error(model::ErrorValue::Num);
    }
    const double p = std::pow(x, y);
    if (std::isnan(p)) return Value::of_error(model::ErrorValue::Num);
    if (x != 0.0 && std::fabs(p) < DBL_MIN) calc.unmodelled();  // too small to hold: 0 to one application, #NUM! to another
    return number_result(p);
}

}  // namespace tova::calc
