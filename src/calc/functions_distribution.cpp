// Order statistics and spread: LARGE, SMALL, MEDIAN, MODE, RANK, the variances
// and deviations, SUMPRODUCT.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "calc/function_support.hpp"
#include "calc/function_table.hpp"

namespace tova::calc::statistics {
namespace {

using model::ErrorValue;

bool numbers_of(Calculation& calc, std::span<const Value> args, std::vector<double>& out, Value& error) {
    out.clear();
    return each_number(calc, args, error, [&](double x) { out.push_back(x); });
}

Value kth(Calculation& calc, std::span<const Value> args, bool largest) {
    std::vector<double> xs;
    Value error;
    if (!numbers_of(calc, args.first(1), xs, error)) return error;
    double k = 0.0;
    if (!number_arg(calc, args[1], k, error)) return error;
    if (k != std::trunc(k)) calc.unmodelled();
    if (k < 1 || k > static_cast<double>(xs.size())) return Value::of_error(ErrorValue::Num);
    const size_t at = static_cast<size_t>(k) - 1;
    if (largest) std::nth_element(xs.begin(), xs.begin() + static_cast<ptrdiff_t>(at), xs.end(), std::greater<>());
    else std::nth_element(xs.begin(), xs.begin() + static_cast<ptrdiff_t>(at), xs.end());
    return Value::of(xs[at]);
}

// The sum of squared deviations and the count; unsettled when the spread is
// lost in the magnitude of the values.
Value variance(Calculation& calc, std::span<const Value> args, bool sample, bool root) {
    std::vector<double> xs;
    Value error;
    if (!numbers_of(calc, args, xs, error)) return error;
    const size_t n = xs.size();
    if (n < (sample ? 2u : 1u)) return Value::of_error(ErrorValue::Div0);
    double mean = 0.0;
    for (double x : xs) mean += x;
    mean /= static_cast<double>(n);
    double squares = 0.0;
    for (double x : xs) squares += (x - mean) * (x - mean);
    const double v = squares / static_cast<double>(sample ? n - 1 : n);
    if (v != 0.0 && v < mean * mean * 1e-10) calc.unmodelled();
    return Value::of(root ? std::sqrt(v) : v);
}

}  // namespace

Value large(Calculation& calc, std::span<const Value> args) { return kth(calc, args, true); }
Value small(Calculation& calc, std::span<const Value> args) { return kth(calc, args, false); }

Value median(Calculation& calc, std::span<const Value> args) {
    std::vector<double> xs;
    Value error;
    if (!numbers_of(calc, args, xs, error)) return error;
    if (xs.empty()) return Value::of_error(ErrorValue::Num);
    std::sort(xs.begin(), xs.end());
    const size_t n = xs.size();
    return Value::of(n % 2 ? xs[n / 2] : (xs[n / 2 - 1] + xs[n / 2]) / 2);
}

Value mode(Calculation& calc, std::span<const Value> args) {
    // Unlike the other statistics, MODE refuses number texts and truth values given to
    // it directly, and an empty cell named alone, each edition its own way.
    for (const Value& arg : args) {
        const bool direct = arg.kind != Value::Kind::Reference && arg.kind != Value::Kind::Array;
        if ((direct && arg.kind != Value::Kind::Number) || (arg.is_single_cell() && calc.scalar(arg).kind == Value::Kind::Blank))
            calc.unmodelled();
    }
    std::vector<double> xs;
    Value error;
    if (!numbers_of(calc, args, xs, error)) return error;
    size_t best_count = 1;
    double best = 0.0;
    for (size_t i = 0; i < xs.size(); ++i) {
        const size_t c = static_cast<size_t>(std::count(xs.begin(), xs.end(), xs[i]));
        if (c > best_count) {
            best_count = c;
            best = xs[i];
        }
    }
    return best_count > 1 ? Value::of(best) : Value::of_error(ErrorValue::NA);
}

Value rank(Calculation& calc, std::span<const Value> args) {
    double x = 0.0, order = 0.0;
    Value error;
    if (!number_arg(calc, args[0], x, error)) return error;
    if (args[1].kind != Value::Kind::Reference) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::NA);
    }
    if (args.size() > 2 && !number_arg(calc, args[2], order, error)) return error;
    std::vector<double> xs;
    if (!numbers_of(calc, args.subspan(1, 1), xs, error)) return error;
    if (std::find(xs.begin(), xs.end(), x) == xs.end()) return Value::of_error(ErrorValue::NA);
    const auto before = std::count_if(xs.begin(), xs.end(), [&](double y) { return order == 0 ? y > x : y < x; });
    return Value::of(static_cast<double>(before + 1));
}

// The squared or absolute deviations from the mean, summed or averaged; none to take is left to the application.
template <class Deviation>
Value deviations(Calculation& calc, std::span<const Value> args, Deviation&& deviation, bool averaged) {
    std::vector<double> xs;
    Value error;
    if (!numbers_of(calc, args, xs, error)) return error;
    if (xs.empty()) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Num);
    }
    double mean = 0.0;
    for (double x : xs) mean += x;
    mean /= static_cast<double>(xs.size());
    double total = 0.0;
    for (double x : xs) total += deviation(x - mean);
    // A spread lost in the size of the values comes out of each application's rounding, as for VAR.
    const double per_value = total / static_cast<double>(xs.size());
    const double squared = averaged ? per_value * per_value : per_value;
    if (squared != 0.0 && squared < mean * mean * 1e-10) calc.unmodelled();
    return Value::of(averaged ? per_value : total);
}

Value devsq(Calculation& calc, std::span<const Value> args) {
    return deviations(calc, args, [](double d) { return d * d; }, false);
}
Value avedev(Calculation& calc, std::span<const Value> args) {
    return deviations(calc, args, [](double d) { return std::fabs(d); }, true);
}

Value var(Calculation& calc, std::span<const Value> args) { return variance(calc, args, true, false); }
Value varp(Calculation& calc, std::span<const Value> args) { return variance(calc, args, false, false); }
Value stdev(Calculation& calc, std::span<const Value> args) { return variance(calc, args, true, true); }
Value stdevp(Calculation& calc, std::span<const Value> args) { return variance(calc, args, false, true); }

Value sumproduct(Calculation& calc, std::span<const Value> args) {
    for (const Value& a : args)
        if (a.kind != Value::Kind::Reference || a.area.rows() != args[0].area.rows() || a.area.columns() != args[0].area.columns()) {
            calc.unmodelled();  // arrays computed inside, or shapes the applications treat differently
            return Value::of_error(ErrorValue::Value);
        }
    const CellArea& first = args[0].area;
    if (first.rows() * first.columns() > (int64_t{1} << 20)) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    // Ranges of one cell are read as values: the application refuses a text among them
    // (SUMPRODUCT(A1:A1,B1:B1) is #VALUE! where A1 holds "4"), and a truth value is not settled.
    const bool single_cells = first.rows() == 1 && first.columns() == 1;
    Summation total;
    for (int64_t r = 0; r < first.rows(); ++r)
        for (int64_t c = 0; c < first.columns(); ++c) {
            double product = 1.0;
            for (const Value& a : args) {
                const Value v = calc.cell(a.area.sheet, a.area.first_row + static_cast<int32_t>(r), a.area.first_column + static_cast<int32_t>(c));
                if (v.kind == Value::Kind::Error) return v;
                if (single_cells && (v.kind == Value::Kind::Text || v.kind == Value::Kind::Boolean)) calc.unmodelled();
                product *= v.kind == Value::Kind::Number ? v.number : 0.0;
            }
            total.add(product);
        }
    double out = 0.0;
    if (!total.settled(out)) calc.unmodelled();
    return Value::of(out);
}

}  // namespace tova::calc::statistics
