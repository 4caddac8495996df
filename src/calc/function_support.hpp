// What the routines of every family share: walking the numbers of their
// arguments as the application's aggregates do, and taking one argument as
// a number, a text or a truth value.
#pragma once

#include <cmath>
#include <span>
#include <string>

#include "calc/formula_context.hpp"

namespace tova::calc {

// The error a range of cells gives: the application's first in reading
// order, row by row. LibreOffice departs: which error it gives, where a range
// holds different ones in different rows and columns, differs from function
// to function, so under the departures that case is not modelled.
class FirstError {
public:
    explicit FirstError(Calculation& calc) : calc_(calc) {}

    void see(int32_t row, int32_t column, const Value& v) {
        if (!found_) {
            first_ = v;
            row_ = row;
            column_ = column;
            found_ = true;
        } else if (v.error != first_.error && row != row_ && column != column_ &&
                   calc_.departures().ranges_by_column) {
            calc_.unmodelled();
        }
    }
    bool found() const { return found_; }
    const Value& error() const { return first_; }

private:
    Calculation& calc_;
    bool found_ = false;
    Value first_;
    int32_t row_ = 0, column_ = 0;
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
            calc.each_cell(arg.area, [&](int32_t row, int32_t column, const Value& v) {
                if (v.kind == Value::Kind::Number) take(v.number);
                else if (v.kind == Value::Kind::Error) first.see(row, column, v);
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
        if (arg.kind == Value::Kind::Missing) {
            calc.unmodelled();  // counted by one application, not by another
            continue;
        }
        double x = 0.0;
        if (!calc.number(arg, x, error)) return false;
        take(x);
    }
    return true;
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

// A whole number argument (counts, positions): truncated, as the application takes them.
inline bool integer_arg(Calculation& calc, const Value& arg, double& out, Value& error) {
    if (!number_arg(calc, arg, out, error)) return false;
    out = std::trunc(out);
    return true;
}

}  // namespace tova::calc
