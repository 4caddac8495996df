// What the routines of every family share: walking the numbers of their
// arguments as the application's aggregates do, and taking one argument as
// a number, a text or a truth value.
#pragma once

#include <cmath>
#include <span>
#include <string>

#include "calc/formula_context.hpp"

namespace tova::calc {

// Feeds `take(double)` the numbers of the arguments as SUM counts them: a
// number, a truth value or a number text given directly; the numbers of
// referenced cells (their texts, truth values and blanks left out); an error
// anywhere is the result. False with `error` set.
template <class Take>
bool each_number(Calculation& calc, std::span<const Value> args, Value& error, Take&& take) {
    for (const Value& arg : args) {
        if (arg.kind == Value::Kind::Reference) {
            bool ok = true;
            calc.each_cell(arg.area, [&](int32_t, int32_t, const Value& v) {
                if (v.kind == Value::Kind::Number) {
                    take(v.number);
                } else if (v.kind == Value::Kind::Boolean) {
                    calc.unmodelled();  // left out by one application, counted by another
                } else if (v.kind == Value::Kind::Error) {
                    // Which of two different errors comes out depends on the order an application reads in.
                    if (!ok && v.error != error.error) calc.unmodelled();
                    if (ok) error = v;
                    ok = false;
                }
                return true;
            });
            if (!ok) return false;
            continue;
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
        // A number text given directly is read by one application and refused by another.
        if (arg.kind == Value::Kind::Text) calc.unmodelled();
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
