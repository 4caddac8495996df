// Positions and lookups. Exact lookups go through an index of the searched
// row or column built once per save, so that many lookups into one table do
// not scan it each time.
#include "calc/function_support.hpp"
#include "calc/function_table.hpp"

namespace tova::calc::lookup {
namespace {

using model::ErrorValue;

// The value looked up, as an exact lookup can find it; false when not modelled
// (a blank, or a text with wildcards, which the application matches as a pattern).
bool lookup_value(Calculation& calc, const Value& arg, Value& value) {
    value = calc.scalar(arg);
    double number = 0.0;
    Value error;
    // Blanks, zeros and empty texts match empty cells in one application; number texts match numbers there.
    const bool number_text = value.kind == Value::Kind::Text && calc.number(value, number, error);
    if (value.kind == Value::Kind::Blank || number_text || (value.kind == Value::Kind::Number && value.number == 0.0) ||
        (value.kind == Value::Kind::Text && (value.text.empty() || value.text.find_first_of("*?~") != std::string::npos)) ||
        value.kind == Value::Kind::Boolean) {
        calc.unmodelled();
        return false;
    }
    return true;
}

// Whether the last argument asks for an exact match (FALSE or 0); an approximate
// match over sorted data is not modelled.
bool exact_match(Calculation& calc, std::span<const Value> args, size_t at, bool by_default) {
    if (args.size() <= at) {
        if (!by_default) calc.unmodelled();
        return by_default;
    }
    double mode = 0.0;
    Value error;
    if (!number_arg(calc, args[at], mode, error) || mode != 0.0) {
        calc.unmodelled();
        return false;
    }
    return true;
}

// The offset of the first cell of `line` equal to `value`, or -1.
int64_t find_exact(Calculation& calc, const CellArea& line, const Value& value) {
    const LookupIndex& index = calc.lookup_index(line);
    auto found = index.first.find(Calculation::match_key(value));
    return found == index.first.end() ? -1 : static_cast<int64_t>(found->second);
}

// A cell found by a lookup; an empty one is 0 to one application and empty to another.
Value found_cell(Calculation& calc, int32_t sheet, int32_t row, int32_t column) {
    Value v = calc.cell(sheet, row, column);
    if (v.kind == Value::Kind::Blank) calc.unmodelled();
    return v;
}

Value table_lookup(Calculation& calc, std::span<const Value> args, bool vertical) {
    Value value;
    if (!lookup_value(calc, args[0], value)) return Value::of_error(ErrorValue::NA);
    if (value.kind == Value::Kind::Error) return value;
    if (args[1].kind != Value::Kind::Reference) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::NA);
    }
    const CellArea& table = args[1].area;
    double which = 0.0;
    Value error;
    if (!integer_arg(calc, args[2], which, error)) return error;
    if (which < 1) return Value::of_error(ErrorValue::Value);
    if (which > static_cast<double>(vertical ? table.columns() : table.rows())) return Value::of_error(ErrorValue::Ref);
    if (!exact_match(calc, args, 3, false)) return Value::of_error(ErrorValue::NA);
    CellArea line = table;
    if (vertical) line.last_column = line.first_column;
    else line.last_row = line.first_row;
    const int64_t at = find_exact(calc, line, value);
    if (at < 0) return Value::of_error(ErrorValue::NA);
    const int32_t step = static_cast<int32_t>(which) - 1;
    if (vertical) return found_cell(calc, table.sheet, table.first_row + static_cast<int32_t>(at), table.first_column + step);
    return found_cell(calc, table.sheet, table.first_row + step, table.first_column + static_cast<int32_t>(at));
}

}  // namespace

Value row(Calculation& calc, std::span<const Value> args) {
    if (args.empty()) return Value::of(calc.own.row + 1.0);
    if (args[0].kind != Value::Kind::Reference) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    return Value::of(args[0].area.first_row + 1.0);
}

Value column(Calculation& calc, std::span<const Value> args) {
    if (args.empty()) return Value::of(calc.own.column + 1.0);
    if (args[0].kind != Value::Kind::Reference) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    return Value::of(args[0].area.first_column + 1.0);
}

Value rows(Calculation& calc, std::span<const Value> args) {
    if (args[0].kind == Value::Kind::Reference) return Value::of(static_cast<double>(args[0].area.rows()));
    if (args[0].kind == Value::Kind::Array) return Value::of(args[0].array->rows);
    calc.unmodelled();
    return Value::of_error(ErrorValue::Value);
}

Value columns(Calculation& calc, std::span<const Value> args) {
    if (args[0].kind == Value::Kind::Reference) return Value::of(static_cast<double>(args[0].area.columns()));
    if (args[0].kind == Value::Kind::Array) return Value::of(args[0].array->columns);
    calc.unmodelled();
    return Value::of_error(ErrorValue::Value);
}

Value vlookup(Calculation& calc, std::span<const Value> args) { return table_lookup(calc, args, true); }
Value hlookup(Calculation& calc, std::span<const Value> args) { return table_lookup(calc, args, false); }

Value match(Calculation& calc, std::span<const Value> args) {
    Value value;
    if (!lookup_value(calc, args[0], value)) return Value::of_error(ErrorValue::NA);
    if (value.kind == Value::Kind::Error) return value;
    if (args[1].kind != Value::Kind::Reference) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::NA);
    }
    const CellArea& line = args[1].area;
    if (line.rows() != 1 && line.columns() != 1) return Value::of_error(ErrorValue::NA);
    if (!exact_match(calc, args, 2, false)) return Value::of_error(ErrorValue::NA);
    const int64_t at = find_exact(calc, line, value);
    return at < 0 ? Value::of_error(ErrorValue::NA) : Value::of(static_cast<double>(at + 1));
}

Value index(Calculation& calc, std::span<const Value> args) {
    if (args[0].kind != Value::Kind::Reference || args.size() > 3) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Ref);
    }
    const CellArea& area = args[0].area;
    double r = 0.0, c = 0.0;
    Value error;
    if (!integer_arg(calc, args[1], r, error)) return error;
    if (args.size() > 2 && args[2].kind != Value::Kind::Missing && !integer_arg(calc, args[2], c, error)) return error;
    // One row or one column takes its one number as the position along it.
    if (args.size() == 2 && area.rows() == 1) std::swap(r, c);
    if (r < 0 || c < 0) return Value::of_error(ErrorValue::Value);
    if (r > static_cast<double>(area.rows()) || c > static_cast<double>(area.columns())) return Value::of_error(ErrorValue::Ref);
    if ((r == 0 && area.rows() > 1) || (c == 0 && area.columns() > 1)) {
        calc.unmodelled();  // a whole row or column of the area
        return Value::of_error(ErrorValue::Value);
    }
    const int32_t row_at = area.first_row + std::max(0, static_cast<int32_t>(r) - 1);
    const int32_t column_at = area.first_column + std::max(0, static_cast<int32_t>(c) - 1);
    return Value::of_area(CellArea{area.sheet, row_at, column_at, row_at, column_at});
}

}  // namespace tova::calc::lookup

namespace tova::calc::lookup {

using model::ErrorValue;

// Exact matches searched first to last only; the other modes are left to the application.
Value xlookup(Calculation& calc, std::span<const Value> args) {
    for (size_t mode = 4; mode < args.size(); ++mode) {
        double m = 0.0;
        Value error;
        if (args[mode].kind == Value::Kind::Missing) continue;
        if (!number_arg(calc, args[mode], m, error) || m != (mode == 4 ? 0.0 : 1.0)) {
            calc.unmodelled();
            return Value::of_error(ErrorValue::NA);
        }
    }
    Value value;
    if (!lookup_value(calc, args[0], value)) return Value::of_error(ErrorValue::NA);
    if (value.kind == Value::Kind::Error) return value;
    if (args[1].kind != Value::Kind::Reference || args[2].kind != Value::Kind::Reference) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::NA);
    }
    const CellArea& line = args[1].area;
    const CellArea& results = args[2].area;
    const bool vertical = line.columns() == 1;
    if ((!vertical && line.rows() != 1) || (vertical ? results.rows() != line.rows() || results.columns() != 1
                                                     : results.columns() != line.columns() || results.rows() != 1)) {
        calc.unmodelled();  // two-dimensional results spill
        return Value::of_error(ErrorValue::Value);
    }
    const int64_t at = find_exact(calc, line, value);
    if (at < 0) {
        if (args.size() > 3 && args[3].kind != Value::Kind::Missing) return calc.scalar(args[3]);
        return Value::of_error(ErrorValue::NA);
    }
    const int32_t offset = static_cast<int32_t>(at);
    return found_cell(calc, results.sheet, results.first_row + (vertical ? offset : 0), results.first_column + (vertical ? 0 : offset));
}

}  // namespace tova::calc::lookup
