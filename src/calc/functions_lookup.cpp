// Positions and lookups. Exact lookups go through an index of the searched
// row or column built once per save, so that many lookups into one table do
// not scan it each time.
#include "calc/function_support.hpp"
#include "calc/function_table.hpp"

namespace tova::calc::lookup {
namespace {

using model::ErrorValue;

// The value looked up, matched by type: the number 3 is not the text "3".
Value lookup_value(Calculation& calc, const Value& arg) {
    Value value = calc.scalar(arg);
    if (value.kind == Value::Kind::Blank && calc.departures().lookups_convert) value = Value::of_text("");
    return value;
}

// The offset of the first text along `line` matching the pattern, or -1.
int64_t find_pattern(Calculation& calc, const CellArea& line, const std::string& pattern) {
    const bool by_row = line.first_row == line.last_row && line.first_column != line.last_column;
    int64_t at = -1;
    calc.each_cell(line, [&](int32_t row, int32_t column, const Value& v) {
        if (!matches_pattern(calc, pattern, v)) return true;
        at = by_row ? column - line.first_column : row - line.first_row;
        return false;
    });
    return at;
}

// The offset of the first cell of `line` equal to `value`, or -1. A text
// with wildcards is a pattern when `patterns` (the line is read in order).
int64_t find_exact(Calculation& calc, const CellArea& line, const Value& value, bool patterns) {
    if (value.kind == Value::Kind::Text && has_wildcards(value.text)) {
        // Whether XLOOKUP's exact mode reads one literally is left to the application.
        if (!patterns) {
            calc.unmodelled();
            return -1;
        }
        return find_pattern(calc, line, value.text);
    }
    const LookupIndex& index = calc.lookup_index(line);
    auto offset_of = [&](const Value& v) {
        auto found = index.first.find(Calculation::match_key(v));
        return found == index.first.end() ? -1 : static_cast<int64_t>(found->second);
    };
    // An empty cell looked up finds no value; whether it finds a 0 or an empty text differs between applications.
    if (value.kind == Value::Kind::Blank) {
        if (offset_of(Value::of(0.0)) >= 0 || offset_of(Value::of_text("")) >= 0) calc.unmodelled();
        return -1;
    }
    int64_t at = offset_of(value);
    double number = 0.0;
    Value error;
    if (value.kind == Value::Kind::Text && calc.departures().lookups_convert && calc.number(value, number, error)) {
        const int64_t as_number = offset_of(Value::of(number));
        if (as_number >= 0 && (at < 0 || as_number < at)) at = as_number;
    }
    return at;
}

// A cell found by a lookup: its value, an empty cell's empty (0 as a result, "" joined to a text).
Value found_cell(Calculation& calc, int32_t sheet, int32_t row, int32_t column) { return calc.cell(sheet, row, column); }

// The values along a row or column of cells, or of an array, with blanks.
std::vector<Value> line_values(Calculation& calc, const Value& source, bool by_row) {
    std::vector<Value> values;
    if (source.kind == Value::Kind::Array) {
        const ValueArray& a = *source.array;
        const uint32_t count = by_row ? a.columns : a.rows;
        for (uint32_t i = 0; i < count; ++i) values.push_back(a.cells[by_row ? i : i * a.columns]);
        return values;
    }
    const CellArea& area = source.area;
    values.resize(static_cast<size_t>(by_row ? area.columns() : area.rows()));
    CellArea line = area;
    if (by_row) line.last_row = line.first_row;
    else line.last_column = line.first_column;
    calc.each_cell(line, [&](int32_t row, int32_t column, const Value& v) {
        values[static_cast<size_t>(by_row ? column - area.first_column : row - area.first_row)] = v;
        return true;
    });
    return values;
}

// The position of the last value not above `value` in an ascending line, as
// the application's approximate lookups find it; -1 when every value is above
// it. The application searches by halving, so what it finds in a line that is
// not strictly ascending, holds other types or gaps, is its own: -2 then.
int64_t approximate_position(const std::vector<Value>& line, const Value& value) {
    size_t used = line.size();
    while (used > 0 && line[used - 1].kind == Value::Kind::Blank) --used;  // trailing blanks lie outside the data
    int64_t found = -1;
    for (size_t i = 0; i < used; ++i) {
        const Value& v = line[i];
        if (v.kind != value.kind) return -2;
        if (i > 0 && !(compare_values(line[i - 1], v) < 0)) return -2;
        if (compare_values(v, value) <= 0) found = static_cast<int64_t>(i);
    }
    return found;
}

enum class Match { Exact, Ascending, Unmodelled };

// The match the argument at `at` asks for: 0 or FALSE exact; missing, TRUE or
// a positive number the last value not above, in ascending data. A negative
// number asks MATCH for descending data, which is not modelled.
Match match_mode(Calculation& calc, std::span<const Value> args, size_t at, bool negative_descends) {
    if (args.size() <= at || args[at].kind == Value::Kind::Missing) return Match::Ascending;
    double mode = 0.0;
    Value error;
    if (!number_arg(calc, args[at], mode, error) || (mode < 0.0 && negative_descends)) {
        calc.unmodelled();
        return Match::Unmodelled;
    }
    return mode == 0.0 ? Match::Exact : Match::Ascending;
}

// The offset along a row (`by_row`) or column of cells of the value, or -1 when it is
// not there; -2 when not modelled.
int64_t find_in_line(Calculation& calc, const CellArea& line, bool by_row, const Value& value, Match match) {
    if (match == Match::Exact) return find_exact(calc, line, value, true);
    if (match == Match::Unmodelled || (value.kind == Value::Kind::Text && !ordered_alike(value.text))) return -2;
    const std::vector<Value> values = line_values(calc, Value::of_area(line), by_row);
    for (const Value& v : values)
        if (v.kind == Value::Kind::Text && !ordered_alike(v.text)) return -2;
    return approximate_position(values, value);
}

// The value looked up and the reference looked in, or false with the result
// in `value`: an error looked up, #N/A for no value or no reference.
bool lookup_operands(Calculation& calc, std::span<const Value> args, Value& value) {
    value = lookup_value(calc, args[0]);
    if (value.kind == Value::Kind::Error) return false;
    if (args[1].kind == Value::Kind::Reference) return true;
    calc.unmodelled();
    value = Value::of_error(ErrorValue::NA);
    return false;
}

Value table_lookup(Calculation& calc, std::span<const Value> args, bool vertical) {
    Value value;
    if (!lookup_operands(calc, args, value)) return value;
    const CellArea& table = args[1].area;
    double which = 0.0;
    Value error;
    if (!integer_arg(calc, args[2], which, error)) return error;
    CellArea line = table;
    if (vertical) line.last_column = line.first_column;
    else line.last_row = line.first_row;
    const int64_t at = find_in_line(calc, line, !vertical, value, match_mode(calc, args, 3, false));
    if (at == -2) calc.unmodelled();
    if (which < 1 || which > static_cast<double>(vertical ? table.columns() : table.rows())) {
        // A value not found there is #N/A before the column is refused, at least for an empty one.
        if (at < 0) calc.unmodelled();
        return Value::of_error(which < 1 ? ErrorValue::Value : ErrorValue::Ref);
    }
    if (at < 0) return Value::of_error(ErrorValue::NA);
    const int32_t step = static_cast<int32_t>(which) - 1;
    if (vertical) return found_cell(calc, table.sheet, table.first_row + static_cast<int32_t>(at), table.first_column + step);
    return found_cell(calc, table.sheet, table.first_row + step, table.first_column + static_cast<int32_t>(at));
}

}  // namespace

namespace {

// ROW and COLUMN: of the formula's own cell, or of the reference's first row or column.
Value position(Calculation& calc, std::span<const Value> args, int32_t own, int32_t CellArea::*first) {
    if (args.empty()) return Value::of(own + 1.0);
    if (args[0].kind != Value::Kind::Reference) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    return Value::of(args[0].area.*first + 1.0);
}

}  // namespace

Value row(Calculation& calc, std::span<const Value> args) {
    return position(calc, args, calc.own.row, &CellArea::first_row);
}

Value column(Calculation& calc, std::span<const Value> args) {
    return position(calc, args, calc.own.column, &CellArea::first_column);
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
    if (!lookup_operands(calc, args, value)) return value;
    const CellArea& line = args[1].area;
    if (line.rows() != 1 && line.columns() != 1) return Value::of_error(ErrorValue::NA);
    const int64_t at = find_in_line(calc, line, line.rows() == 1 && line.columns() > 1, value, match_mode(calc, args, 2, true));
    if (at == -2) calc.unmodelled();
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

// Exact matches (match mode 0, or 2 for patterns) searched first to last
// only; the other modes are left to the application.
Value xlookup(Calculation& calc, std::span<const Value> args) {
    bool patterns = false;
    for (size_t mode = 4; mode < args.size(); ++mode) {
        double m = 0.0;
        Value error;
        if (args[mode].kind == Value::Kind::Missing) continue;
        if (!number_arg(calc, args[mode], m, error) || (mode == 4 ? m != 0.0 && m != 2.0 : m != 1.0)) {
            calc.unmodelled();
            return Value::of_error(ErrorValue::NA);
        }
        patterns = patterns || (mode == 4 && m == 2.0);
    }
    const Value value = lookup_value(calc, args[0]);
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
    const int64_t at = find_exact(calc, line, value, patterns);
    if (at < 0) {
        if (args.size() > 3 && args[3].kind != Value::Kind::Missing) return calc.scalar(args[3]);
        return Value::of_error(ErrorValue::NA);
    }
    const int32_t offset = static_cast<int32_t>(at);
    return found_cell(calc, results.sheet, results.first_row + (vertical ? offset : 0), results.first_column + (vertical ? 0 : offset));
}

}  // namespace tova::calc::lookup

namespace tova::calc::lookup {
namespace {

using model::ErrorValue;

}  // namespace

Value lookup_(Calculation& calc, std::span<const Value> args) {
    const Value value = calc.scalar(args[0]);
    if (value.kind == Value::Kind::Error) return value;
    const Value& searched = args[1];
    if ((value.kind != Value::Kind::Number && value.kind != Value::Kind::Text) ||
        (searched.kind != Value::Kind::Reference && searched.kind != Value::Kind::Array) ||
        (value.kind == Value::Kind::Text && !ordered_alike(value.text))) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::NA);
    }
    const int64_t rows = searched.kind == Value::Kind::Array ? searched.array->rows : searched.area.rows();
    const int64_t columns = searched.kind == Value::Kind::Array ? searched.array->columns : searched.area.columns();
    // Without a result vector, a table wider than tall is searched along its first row and answers from its last.
    const bool by_row = columns > rows;
    const std::vector<Value> line = line_values(calc, searched, by_row);
    for (const Value& v : line)
        if (v.kind == Value::Kind::Text && !ordered_alike(v.text)) {
            calc.unmodelled();
            return Value::of_error(ErrorValue::NA);
        }
    const int64_t at = approximate_position(line, value);
    if (at == -2) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::NA);
    }
    if (at < 0) return Value::of_error(ErrorValue::NA);
    if (args.size() < 3) {
        if (searched.kind == Value::Kind::Array) {
            const ValueArray& a = *searched.array;
            return by_row ? a.cells[(a.rows - 1) * a.columns + static_cast<uint32_t>(at)]
                          : a.cells[static_cast<uint32_t>(at) * a.columns + a.columns - 1];
        }
        const CellArea& t = searched.area;
        const int32_t offset = static_cast<int32_t>(at);
        return by_row ? found_cell(calc, t.sheet, t.last_row, t.first_column + offset)
                      : found_cell(calc, t.sheet, t.first_row + offset, t.last_column);
    }
    const Value& results = args[2];
    const int64_t length = results.kind == Value::Kind::Array ? static_cast<int64_t>(results.array->cells.size())
                           : results.kind == Value::Kind::Reference ? results.area.rows() * results.area.columns() : 0;
    const bool one_line = results.kind == Value::Kind::Array ? results.array->rows == 1 || results.array->columns == 1
                          : results.kind == Value::Kind::Reference && (results.area.rows() == 1 || results.area.columns() == 1);
    if (!one_line || at >= length) {
        calc.unmodelled();  // a result vector the application extends or reshapes
        return Value::of_error(ErrorValue::NA);
    }
    if (results.kind == Value::Kind::Array) return results.array->cells[static_cast<size_t>(at)];
    const CellArea& r = results.area;
    const int32_t offset = static_cast<int32_t>(at);
    return r.rows() == 1 ? found_cell(calc, r.sheet, r.first_row, r.first_column + offset)
                         : found_cell(calc, r.sheet, r.first_row + offset, r.first_column);
}

}  // namespace tova::calc::lookup
