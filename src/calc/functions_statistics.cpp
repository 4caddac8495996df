// Counting and aggregating, with and without criteria.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "calc/function_support.hpp"
#include "calc/function_table.hpp"

namespace tova::calc::statistics {
namespace {

using model::ErrorValue;

template <bool Largest>
Value extreme(Calculation& calc, std::span<const Value> args) {
    bool any = false;
    double best = 0.0;
    Value error;
    if (!each_number(calc, args, error, [&](double x) {
            if (!any || (Largest ? x > best : x < best)) best = x;
            any = true;
        }))
        return error;
    return Value::of(best);
}

// A criterion of the *IF and *IFS functions: a value to equal (texts without
// regard to case, as patterns where they hold wildcards), or a comparison
// written before one ("<>", ">=", ...). "=" and "<>" before nothing ask for
// empty and for filled cells: a blank value.
struct Criterion {
    enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };
    Op op = Op::Equal;
    Value value;
    bool pattern = false;      // a text with wildcards, matched as a pattern
    bool blank_meets = false;  // whether an empty cell meets it
};

bool equality(Criterion::Op op) { return op == Criterion::Op::Equal || op == Criterion::Op::NotEqual; }

// Whether a cell's value (blank for an empty cell) meets the criterion.
bool meets(Calculation& calc, const Criterion& c, const Value& v) {
    int order = 0;
    if (c.value.kind == Value::Kind::Blank) {
        order = v.kind == Value::Kind::Blank ? 0 : 1;
    } else if (c.value.kind == Value::Kind::Number) {
        // Whether a number criterion meets a number written as text differs between applications.
        double x = 0.0;
        Value ignored;
        if (v.kind == Value::Kind::Text && (calc.number(v, x, ignored) || calc.is_unmodelled())) calc.unmodelled();
        if (v.kind != Value::Kind::Number) return c.op == Criterion::Op::NotEqual;
        order = v.number < c.value.number ? -1 : v.number > c.value.number ? 1 : 0;
    } else if (c.value.kind == Value::Kind::Text && c.pattern) {
        // A pattern meets texts only, an empty one too ("*" meets ""), never an empty cell.
        order = matches_pattern(calc, c.value.text, v) ? 0 : 1;
    } else if (c.value.kind == Value::Kind::Text) {
        // To equality an empty cell is an empty text: "" meets it, "<>abc" too.
        const bool empty_text = v.kind == Value::Kind::Blank && equality(c.op);
        if (v.kind != Value::Kind::Text && !empty_text) return c.op == Criterion::Op::NotEqual;
        order = compare_texts(empty_text ? std::string_view() : std::string_view(v.text), c.value.text);
        if (!equality(c.op)) calc.unmodelled();
    } else if (c.value.kind == Value::Kind::Boolean) {
        if (v.kind != Value::Kind::Boolean) return c.op == Criterion::Op::NotEqual;
        order = v.boolean == c.value.boolean ? 0 : v.boolean ? 1 : -1;
    } else {
        calc.unmodelled();
        return false;
    }
    switch (c.op) {
        case Criterion::Op::Equal: return order == 0;
        case Criterion::Op::NotEqual: return order != 0;
        case Criterion::Op::Less: return order < 0;
        case Criterion::Op::Greater: return order > 0;
        case Criterion::Op::LessEqual: return order <= 0;
        default: return order >= 0;
    }
}

// The criterion's value read from its text, after any comparison written before it.
bool read_criterion_text(Calculation& calc, std::string_view text, bool compares, Criterion& c) {
    if (text.empty()) {
        // "" meets empty cells and empty texts; "=" empty cells only, "<>" every other cell.
        if (!compares) c.value = Value::of_text("");
        return equality(c.op);  // ">" and the like before nothing are the application's own
    }
    if (text.front() == '#') return false;
    // A pattern before a number: "1*" meets the text "12", not the number.
    if (equality(c.op) && has_wildcards(text)) {
        c.value = Value::of_text(std::string(text));
        c.pattern = true;
        return true;
    }
    double number = 0.0;
    Value error;
    // A criterion's text that reads as a number matches numbers; dates and the like are locale-bound.
    if (calc.number(Value::of_text(std::string(text)), number, error)) {
        c.value = Value::of(number);
        return true;
    }
    if (calc.is_unmodelled()) return false;
    if (compare_texts(text, "TRUE") == 0 || compare_texts(text, "FALSE") == 0) return false;  // truth values, in any case
    c.value = Value::of_text(std::string(text));
    return true;
}

// False when the criterion is one the library does not model.
bool read_criterion(Calculation& calc, const Value& arg, Criterion& c) {
    if (arg.kind == Value::Kind::Missing) return false;
    const Value v = calc.scalar(arg);
    bool read = true;
    if (v.kind == Value::Kind::Blank) {
        c.value = Value::of(0.0);  // an empty cell asks for 0: it meets no empty cell, nor an empty text
    } else if (v.kind != Value::Kind::Text) {
        c.value = v;
    } else {
        std::string_view text = v.text;
        static constexpr std::pair<std::string_view, Criterion::Op> kOps[] = {
            {"<>", Criterion::Op::NotEqual}, {">=", Criterion::Op::GreaterEqual}, {"<=", Criterion::Op::LessEqual},
            {"=", Criterion::Op::Equal},     {">", Criterion::Op::Greater},       {"<", Criterion::Op::Less}};
        bool compares = false;
        for (const auto& [written, op] : kOps)
            if (text.substr(0, written.size()) == written) {
                c.op = op;
                text.remove_prefix(written.size());
                compares = true;
                break;
            }
        read = read_criterion_text(calc, text, compares, c);
    }
    if (read) c.blank_meets = meets(calc, c, Value());
    return read;
}

// Calls take(row, column, value of the partner in `sums`) for every cell of
// `range` meeting the criterion, at its offsets into the range, filled cells
// first and then the filled partners of empty cells; `blanks_met` counts the
// empty cells meeting it. False when the arguments are not modelled.
template <class Take>
bool each_match(Calculation& calc, std::span<const Value> args, int64_t& blanks_met, Take&& take) {
    blanks_met = 0;
    if (args[0].kind != Value::Kind::Reference) return false;
    Criterion criterion;
    if (!read_criterion(calc, args[1], criterion)) return false;
    const CellArea range = args[0].area;
    CellArea sums = range;
    if (args.size() > 2) {
        if (args[2].kind != Value::Kind::Reference) return false;
        sums = args[2].area;
        // The sum range takes the criteria range's shape from its first cell; applications differ on overhangs.
        if (sums.rows() != range.rows() || sums.columns() != range.columns()) return false;
    }
    int64_t filled = 0;
    calc.each_cell(range, [&](int32_t row, int32_t column, const Value& v) {
        ++filled;
        const int32_t dr = row - range.first_row, dc = column - range.first_column;
        if (meets(calc, criterion, v)) take(dr, dc, calc.cell(sums.sheet, sums.first_row + dr, sums.first_column + dc));
        return true;
    });
    if (!criterion.blank_meets) return !calc.is_unmodelled();
    blanks_met = range.rows() * range.columns() - filled;
    if (sums != range)
        calc.each_cell(sums, [&](int32_t row, int32_t column, const Value& v) {
            const int32_t dr = row - sums.first_row, dc = column - sums.first_column;
            if (calc.cell(range.sheet, range.first_row + dr, range.first_column + dc).kind == Value::Kind::Blank) take(dr, dc, v);
            return true;
        });
    return !calc.is_unmodelled();
}

// The error of the cells taken that comes first in reading order, taken in any order.
struct EarliestError {
    bool found = false;
    int32_t row = 0, column = 0;
    Value error;

    void see(int32_t r, int32_t c, const Value& v) {
        if (found && std::pair(r, c) >= std::pair(row, column)) return;
        found = true;
        row = r;
        column = c;
        error = v;
    }
};

// An equality criterion on a value: the group of the cells holding it, from
// the memo of the ranges; null when the criterion needs the cells walked.
const CriteriaGroup* equal_group(Calculation& calc, std::span<const Value> args, bool& answered) {
    answered = false;
    if (args[0].kind != Value::Kind::Reference) return nullptr;
    Criterion criterion;
    if (!read_criterion(calc, args[1], criterion) || criterion.op != Criterion::Op::Equal || criterion.pattern ||
        criterion.blank_meets)
        return nullptr;
    const Value::Kind kind = criterion.value.kind;
    if (kind != Value::Kind::Number && kind != Value::Kind::Text && kind != Value::Kind::Boolean) return nullptr;
    const CellArea range = args[0].area;
    CellArea sums = range;
    if (args.size() > 2) {
        if (args[2].kind != Value::Kind::Reference) return nullptr;
        sums = args[2].area;
        if (sums.rows() != range.rows() || sums.columns() != range.columns()) return nullptr;
    }
    answered = true;
    static const CriteriaGroup kNone;
    const CriteriaGroups& groups = calc.criteria_groups(range, sums);
    if (kind == Value::Kind::Number && groups.has_number_texts) calc.unmodelled();
    auto found = groups.by_value.find(Calculation::match_key(criterion.value));
    return found == groups.by_value.end() ? &kNone : &found->second;
}

}  // namespace

Value average(Calculation& calc, std::span<const Value> args) {
    Summation total;
    long count = 0;
    Value error;
    if (!each_number(calc, args, error, [&](double x) {
            total.add(x);
            ++count;
        }))
        return error;
    if (count == 0) return Value::of_error(ErrorValue::Div0);
    double sum = 0.0;
    if (!total.settled(sum)) calc.unmodelled();
    return Value::of(sum / static_cast<double>(count));
}

Value count(Calculation& calc, std::span<const Value> args) {
    long n = 0;
    for (const Value& arg : args) {
        if (arg.kind == Value::Kind::Reference) {
            calc.each_cell(arg.area, [&](int32_t, int32_t, const Value& v) {
                n += v.kind == Value::Kind::Number;
                return true;
            });
        } else if (arg.kind == Value::Kind::Array) {
            for (const Value& v : arg.array->cells) n += v.kind == Value::Kind::Number;
        } else if (arg.kind == Value::Kind::Number || arg.kind == Value::Kind::Boolean) {
            ++n;
        } else if (arg.kind == Value::Kind::Text) {
            double x = 0.0;
            Value error;
            n += calc.number(arg, x, error);  // a number text given directly counts
        } else if (arg.kind == Value::Kind::Blank) {
            calc.unmodelled();  // counted by some applications only
        }
    }
    return Value::of(static_cast<double>(n));  // an argument left empty is no number
}

Value counta(Calculation& calc, std::span<const Value> args) {
    long n = 0;
    for (const Value& arg : args) {
        if (arg.kind == Value::Kind::Reference) {
            calc.each_cell(arg.area, [&](int32_t, int32_t, const Value&) {
                ++n;
                return true;
            });
        } else if (arg.kind == Value::Kind::Array) {
            n += static_cast<long>(arg.array->cells.size());
        } else if (arg.kind == Value::Kind::Blank) {
            calc.unmodelled();  // counted by some applications only
        } else {
            ++n;  // an argument left empty too
        }
    }
    return Value::of(static_cast<double>(n));
}

Value countblank(Calculation& calc, std::span<const Value> args) {
    if (args[0].kind != Value::Kind::Reference) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    const CellArea& area = args[0].area;
    int64_t filled = 0;
    calc.each_cell(area, [&](int32_t, int32_t, const Value& v) {
        // An empty text counts as blank.
        filled += !(v.kind == Value::Kind::Text && v.text.empty());
        return true;
    });
    return Value::of(static_cast<double>(area.rows() * area.columns() - filled));
}

Value min(Calculation& calc, std::span<const Value> args) { return extreme<false>(calc, args); }
Value max(Calculation& calc, std::span<const Value> args) { return extreme<true>(calc, args); }

Value sumif(Calculation& calc, std::span<const Value> args) {
    bool answered = false;
    if (const CriteriaGroup* group = equal_group(calc, args, answered); answered) {
        if (group->has_error) return group->first_error;
        double out = 0.0;
        if (!group->sum.settled(out)) calc.unmodelled();
        return Value::of(out);
    }
    Summation total;
    EarliestError first;
    int64_t blanks = 0;
    if (!each_match(calc, args, blanks, [&](int32_t row, int32_t column, const Value& v) {
            if (v.kind == Value::Kind::Number) total.add(v.number);
            else if (v.kind == Value::Kind::Error) first.see(row, column, v);
        })) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    if (first.found) return first.error;
    double out = 0.0;
    if (!total.settled(out)) calc.unmodelled();
    return Value::of(out);
}

Value countif(Calculation& calc, std::span<const Value> args) {
    bool answered = false;
    if (const CriteriaGroup* group = equal_group(calc, args.first(2), answered); answered)
        return Value::of(static_cast<double>(group->matches));
    int64_t n = 0, blanks = 0;
    if (!each_match(calc, args.first(2), blanks, [&](int32_t, int32_t, const Value&) { ++n; })) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    return Value::of(static_cast<double>(n + blanks));
}

Value averageif(Calculation& calc, std::span<const Value> args) {
    Summation total;
    long n = 0;
    EarliestError first;
    int64_t blanks = 0;
    if (!each_match(calc, args, blanks, [&](int32_t row, int32_t column, const Value& v) {
            if (v.kind == Value::Kind::Number) {
                total.add(v.number);
                ++n;
            } else if (v.kind == Value::Kind::Error) {
                first.see(row, column, v);
            }
        })) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    if (first.found) return first.error;
    if (n == 0) return Value::of_error(ErrorValue::Div0);
    double out = 0.0;
    if (!total.settled(out)) calc.unmodelled();
    return Value::of(out / static_cast<double>(n));
}

}  // namespace tova::calc::statistics

namespace tova::calc::statistics {
namespace {

// The cells meeting every (range, criterion) pair, as offsets into the
// ranges in reading order; false when not modelled. `first_blanks_unsettled`:
// which empty cells of the first range count is not modelled.
template <class Take>
bool each_multi_match(Calculation& calc, std::span<const Value> pairs, bool first_blanks_unsettled, Take&& take) {
    if (pairs.empty() || pairs.size() % 2 != 0) return false;
    std::vector<Criterion> criteria(pairs.size() / 2);
    for (size_t i = 0; i < criteria.size(); ++i) {
        const Value& range = pairs[2 * i];
        if (range.kind != Value::Kind::Reference || range.area.rows() != pairs[0].area.rows() ||
            range.area.columns() != pairs[0].area.columns())
            return false;
        if (!read_criterion(calc, pairs[2 * i + 1], criteria[i])) return false;
    }
    const CellArea& first = pairs[0].area;
    if (first_blanks_unsettled && criteria[0].blank_meets) return false;
    auto met = [&](int32_t dr, int32_t dc, size_t given, const Value& v) {
        for (size_t i = 0; i < criteria.size(); ++i) {
            const CellArea& a = pairs[2 * i].area;
            if (!meets(calc, criteria[i], i == given ? v : calc.cell(a.sheet, a.first_row + dr, a.first_column + dc)))
                return false;
        }
        return true;
    };
    // Only the filled cells of a range whose criterion no empty cell meets need be walked.
    size_t lead = 0;
    while (lead < criteria.size() && criteria[lead].blank_meets) ++lead;
    if (lead < criteria.size()) {
        const CellArea& a = pairs[2 * lead].area;
        calc.each_cell(a, [&](int32_t row, int32_t column, const Value& v) {
            const int32_t dr = row - a.first_row, dc = column - a.first_column;
            if (met(dr, dc, lead, v)) take(dr, dc);
            return true;
        });
        return !calc.is_unmodelled();
    }
    constexpr int64_t kMostCellsWalked = int64_t{1} << 20;
    if (first.rows() * first.columns() > kMostCellsWalked) return false;
    for (int32_t dr = 0; dr < first.rows(); ++dr)
        for (int32_t dc = 0; dc < first.columns(); ++dc)
            if (met(dr, dc, criteria.size(), Value())) take(dr, dc);
    return !calc.is_unmodelled();
}

// SUMIFS, AVERAGEIFS, MINIFS and MAXIFS: the numbers of the first argument's
// cells where every criterion is met.
template <class Take>
bool each_selected_number(Calculation& calc, std::span<const Value> args, Value& error, bool& failed, Take&& take) {
    if (args[0].kind != Value::Kind::Reference) return false;
    const CellArea& values = args[0].area;
    if (args.size() > 1 && args[1].kind == Value::Kind::Reference &&
        (values.rows() != args[1].area.rows() || values.columns() != args[1].area.columns()))
        return false;
    return each_multi_match(calc, args.subspan(1), false, [&](int32_t dr, int32_t dc) {
        const Value v = calc.cell(values.sheet, values.first_row + dr, values.first_column + dc);
        if (v.kind == Value::Kind::Number) take(v.number);
        else if (v.kind == Value::Kind::Error && !failed) {
            failed = true;
            error = v;
        }
    });
}

Value not_modelled(Calculation& calc) {
    calc.unmodelled();
    return Value::of_error(ErrorValue::Value);
}

}  // namespace

Value countifs(Calculation& calc, std::span<const Value> args) {
    long n = 0;
    const bool blanks_own_way = calc.departures().counts_leave_out_blanks && args.size() > 2;
    if (!each_multi_match(calc, args, blanks_own_way, [&](int32_t, int32_t) { ++n; })) return not_modelled(calc);
    return Value::of(static_cast<double>(n));
}

Value sumifs(Calculation& calc, std::span<const Value> args) {
    Summation total;
    Value error;
    bool failed = false;
    if (!each_selected_number(calc, args, error, failed, [&](double x) { total.add(x); })) return not_modelled(calc);
    if (failed) return error;
    double out = 0.0;
    if (!total.settled(out)) calc.unmodelled();
    return Value::of(out);
}

Value averageifs(Calculation& calc, std::span<const Value> args) {
    Summation total;
    long n = 0;
    Value error;
    bool failed = false;
    if (!each_selected_number(calc, args, error, failed, [&](double x) {
            total.add(x);
            ++n;
        }))
        return not_modelled(calc);
    if (failed) return error;
    if (n == 0) return Value::of_error(ErrorValue::Div0);
    double out = 0.0;
    if (!total.settled(out)) calc.unmodelled();
    return Value::of(out / static_cast<double>(n));
}

Value minifs(Calculation& calc, std::span<const Value> args) {
    bool any = false, failed = false;
    double best = 0.0;
    Value error;
    if (!each_selected_number(calc, args, error, failed, [&](double x) {
            if (!any || x < best) best = x;
            any = true;
        }))
        return not_modelled(calc);
    return failed ? error : Value::of(best);
}

Value maxifs(Calculation& calc, std::span<const Value> args) {
    bool any = false, failed = false;
    double best = 0.0;
    Value error;
    if (!each_selected_number(calc, args, error, failed, [&](double x) {
            if (!any || x > best) best = x;
            any = true;
        }))
        return not_modelled(calc);
    return failed ? error : Value::of(best);
}

}  // namespace tova::calc::statistics
