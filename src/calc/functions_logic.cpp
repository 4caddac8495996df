// Conditions and choices.
#include "calc/function_support.hpp"
#include "calc/function_table.hpp"

namespace tova::calc::logic {
namespace {

using model::ErrorValue;

// The truth values of the arguments as AND and OR take them: texts in ranges
// left out, an argument left empty FALSE; none at all is #VALUE!.
template <class Take>
Value each_truth(Calculation& calc, std::span<const Value> args, Take&& take) {
    bool any = false;
    for (const Value& arg : args) {
        if (arg.kind == Value::Kind::Reference || arg.kind == Value::Kind::Array) {
            FirstError first(calc);
            auto visit = [&](int32_t, int32_t, const Value& v) {
                if (v.kind == Value::Kind::Error) {
                    first.see(v);
                } else if (v.kind == Value::Kind::Number || v.kind == Value::Kind::Boolean) {
                    take(v.kind == Value::Kind::Boolean ? v.boolean : v.number != 0.0);
                    any = true;
                }
                return true;
            };
            if (arg.kind == Value::Kind::Reference) {
                calc.each_cell(arg.area, visit);
            } else {
                for (const Value& v : arg.array->cells) visit(0, 0, v);
            }
            if (!first.found()) continue;
            return first.error();
        }
        // Where number texts are truth values elsewhere, these functions still refuse them.
        if (arg.kind == Value::Kind::Text && calc.departures().truth_values_as_numbers) calc.unmodelled();
        bool b = false;
        Value error;
        if (!calc.boolean(arg, b, error)) return error;
        take(b);
        any = true;
    }
    if (!any) return Value::of_error(ErrorValue::Value);
    return {};
}

// What IF and CHOOSE give, argument `index`: a reference chosen stays a reference, even to one cell, and
// functions around it read it as they read references (AVERAGE leaves out an empty cell it names).
Value chosen(Calculation& calc, std::span<const Value> args, size_t index) {
    calc.uses_argument(index);
    const Value& v = args[index];
    if (v.kind == Value::Kind::Missing) return Value::of(0.0);
    return v;
}

// A condition, argument `index`, read as a truth value.
bool condition_arg(Calculation& calc, std::span<const Value> args, size_t index, bool& out, Value& error) {
    calc.uses_argument(index);
    return boolean_arg(calc, args[index], out, error);
}

// A value an argument gives, read to choose by it.
Value examined(Calculation& calc, std::span<const Value> args, size_t index) {
    calc.uses_argument(index);
    return calc.scalar(args[index]);
}

// What IFERROR, IFNA, IFS and SWITCH give: the value of a chosen cell (an empty one's empty value, which
// functions around read as the applications part ways on it).
Value chosen_value(Calculation& calc, std::span<const Value> args, size_t index) {
    calc.uses_argument(index);
    const Value& v = args[index];
    if (v.kind == Value::Kind::Missing) return Value::of(0.0);
    return v.is_single_cell() && !calc.departures().choices_keep_references ? calc.scalar(v) : v;
}

}  // namespace

Value if_(Calculation& calc, std::span<const Value> args) {
    bool condition = false;
    Value error;
    if (!condition_arg(calc, args, 0, condition, error)) return error;
    if (condition) return chosen(calc, args, 1);
    if (args.size() < 3) return Value::of_boolean(false);
    return chosen(calc, args, 2);
}

Value iferror(Calculation& calc, std::span<const Value> args) {
    const Value v = examined(calc, args, 0);
    return chosen_value(calc, args, v.kind == Value::Kind::Error ? 1 : 0);
}

Value ifna(Calculation& calc, std::span<const Value> args) {
    const Value v = examined(calc, args, 0);
    return chosen_value(calc, args, v.kind == Value::Kind::Error && v.error == ErrorValue::NA ? 1 : 0);
}

Value and_(Calculation& calc, std::span<const Value> args) {
    bool all = true;
    Value r = each_truth(calc, args, [&](bool b) { all = all && b; });
    return r.kind == Value::Kind::Error ? r : Value::of_boolean(all);
}

Value or_(Calculation& calc, std::span<const Value> args) {
    bool any = false;
    Value r = each_truth(calc, args, [&](bool b) { any = any || b; });
    return r.kind == Value::Kind::Error ? r : Value::of_boolean(any);
}

Value xor_(Calculation& calc, std::span<const Value> args) {
    bool odd = false;
    Value r = each_truth(calc, args, [&](bool b) { odd = odd != b; });
    return r.kind == Value::Kind::Error ? r : Value::of_boolean(odd);
}

Value not_(Calculation& calc, std::span<const Value> args) {
    bool b = false;
    Value error;
    if (!boolean_arg(calc, args[0], b, error)) return error;
    return Value::of_boolean(!b);
}

Value true_(Calculation&, std::span<const Value>) { return Value::of_boolean(true); }
Value false_(Calculation&, std::span<const Value>) { return Value::of_boolean(false); }

Value choose(Calculation& calc, std::span<const Value> args) {
    double index = 0.0;
    Value error;
    calc.uses_argument(0);
    if (!integer_arg(calc, args[0], index, error)) return error;
    if (index < 1 || index >= static_cast<double>(args.size())) return Value::of_error(ErrorValue::Value);
    return chosen(calc, args, static_cast<size_t>(index));
}

}  // namespace tova::calc::logic

namespace tova::calc::logic {

using model::ErrorValue;

Value ifs(Calculation& calc, std::span<const Value> args) {
    if (args.size() % 2 != 0) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::NA);
    }
    for (size_t i = 0; i < args.size(); i += 2) {
        bool condition = false;
        Value error;
        if (!condition_arg(calc, args, i, condition, error)) return error;
        if (condition) return chosen_value(calc, args, i + 1);
    }
    return Value::of_error(ErrorValue::NA);
}

Value switch_(Calculation& calc, std::span<const Value> args) {
    const Value subject = examined(calc, args, 0);
    if (subject.kind == Value::Kind::Error) return subject;
    size_t i = 1;
    for (; i + 1 < args.size(); i += 2) {
        const Value candidate = examined(calc, args, i);
        if (candidate.kind == Value::Kind::Error) return candidate;
        if (Calculation::match_key(candidate) == Calculation::match_key(subject) && subject.kind != Value::Kind::Blank)
            return chosen_value(calc, args, i + 1);
        if (subject.kind == Value::Kind::Blank || candidate.kind == Value::Kind::Blank) calc.unmodelled();
    }
    return i < args.size() ? chosen_value(calc, args, i) : Value::of_error(ErrorValue::NA);
}

}  // namespace tova::calc::logic
