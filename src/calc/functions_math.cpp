// Arithmetic and rounding.
#include <charconv>
#include <cmath>

#include "calc/function_support.hpp"
#include "calc/function_table.hpp"

namespace tova::calc::math {
namespace {

using model::ErrorValue;

// The decimal places of a rounding function: whole numbers, and fractions cut
// toward 0 (ROUND(2.99999,-0.00001) is 3 in the application's books;
// applications part ways on places beyond 16 bits).
bool places_of(double number, int& places) {
    constexpr double kPlacesLimit = 400;  // beyond, every double rounds alike
    // A places argument of magnitude 32768 or more fails here, and round_at turns that failure
    // into an unmodelled #NUM!.
    if (std::fabs(number) >= 32768) return false;
    // std::trunc cuts toward zero and the result is clamped to ±kPlacesLimit: 2.7 gives 2, -2.7
    // gives -2, and 1000 gives 400.
    places = static_cast<int>(std::fmax(-kPlacesLimit, std::fmin(kPlacesLimit, std::trunc(number))));
    return true;
}

// Shared by ROUND, ROUNDUP, ROUNDDOWN and TRUNC, which differ only in `mode`. The places default
// to 0 when only the number is given.
Value round_at(Calculation& calc, std::span<const Value> args, Rounding mode) {
    double x = 0.0, places_number = 0.0;
    Value error;
    if (!number_arg(calc, args[0], x, error)) return error;
    if (args.size() > 1 && !number_arg(calc, args[1], places_number, error)) return error;
    int places = 0;
    double out = 0.0;
    // The || stops at the first failure, so round_decimal runs only once places_of has accepted
    // the places.
    if (!places_of(places_number, places) || !round_decimal(x, places, mode, out)) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Num);
    }
    // Rounding to whole numbers, applications part ways on a value just short of
    // a half that displays as one (2.4999999999999996): such a result is not settled.
    if (mode == Rounding::Nearest && places == 0 && std::round(x) != out) calc.unmodelled();
    return Value::of(out);
}

template <class F>
Value unary(Calculation& calc, std::span<const Value> args, F&& f) {
    double x = 0.0;
    Value error;
    if (!number_arg(calc, args[0], x, error)) return error;
    return f(x);
}

template <class F>
Value binary(Calculation& calc, std::span<const Value> args, F&& f) {
    double x = 0.0, y = 0.0;
    Value error;
    if (!number_arg(calc, args[0], x, error) || !number_arg(calc, args[1], y, error)) return error;
    return f(x, y);
}

// The circular functions: the application refuses angles from 2^27 radians on, where their values are noise.
template <class F>
Value circular(Calculation& calc, std::span<const Value> args, F&& f) {
    return unary(calc, args, [&](double x) {
        // Angles at or above 134217728 in magnitude are flagged and refused before `f` runs.
        if (std::fabs(x) >= 134217728.0) {
            calc.unmodelled();
            return Value::of_error(ErrorValue::Num);
        }
        return number_result(f(x));
    });
}

// A function of one number defined where `defined` holds, #NUM! elsewhere and where the result overflows.
template <class F, class Defined>
Value partial(Calculation& calc, std::span<const Value> args, F&& f, Defined&& defined) {
    // The domain test runs before `f`, so `f` never sees a value outside it: ASIN(2) gives #NUM!
    // without calling std::asin.
    return unary(calc, args, [&](double x) { return defined(x) ? number_result(f(x)) : Value::of_error(ErrorValue::Num); });
}

// A domain predicate for functions defined on every number; any error then comes only from
// number_result.
constexpr auto kEverywhere = [](double) { return true; };

}  // namespace

// Each number from each_number is fed to the Summation. An unsettled total is still returned, but
// the calculation is marked unmodelled.
Value sum(Calculation& calc, std::span<const Value> args) {
    Summation total;
    Value error;
    if (!each_number(calc, args, error, [&](double x) { total.add(x); })) return error;
    double out = 0.0;
    if (!total.settled(out)) calc.unmodelled();
    return number_result(out);
}

// `any` records whether a number was seen at all. With none, for example a range holding only
// texts, the result is 0, not the empty product 1.
Value product(Calculation& calc, std::span<const Value> args) {
    double out = 1.0;
    bool any = false;
    Value error;
    if (!each_number(calc, args, error, [&](double x) {
            out *= x;
            any = true;
        }))
        return error;
    return number_result(any ? out : 0.0);
}

Value abs(Calculation& calc, std::span<const Value> args) {
    return unary(calc, args, [](double x) { return Value::of(std::fabs(x)); });
}

// std::floor goes toward negative infinity: INT(-2.5) is -3.
Value int_(Calculation& calc, std::span<const Value> args) {
    return unary(calc, args, [](double x) { return Value::of(std::floor(x)); });
}

// The remainder takes the divisor's sign through floor. MOD(-7,3): floor(-2.33) is -3, and -7 -
// 3*(-3) = 2. MOD(7,-3): 7 - (-3)*(-3) = -2.
Value mod(Calculation& calc, std::span<const Value> args) {
    return binary(calc, args, [&](double x, double y) {
        if (y == 0.0) return Value::of_error(ErrorValue::Div0);
        const double m = x - y * std::floor(x / y);
        // Where the quotient is large or the remainder near the divisor, the applications' remainders part.
        if (std::fabs(x / y) > 1e12 || std::fabs(m) > std::fabs(y) * (1 - 1e-12) || (m != 0 && std::fabs(m) < std::fabs(y) * 1e-12))
            calc.unmodelled();
        return Value::of(m);
    });
}

Value power(Calculation& calc, std::span<const Value> args) {
    return binary(calc, args, [&](double x, double y) { return raised(calc, x, y); });
}

Value sqrt(Calculation& calc, std::span<const Value> args) {
    return unary(calc, args, [](double x) { return x < 0 ? Value::of_error(ErrorValue::Num) : Value::of(std::sqrt(x)); });
}

Value sign(Calculation& calc, std::span<const Value> args) {
    return unary(calc, args, [](double x) { return Value::of(x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0); });
}

Value pi(Calculation&, std::span<const Value>) { return Value::of(3.141592653589793); }

Value round(Calculation& calc, std::span<const Value> args) { return round_at(calc, args, Rounding::Nearest); }
Value roundup(Calculation& calc, std::span<const Value> args) { return round_at(calc, args, Rounding::Up); }
Value rounddown(Calculation& calc, std::span<const Value> args) { return round_at(calc, args, Rounding::Down); }
// TRUNC uses the same mode as ROUNDDOWN, so TRUNC(x, n) and ROUNDDOWN(x, n) give the same result
// here.
Value trunc(Calculation& calc, std::span<const Value> args) { return round_at(calc, args, Rounding::Down); }

// Rounds the magnitude up to an even number, then restores the sign. EVEN(-3): 3/2 = 1.5, ceil
// gives 2, doubled gives 4, so the result is -4. EVEN(0) is 0.
Value even(Calculation& calc, std::span<const Value> args) {
    return unary(calc, args, [](double x) {
        const double up = std::ceil(std::fabs(x) / 2) * 2;
        return Value::of(x < 0 ? -up : up);
    });
}

// Rounds the magnitude up, and adds 1 if the result is even. ODD(2) is 3, ODD(0) is 1, and
// ODD(-1.5) goes 1.5 → 2 → 3, giving -3.
Value odd(Calculation& calc, std::span<const Value> args) {
    return unary(calc, args, [](double x) {
        double up = std::ceil(std::fabs(x));
        if (std::fmod(up, 2) == 0) up += 1;
        return Value::of(x < 0 ? -up : up);
    });
}

// Cuts toward zero, unlike MOD's floor: QUOTIENT(-7,2) is trunc(-3.5), which is -3.
Value quotient(Calculation& calc, std::span<const Value> args) {
    return binary(calc, args, [](double x, double y) {
        if (y == 0.0) return Value::of_error(ErrorValue::Div0);
        return Value::of(std::trunc(x / y));
    });
}

Value sin(Calculation& calc, std::span<const Value> args) { return circular(calc, args, [](double x) { return std::sin(x); }); }
Value cos(Calculation& calc, std::span<const Value> args) { return circular(calc, args, [](double x) { return std::cos(x); }); }
Value tan(Calculation& calc, std::span<const Value> args) { return circular(calc, args, [](double x) { return std::tan(x); }); }
Value asin(Calculation& calc, std::span<const Value> args) {
    return partial(calc, args, [](double x) { return std::asin(x); }, [](double x) { return std::fabs(x) <= 1; });
}
Value acos(Calculation& calc, std::span<const Value> args) {
    return partial(calc, args, [](double x) { return std::acos(x); }, [](double x) { return std::fabs(x) <= 1; });
}
Value atan(Calculation& calc, std::span<const Value> args) { return partial(calc, args, [](double x) { return std::atan(x); }, kEverywhere); }
Value sinh(Calculation& calc, std::span<const Value> args) { return partial(calc, args, [](double x) { return std::sinh(x); }, kEverywhere); }
Value cosh(Calculation& calc, std::span<const Value> args) { return partial(calc, args, [](double x) { return std::cosh(x); }, kEverywhere); }
Value tanh(Calculation& calc, std::span<const Value> args) { return partial(calc, args, [](double x) { return std::tanh(x); }, kEverywhere); }
Value asinh(Calculation& calc, std::span<const Value> args) { return partial(calc, args, [](double x) { return std::asinh(x); }, kEverywhere); }
Value acosh(Calculation& calc, std::span<const Value> args) {
    return partial(calc, args, [](double x) { return std::acosh(x); }, [](double x) { return x >= 1; });
}
// The interval is open, so ATANH(1) and ATANH(-1) are #NUM! rather than infinite.
Value atanh(Calculation& calc, std::span<const Value> args) {
    return partial(calc, args, [](double x) { return std::atanh(x); }, [](double x) { return std::fabs(x) < 1; });
}
// Goes through partial so the product passes through number_result like the other results.
Value radians(Calculation& calc, std::span<const Value> args) {
    return partial(calc, args, [](double x) { return x * 3.141592653589793 / 180; }, kEverywhere);
}
Value degrees(Calculation& calc, std::span<const Value> args) {
    return partial(calc, args, [](double x) { return x * 180 / 3.141592653589793; }, kEverywhere);
}

// ATAN2(x, y): the angle of the point (x, y), the arguments in the application's order.
Value atan2(Calculation& calc, std::span<const Value> args) {
    // std::atan2 takes (y, x), so the application's (x, y) order is swapped here. With both zero
    // and the departure set, the call falls through to std::atan2.
    return binary(calc, args, [&](double x, double y) {
        if (x == 0.0 && y == 0.0 && !calc.departures().origin_angle_is_zero) return Value::of_error(ErrorValue::Div0);
        return Value::of(std::atan2(y, x));
    });
}

// The argument is cut toward zero, so FACT(5.9) is 5!, which is 120. Above 170, #NUM! is returned
// because 171! exceeds the largest double.
Value fact(Calculation& calc, std::span<const Value> args) {
    return unary(calc, args, [&](double x) {
        const double n = std::trunc(x);
        // A fraction such as -0.5 truncates to 0. It is flagged as unmodelled, then still refused
        // as #NUM! on the next line.
        if (x < 0 && n == 0) calc.unmodelled();  // a negative fraction: refused, or cut to 0
        if (x < 0 || n > 170) return Value::of_error(ErrorValue::Num);
        double out = 1.0;
        // The loop starts at 2, so 0! and 1! stay at 1.
        for (int k = 2; k <= static_cast<int>(n); ++k) out *= k;
        return Value::of(out);
    });
}

Value sumsq(Calculation& calc, std::span<const Value> args) {
    Summation total;
    Value error;
    // Each number is squared before it enters the Summation, which settles the sum of squares as
    // it does for SUM.
    if (!each_number(calc, args, error, [&](double x) { total.add(x * x); })) return error;
    double out = 0.0;
    if (!total.settled(out)) calc.unmodelled();
    return number_result(out);
}

}  // namespace tova::calc::math

namespace tova::calc::math {
namespace {

using model::ErrorValue;

// x / step as the whole number it is meant to be when the division is off by
// rounding only (2.5 / 0.1); false when it sits on a boundary no application agrees on.
double steps(double x, double step) {
    const double q = x / step;
    const double nearest = std::round(q);
    // A quotient within 1e-9 of a whole number, relative to its size once beyond 1, snaps to that
    // number. For example, 24.9999999999 becomes 25, so ceil and floor see 25 rather than stepping
    // past it.
    return std::fabs(q - nearest) <= 1e-9 * std::fmax(1.0, std::fabs(q)) ? nearest : q;
}

// A multiple of a step, as `settle` takes the number of steps; a step of 0 gives 0, or is a
// division by 0 where `zero_step_divides` (FLOOR).
template <class Settle>
Value multiple(Calculation& calc, std::span<const Value> args, Settle&& settle, bool zero_step_divides = false) {
    // The order of checks matters. A zero step under `zero_step_divides` is #DIV/0! even for x =
    // 0, which is flagged. Otherwise a zero step or zero x gives 0 before the sign checks, so
    // CEILING(0,-1) is 0 rather than refused.
    double x = 0.0, step = 0.0;
    Value error;
    if (!number_arg(calc, args[0], x, error) || !number_arg(calc, args[1], step, error)) return error;
    if (step == 0.0 && zero_step_divides) {
        if (x == 0.0) calc.unmodelled();
        return Value::of_error(ErrorValue::Div0);
    }
    if (step == 0.0 || x == 0.0) return Value::of(0.0);
    // Negative numbers and steps are settled differently by different applications and editions.
    if (x < 0 || step < 0) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Num);
    }
    // CEILING(2.5,1): steps gives 2.5, ceil gives 3, times 1 is 3. FLOOR(7,2): 3.5 floors to 3,
    // times 2 is 6.
    return Value::of(settle(steps(x, step)) * step);
}

}  // namespace

Value exp(Calculation& calc, std::span<const Value> args) {
    double x = 0.0;
    Value error;
    if (!number_arg(calc, args[0], x, error)) return error;
    const double e = std::exp(x);
    // Unlike most functions here, the result is tested with is_representable instead of being
    // passed to number_result; a rejected result is #NUM!.
    return is_representable(e) ? Value::of(e) : Value::of_error(ErrorValue::Num);
}

Value ln(Calculation& calc, std::span<const Value> args) {
    double x = 0.0;
    Value error;
    if (!number_arg(calc, args[0], x, error)) return error;
    return x <= 0 ? Value::of_error(ErrorValue::Num) : Value::of(std::log(x));
}

// The base defaults to 10. Checks run in order, so LOG(0,1) is #NUM! before the base of 1 gives
// #DIV/0! from ln(1) = 0.
Value log(Calculation& calc, std::span<const Value> args) {
    double x = 0.0, base = 10.0;
    Value error;
    if (!number_arg(calc, args[0], x, error)) return error;
    if (args.size() > 1 && !number_arg(calc, args[1], base, error)) return error;
    if (x <= 0 || base <= 0) return Value::of_error(ErrorValue::Num);
    if (base == 1) return Value::of_error(ErrorValue::Div0);
    // Base 10 uses std::log10 directly, so LOG(1000) is exactly 3, where log(1000)/log(10) gives
    // 2.9999999999999996.
    return Value::of(base == 10.0 ? std::log10(x) : std::log(x) / std::log(base));
}

Value log10(Calculation& calc, std::span<const Value> args) {
    double x = 0.0;
    Value error;
    if (!number_arg(calc, args[0], x, error)) return error;
    return x <= 0 ? Value::of_error(ErrorValue::Num) : Value::of(std::log10(x));
}

Value ceiling(Calculation& calc, std::span<const Value> args) {
    return multiple(calc, args, [](double q) { return std::ceil(q); });
}

// The only multiple with `zero_step_divides`: FLOOR(x, 0) is #DIV/0!, while CEILING(x, 0) is 0.
Value floor(Calculation& calc, std::span<const Value> args) {
    return multiple(calc, args, [](double q) { return std::floor(q); }, true);
}

Value mround(Calculation& calc, std::span<const Value> args) {
    return multiple(calc, args, [&](double q) {
        // A step count at or within 1e-9 of a half is flagged, since std::round then halves away
        // from zero: MROUND(5,2) gives 2.5 steps, rounded to 3, which is 6.
        if (std::fabs(q - std::trunc(q)) == 0.5 || std::fabs(std::fabs(q - std::trunc(q)) - 0.5) < 1e-9) calc.unmodelled();
        return std::round(q);
    });
}

}  // namespace tova::calc::math
