// Counting and aggregating, with and without criteria.
#include <cmath>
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

// A criterion of SUMIF and COUNTIF: a value to equal (texts without regard to
// case), or a comparison written before one ("<>", ">=", ...).
struct Criterion {
    enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };
    Op op = Op::Equal;
    Value value;
};

bool has_wildcards(std::string_view text) { return text.find_first_of("*?~") != std::string_view::npos; }

// False when the criterion is one the library does not model.
bool read_criterion(Calculation& calc, const Value& arg, Criterion& c) {
    Value v = calc.scalar(arg);
    if (v.kind == Value::Kind::Blank) return false;
    if (v.kind != Value::Kind::Text) {
        c.value = v;
        return true;
    }
    std::string_view text = v.text;
    static constexpr std::pair<std::string_view, Criterion::Op> kOps[] = {
        {"<>", Criterion::Op::NotEqual}, {">=", Criterion::Op::GreaterEqual}, {"<=", Criterion::Op::LessEqual},
        {"=", Criterion::Op::Equal},     {">", Criterion::Op::Greater},       {"<", Criterion::Op::Less}};
    for (const auto& [written, op] : kOps)
        if (text.substr(0, written.size()) == written) {
            c.op = op;
            text.remove_prefix(written.size());
            break;
        }
    if (has_wildcards(text) || text.empty()) return false;
    double number = 0.0;
    Value error;
    // A criterion's text that reads as a number matches numbers; dates and the like are locale-bound.
    if (calc.number(Value::of_text(std::string(text)), number, error)) {
        c.value = Value::of(number);
        return true;
    }
    if (calc.is_unmodelled()) return false;
    if (text == "TRUE" || text == "FALSE" || text.front() == '#') return false;
    c.value = Value::of_text(std::string(text));
    return true;
}

// Whether a cell's value meets the criterion (a blank cell is not visited).
bool meets(Calculation& calc, const Criterion& c, const Value& v) {
    int order = 0;
    if (c.value.kind == Value::Kind::Number) {
        // Whether a number criterion meets a number written as text differs between applications.
        double x = 0.0;
        Value ignored;
        if (v.kind == Value::Kind::Text && (calc.number(v, x, ignored) || calc.is_unmodelled())) calc.unmodelled();
        if (v.kind != Value::Kind::Number) return c.op == Criterion::Op::NotEqual;
        order = v.number < c.value.number ? -1 : v.number > c.value.number ? 1 : 0;
    } else if (c.value.kind == Value::Kind::Text) {
        if (v.kind != Value::Kind::Text) return c.op == Criterion::Op::NotEqual;
        order = compare_texts(v.text, c.value.text);
        if (c.op != Criterion::Op::Equal && c.op != Criterion::Op::NotEqual) calc.unmodelled();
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

// Calls take(value of the matching cell's partner in `sums`) for every cell
// of `range` meeting the criterion; false when the arguments are not modelled.
template <class Take>
bool each_match(Calculation& calc, std::span<const Value> args, Take&& take) {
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
    auto visit = [&](int32_t row, int32_t column, const Value& v) {
        if (meets(calc, criterion, v))
            take(calc.cell(sums.sheet, sums.first_row + row - range.first_row, sums.first_column + column - range.first_column));
        return true;
    };
    if (criterion.op != Criterion::Op::NotEqual) {
        calc.each_cell(range, visit);  // a blank cell meets no comparison but "<>"
        return !calc.is_unmodelled();
    }
    constexpr int64_t kMostCellsWalked = int64_t{1} << 20;
    if (range.rows() * range.columns() > kMostCellsWalked) return false;
    for (int32_t r = range.first_row; r <= range.last_row; ++r)
        for (int32_t c = range.first_column; c <= range.last_column; ++c) visit(r, c, calc.cell(range.sheet, r, c));
    return !calc.is_unmodelled();
}

// An equality criterion on a value: the group of the cells holding it, from
// the memo of the ranges; null when the criterion needs the cells walked.
const CriteriaGroup* equal_group(Calculation& calc, std::span<const Value> args, bool& answered) {
    answered = false;
    if (args[0].kind != Value::Kind::Reference) return nullptr;
    Criterion criterion;
    if (!read_criterion(calc, args[1], criterion) || criterion.op != Criterion::Op::Equal) return nullptr;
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
    Value error;
    bool failed = false;
    if (!each_match(calc, args, [&](const Value& v) {
            if (v.kind == Value::Kind::Number) total.add(v.number);
            else if (v.kind == Value::Kind::Error && !failed) {
                error = v;
                failed = true;
            }
        })) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    if (failed) return error;
    double out = 0.0;
    if (!total.settled(out)) calc.unmodelled();
    return Value::of(out);
}

Value countif(Calculation& calc, std::span<const Value> args) {
    bool answered = false;
    if (const CriteriaGroup* group = equal_group(calc, args.first(2), answered); answered)
        return Value::of(static_cast<double>(group->matches));
    long n = 0;
    if (!each_match(calc, args.first(2), [&](const Value&) { ++n; })) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    return Value::of(static_cast<double>(n));
}

Value averageif(Calculation& calc, std::span<const Value> args) {
    Summation total;
    long n = 0;
    Value error;
    bool failed = false;
    if (!each_match(calc, args, [&](const Value& v) {
            if (v.kind == Value::Kind::Number) {
                total.add(v.number);
                ++n;
            } else if (v.kind == Value::Kind::Error && !failed) {
                error = v;
                failed = true;
            }
        })) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    if (failed) return error;
    if (n == 0) return Value::of_error(ErrorValue::Div0);
    double out = 0.0;
    if (!total.settled(out)) calc.unmodelled();
    return Value::of(out / static_cast<double>(n));
}

}  // namespace tova::calc::statistics

namespace tova::calc::statistics {
namespace {

// The cells meeting every (range, criterion) pair from `first` on, as
// offsets into the ranges; false when not modelled.
template <class Take>
bool each_multi_match(Calculation& calc, std::span<const Value> pairs, Take&& take) {
    if (pairs.empty() || pairs.size() % 2 != 0) return false;
    std::vector<Criterion> criteria(pairs.size() / 2);
    for (size_t i = 0; i < criteria.size(); ++i) {
        const Value& range = pairs[2 * i];
        if (range.kind != Value::Kind::Reference || range.area.rows() != pairs[0].area.rows() ||
            range.area.columns() != pairs[0].area.columns())
            return false;
        if (!read_criterion(calc, pairs[2 * i + 1], criteria[i]) || criteria[i].op == Criterion::Op::NotEqual) return false;
    }
    const CellArea& first = pairs[0].area;
    calc.each_cell(first, [&](int32_t row, int32_t column, const Value& v) {
        if (!meets(calc, criteria[0], v)) return true;
        const int32_t dr = row - first.first_row, dc = column - first.first_column;
        for (size_t i = 1; i < criteria.size(); ++i) {
            const CellArea& a = pairs[2 * i].area;
            const Value other = calc.cell(a.sheet, a.first_row + dr, a.first_column + dc);
            if (other.kind == Value::Kind::Blank || !meets(calc, criteria[i], other)) return true;
        }
        take(dr, dc);
        return true;
    });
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
    return each_multi_match(calc, args.subspan(1), [&](int32_t dr, int32_t dc) {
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
    if (!each_multi_match(calc, args, [&](int32_t, int32_t) { ++n; })) return not_modelled(calc);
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
