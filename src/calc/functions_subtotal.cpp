// SUBTOTAL: one of eleven functions over references, leaving out the
// subtotals within them so that a grand total over groups and their
// subtotals counts each value once.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include "calc/function_support.hpp"
#include "calc/function_table.hpp"
#include "model/cell_store.hpp"

namespace tova::calc::statistics {
namespace {

using model::ErrorValue;

// By the function's number, 1 to 11 (and 101 to 111).
constexpr std::string_view kSubtotalFunctions[] = {"AVERAGE", "COUNT",  "COUNTA", "MAX", "MIN", "PRODUCT",
                                                   "STDEV",   "STDEVP", "SUM",    "VAR", "VARP"};

// Whether the formula's text calls the function ("SUBTOTAL("), as a name of its own, not the end of
// another (MYSUBTOTAL).
bool calls(std::string_view formula, std::string_view function) {
    auto folded = [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; };
    for (auto at = formula.begin(); (at = std::search(at, formula.end(), function.begin(), function.end(), folded)) != formula.end();
         ++at) {
        const char before = at == formula.begin() ? ' ' : *(at - 1);
        if (!std::isalnum(static_cast<unsigned char>(before)) && before != '_' && before != '.') return true;
    }
    return false;
}

// The values of the area's cells but those of subtotals, as one row; false
// where the application's answer depends on what the book does not say here:
// hidden rows (left out by 101 to 111, and by 1 to 11 where a filter hid
// them) and AGGREGATE, which subtotals leave out too.
bool values_but_subtotals(Calculation& calc, const CellArea& area, Value& out) {
    const model::Sheet& sheet = calc.book().sheets[static_cast<size_t>(area.sheet)];
    const int32_t last_row = std::min(area.last_row, sheet.rows_in_use() - 1);
    for (int32_t r = area.first_row; r <= last_row; ++r)
        if (sheet.rows[static_cast<size_t>(r)].hidden()) return false;
    auto row = std::make_shared<ValueArray>();
    bool known = true;
    calc.each_cell(area, [&](int32_t r, int32_t c, const Value& v) {
        const model::Cell* cell = model::find_cell(sheet, r, c);
        if (cell != nullptr && model::holds_formula(cell->kind)) {
            if (calls(cell->formula(), "AGGREGATE(")) known = false;
            if (calls(cell->formula(), "SUBTOTAL(")) return true;
        }
        row->cells.push_back(v);
        return true;
    });
    row->rows = 1;
    row->columns = static_cast<uint32_t>(row->cells.size());
    out.kind = Value::Kind::Array;
    out.array = std::move(row);
    return known;
}

}  // namespace

Value subtotal(Calculation& calc, std::span<const Value> args) {
    double which = 0.0;
    Value error;
    if (!integer_arg(calc, args[0], which, error)) return error;
    const int number = static_cast<int>(which > 100 ? which - 100 : which);
    if (number < 1 || number > 11 || (which > 11 && which < 101) || which > 111) return Value::of_error(ErrorValue::Value);
    std::vector<Value> values(args.size() - 1);
    for (size_t i = 1; i < args.size(); ++i)
        if (args[i].kind != Value::Kind::Reference || !values_but_subtotals(calc, args[i].area, values[i - 1])) {
            calc.unmodelled();
            return Value::of_error(ErrorValue::Value);
        }
    return find_function(kSubtotalFunctions[number - 1])->routine(calc, values);
}

}  // namespace tova::calc::statistics
