// References made while computing: OFFSET moves and sizes one, INDIRECT reads
// one from a text. What they reach is read when the formula is computed, so a
// formula cell there not computed by then leaves the formula to the application.
#include "calc/function_support.hpp"
#include "calc/function_table.hpp"
#include "calc/formula_program.hpp"

namespace tova::calc::lookup {
namespace {

using model::ErrorValue;

constexpr int32_t kLastRow = 1048575, kLastColumn = 16383;

bool on_sheet(const CellArea& a) {
    return a.first_row >= 0 && a.first_column >= 0 && a.last_row <= kLastRow && a.last_column <= kLastColumn;
}

// An optional whole-number argument, `fallback` when left out.
bool count_or(Calculation& calc, std::span<const Value> args, size_t at, double fallback, double& out, Value& error) {
    out = fallback;
    return args.size() <= at || args[at].kind == Value::Kind::Missing || integer_arg(calc, args[at], out, error);
}

}  // namespace

// OFFSET(reference, rows, columns, [height], [width])
Value offset(Calculation& calc, std::span<const Value> args) {
    if (args[0].kind != Value::Kind::Reference) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    const CellArea& from = args[0].area;
    // Whether a reference holding the formula's own cell makes a cycle differs between applications.
    if (from.sheet == calc.own.sheet && from.first_row <= calc.own.row && calc.own.row <= from.last_row &&
        from.first_column <= calc.own.column && calc.own.column <= from.last_column)
        calc.unmodelled();
    double rows = 0.0, columns = 0.0, height = 0.0, width = 0.0;
    Value error;
    if (!count_or(calc, args, 1, 0, rows, error) || !count_or(calc, args, 2, 0, columns, error) ||
        !count_or(calc, args, 3, static_cast<double>(from.rows()), height, error) ||
        !count_or(calc, args, 4, static_cast<double>(from.columns()), width, error))
        return error;
    if (height == 0 || width == 0) return Value::of_error(ErrorValue::Ref);
    if (height < 0 || width < 0 || std::fabs(rows) > kLastRow || std::fabs(columns) > kLastColumn || height > kLastRow + 1 ||
        width > kLastColumn + 1) {
        calc.unmodelled();  // sizes reaching back, which editions treat differently
        return Value::of_error(ErrorValue::Ref);
    }
    CellArea to = from;
    to.first_row += static_cast<int32_t>(rows);
    to.first_column += static_cast<int32_t>(columns);
    to.last_row = to.first_row + static_cast<int32_t>(height) - 1;
    to.last_column = to.first_column + static_cast<int32_t>(width) - 1;
    return on_sheet(to) ? Value::of_area(to) : Value::of_error(ErrorValue::Ref);
}

// INDIRECT(text, [a1]): a reference or a defined name written as a formula writes it.
Value indirect(Calculation& calc, std::span<const Value> args) {
    std::string text;
    Value error;
    if (!text_arg(calc, args[0], text, error)) return error;
    bool a1 = true;
    if (args.size() > 1 && args[1].kind != Value::Kind::Missing && !boolean_arg(calc, args[1], a1, error)) return error;
    if (!a1) {
        calc.unmodelled();  // R1C1 references
        return Value::of_error(ErrorValue::Ref);
    }
    if (text.empty() || text.front() == ' ' || text.back() == ' ' || text.front() == '=') {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Ref);
    }
    model::FormulaTree tree;
    model::FormulaSyntaxError syntax;
    if (!model::parse_formula(text, tree, syntax)) return Value::of_error(ErrorValue::Ref);
    const model::FormulaNode& root = tree.nodes[tree.root()];
    using Kind = model::FormulaNode::Kind;
    if (root.kind == Kind::Number || root.kind == Kind::Text || root.kind == Kind::Boolean || root.kind == Kind::Error)
        return Value::of_error(ErrorValue::Ref);
    CellArea area;
    if (!area_of_node(calc.book(), calc.own, tree, root, area)) {
        // A name of no rectangle, a sheet the book does not hold (another book's), a 3-D
        // reference or any other formula is the application's to read; #REF! written is #REF!.
        if (root.kind != Kind::Reference || !tree.reference(root).is_broken) calc.unmodelled();
        return Value::of_error(ErrorValue::Ref);
    }
    return Value::of_area(area);
}

}  // namespace tova::calc::lookup
