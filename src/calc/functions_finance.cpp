// Loans and annuities: present and future values, payments, periods, net
// present value. They solve the application's one equation of an annuity,
//   pv*(1+rate)^nper + pmt*(1+rate*type)*((1+rate)^nper-1)/rate + fv = 0
// (with rate 0: pv + pmt*nper + fv = 0), for the unknown each names.
#include <cmath>

#include "calc/function_support.hpp"
#include "calc/function_table.hpp"

namespace tova::calc::finance {
namespace {

using model::ErrorValue;

// The three numbers every annuity function starts with, and the two optional
// ones after them (0 when left out); false with `error` set.
struct Terms {
    double first = 0.0, second = 0.0, third = 0.0, fourth = 0.0;
    bool at_start = false;  // payments at the start of each period (type 1)
};

bool read_terms(Calculation& calc, std::span<const Value> args, Terms& t, Value& error) {
    double* numbers[] = {&t.first, &t.second, &t.third, &t.fourth};
    for (size_t i = 0; i < args.size() && i < 4; ++i)
        if (args[i].kind != Value::Kind::Missing && !number_arg(calc, args[i], *numbers[i], error)) return false;
    double type = 0.0;
    if (args.size() > 4 && args[4].kind != Value::Kind::Missing && !number_arg(calc, args[4], type, error)) return false;
    if (type != 0.0 && type != 1.0) calc.unmodelled();  // the application's type is 0 or 1
    t.at_start = type != 0.0;
    return true;
}

// (1+rate)^nper, as the application's equation reads it.
double growth(double rate, double nper) { return std::pow(1 + rate, nper); }

// What one payment comes to over the periods, per unit of payment: nper with no interest.
// A rate so small that (1+rate)^nper-1 keeps few digits is each application's own.
double annuity(Calculation& calc, double rate, double nper, bool at_start) {
    if (rate == 0.0) return nper;
    if (std::fabs(rate * nper) < 1e-3) calc.unmodelled();
    return (1 + rate * (at_start ? 1 : 0)) * (growth(rate, nper) - 1) / rate;
}

// Whether two terms of the equation cancel to a hundredth of the larger or
// less (a loan paid off to 0): the last digits of each then decide their sum,
// and the application's differ from these.
bool cancel(double a, double b) { return std::fabs(a + b) * 100 < std::fmax(std::fabs(a), std::fabs(b)); }

Value negated_sum(Calculation& calc, double a, double b) {
    if (cancel(a, b)) calc.unmodelled();
    return number_result(-(a + b));
}

template <class Solve>
Value solved(Calculation& calc, std::span<const Value> args, Solve&& solve) {
    Terms t;
    Value error;
    if (!read_terms(calc, args, t, error)) return error;
    if (t.first <= -1.0) {
        calc.unmodelled();  // a rate of -100% or below
        return Value::of_error(ErrorValue::Num);
    }
    return solve(t);
}

}  // namespace

// FV(rate, nper, pmt, [pv], [type])
Value fv(Calculation& calc, std::span<const Value> args) {
    return solved(calc, args, [&](const Terms& t) {
        return negated_sum(calc, t.fourth * growth(t.first, t.second), t.third * annuity(calc, t.first, t.second, t.at_start));
    });
}

// PV(rate, nper, pmt, [fv], [type])
Value pv(Calculation& calc, std::span<const Value> args) {
    return solved(calc, args, [&](const Terms& t) {
        const Value owed = negated_sum(calc, t.fourth, t.third * annuity(calc, t.first, t.second, t.at_start));
        return owed.kind == Value::Kind::Number ? number_result(owed.number / growth(t.first, t.second)) : owed;
    });
}

// PMT(rate, nper, pv, [fv], [type])
Value pmt(Calculation& calc, std::span<const Value> args) {
    return solved(calc, args, [&](const Terms& t) {
        const double per_payment = annuity(calc, t.first, t.second, t.at_start);
        if (per_payment == 0.0) {
            calc.unmodelled();
            return Value::of_error(ErrorValue::Num);
        }
        const Value owed = negated_sum(calc, t.fourth, t.third * growth(t.first, t.second));
        return owed.kind == Value::Kind::Number ? number_result(owed.number / per_payment) : owed;
    });
}

// NPER(rate, pmt, pv, [fv], [type])
Value nper(Calculation& calc, std::span<const Value> args) {
    return solved(calc, args, [&](const Terms& t) {
        const double rate = t.first, payment = t.second, present = t.third, future = t.fourth;
        if (rate == 0.0) {
            if (payment == 0.0) {
                calc.unmodelled();
                return Value::of_error(ErrorValue::Num);
            }
            return number_result(-(present + future) / payment);
        }
        const double paid = payment * (1 + rate * (t.at_start ? 1 : 0));
        if (cancel(paid, -future * rate) || cancel(paid, present * rate)) calc.unmodelled();
        const double ratio = (paid - future * rate) / (paid + present * rate);
        if (!(ratio > 0.0)) return Value::of_error(ErrorValue::Num);
        if (std::fabs(ratio - 1) < 1e-3) calc.unmodelled();  // few periods at a small rate: the log keeps few digits
        return number_result(std::log(ratio) / std::log1p(rate));
    });
}

// NPV(rate, value1, ...): the values at the ends of periods 1, 2, ... discounted. Numbers of
// referenced cells are taken, their other values passed over; anything else given is left to the application.
Value npv(Calculation& calc, std::span<const Value> args) {
    double rate = 0.0;
    Value error;
    if (!number_arg(calc, args[0], rate, error)) return error;
    if (rate == -1.0) return Value::of_error(ErrorValue::Div0);
    Summation total;
    double discount = 1.0;
    auto take = [&](double x) {
        discount /= 1 + rate;
        total.add(x * discount);
    };
    for (const Value& arg : args.subspan(1)) {
        if (arg.kind == Value::Kind::Reference) {
            calc.each_cell(arg.area, [&](int32_t, int32_t, const Value& v) {
                if (v.kind == Value::Kind::Number) take(v.number);
                else if (v.kind == Value::Kind::Error) calc.unmodelled();
                return true;
            });
        } else if (arg.kind == Value::Kind::Number) {
            take(arg.number);
        } else {
            calc.unmodelled();
        }
    }
    double out = 0.0;
    if (!total.settled(out)) calc.unmodelled();
    return number_result(out);
}

}  // namespace tova::calc::finance
