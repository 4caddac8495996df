#include "calc/formula_eval.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "book/work_area.hpp"
#include "calc/function_support.hpp"
#include "calc/function_table.hpp"
#include "kernel/failure.hpp"
#include "model/cell_ref.hpp"
#include "platform/encoding.hpp"

namespace tova::calc {
namespace {

using model::ErrorValue;
using model::FormulaNode;
using model::FormulaOp;

int type_rank(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Number: return 0;
        case Value::Kind::Text: return 1;
        default: return 2;
    }
}

// Functions whose first argument picks which of the others is the result.
bool chooses_among_arguments(std::string_view function) {
    return function == "IF" || function == "IFS" || function == "IFERROR" || function == "IFNA" ||
           function == "CHOOSE" || function == "SWITCH";
}

// Whether an array computed among a function's arguments is read at its first element by the other
// application too: it is not where the function picks among its arguments, nor by POWER, computed element
// by element as ^ is, nor by EXACT, which reads it as an empty text.
bool reads_first_of_arrays(const FunctionEntry& function) {
    return function.arguments == Arguments::Values && !chooses_among_arguments(function.name) &&
           function.name != "POWER" && function.name != "EXACT";
}

// Whether one of several arguments holds an error: the other application reads arguments last to first,
// and may give a later argument's fault instead (MOD(#N/A,0)).
bool error_among_arguments(Calculation& calc, std::span<const Value> args) {
    if (args.size() < 2) return false;
    for (const Value& arg : args) {
        bool error = arg.kind == Value::Kind::Error;
        if (arg.kind == Value::Kind::Reference)
            calc.each_cell(arg.area, [&](int32_t, int32_t, const Value& v) {
                error = v.kind == Value::Kind::Error;
                return !error;
            });
        if (error) return true;
    }
    return false;
}

}  // namespace

Evaluator::Evaluator(XLS_BOOK& book, const Departures& departures)
    : book_(book), workbook_(work_area(book)->book), calc_(workbook_, results_, departures) {}

void Evaluator::collect() {
    RecentFormulas recent;
    for (int32_t s = 0; s < static_cast<int32_t>(workbook_.sheets.size()); ++s) {
        const model::Sheet& sheet = workbook_.sheets[static_cast<size_t>(s)];
        for (int32_t r = 0; r < sheet.rows_in_use(); ++r)
            for (const model::Cell& cell : sheet.rows[static_cast<size_t>(r)].cells) {
                if (cell.kind != model::kFormula) continue;
                Formula f;
                f.cell = CellId{s, r, cell.column};
                // A shared or array formula, or one whose cell a package typed, means more than its text says.
                if (cell.formula_tag_attributes().empty() && cell.formula_attributes().empty())
                    f.compiled = compile_program(workbook_, f.cell, cell.formula(), programs_, recent, f.program);
                // A formula calling a function the library does not compute is
                // left to the application whole, and what it reads orders
                // nothing: CELL("width",A:A) in column A reads no value, so it
                // makes no cycle the application would report.
                if (f.compiled && !computes_every_call(f.program)) {
                    f.compiled = false;
                    f.program.read_count = 0;
                }
                // What OFFSET and INDIRECT reach is known only while computing, so the
                // ranges such a formula names are no measure of what it reads: it reads
                // what is computed by then (leaving the rest to the application) and
                // orders nothing, making no cycle, as when it was left to the application whole.
                if (f.compiled && calls_function(f.program, makes_references)) f.program.read_count = 0;
                results_.cells.push_back(cell_key(f.cell));
                formulas_.push_back(std::move(f));
            }
    }
    results_.entries.assign(formulas_.size(), FormulaResults::Entry{});
}

bool Evaluator::calls_function(const Program& program, bool (*which)(std::string_view)) const {
    const model::FormulaTree& tree = programs_.tree;
    for (uint32_t i = program.first_node; i <= program.root; ++i)
        if (tree.nodes[i].kind == FormulaNode::Kind::Call && which(tree.text(tree.nodes[i]))) return true;
    return false;
}

bool Evaluator::computes_every_call(const Program& program) {
    const model::FormulaTree& tree = programs_.tree;
    for (uint32_t i = program.first_node; i <= program.root; ++i) {
        const FormulaNode& node = tree.nodes[i];
        if (node.kind != FormulaNode::Kind::Call || find_function(tree.text(node)) != nullptr) continue;
        report_unsupported_function(tree.text(node));
        return false;
    }
    return true;
}

const std::vector<uint32_t>& Evaluator::formulas_in(const CellArea& area) {
    std::string key(reinterpret_cast<const char*>(&area), sizeof area);
    auto found = area_index_.find(key);
    if (found != area_index_.end()) return area_members_[found->second].second;
    std::vector<uint32_t> members;
    const model::Sheet& sheet = workbook_.sheets[static_cast<size_t>(area.sheet)];
    const int32_t last_row = std::min(area.last_row, sheet.rows_in_use() - 1);
    for (int32_t r = area.first_row; r <= last_row; ++r) {
        const model::Row& row = sheet.rows[static_cast<size_t>(r)];
        auto it = std::lower_bound(row.cells.begin(), row.cells.end(), area.first_column,
                                   [](const model::Cell& c, int32_t column) { return c.column < column; });
        for (; it != row.cells.end() && it->column <= area.last_column; ++it) {
            if (it->kind != model::kFormula) continue;
            members.push_back(static_cast<uint32_t>(results_.find({area.sheet, r, it->column})));
        }
    }
    area_index_.emplace(std::move(key), static_cast<uint32_t>(area_members_.size()));
    area_members_.emplace_back(area, std::move(members));
    return area_members_.back().second;
}

// Depth first over what each formula reads, without the machine's stack: a
// formula comes after every formula it reads. Areas are nodes of their own,
// so a range read by many formulas is walked once. A cycle is a circular
// reference, but for one through a table a lookup searches: what the lookup
// reads is found only while computing (lagged lookups over their own table
// are common), so that edge is passed over, and a formula it then reads
// before it is computed is left to the application.
int Evaluator::order(std::vector<uint32_t>& sequence) {
    enum : uint8_t { kNew, kActive, kDone };
    const uint32_t formula_count = static_cast<uint32_t>(formulas_.size());
    std::vector<uint8_t> state(formula_count, kNew);
    std::vector<uint8_t> area_state;
    struct Frame {
        uint32_t node;  // a formula, or formula_count + an area's index
        size_t next = 0;
        bool searched = false;  // reached through a table a lookup searches
    };
    std::vector<Frame> stack;
    auto state_of = [&](uint32_t node) -> uint8_t& {
        if (node < formula_count) return state[node];
        const size_t a = node - formula_count;
        if (area_state.size() <= a) area_state.resize(a + 1, kNew);
        return area_state[a];
    };
    for (uint32_t start = 0; start < formula_count; ++start) {
        if (state[start] != kNew) continue;
        stack.push_back({start});
        state[start] = kActive;
        while (!stack.empty()) {
            Frame& top = stack.back();
            uint32_t next = UINT32_MAX;
            bool searched = false;
            if (top.node < formula_count) {
                const Formula& f = formulas_[top.node];
                while (top.next < f.program.read_count && next == UINT32_MAX) {
                    searched = programs_.searched[f.program.first_read + top.next] != 0;
                    const CellArea& area = programs_.reads[f.program.first_read + top.next++];
                    if (area.rows() == 1 && area.columns() == 1) {
                        const int64_t found = results_.find({area.sheet, area.first_row, area.first_column});
                        if (found >= 0) next = static_cast<uint32_t>(found);
                    } else {
                        formulas_in(area);
                        std::string key(reinterpret_cast<const char*>(&area), sizeof area);
                        next = formula_count + area_index_.at(key);
                    }
                }
            } else {
                const std::vector<uint32_t>& members = area_members_[top.node - formula_count].second;
                if (top.next < members.size()) next = members[top.next++];
            }
            if (next == UINT32_MAX) {
                state_of(top.node) = kDone;
                if (top.node < formula_count) sequence.push_back(top.node);
                stack.pop_back();
                continue;
            }
            uint8_t& s = state_of(next);
            if (s == kDone) continue;
            if (s == kActive) {
                auto cycle_start = stack.end();
                while (cycle_start != stack.begin() && (cycle_start - 1)->node != next) --cycle_start;
                if (searched || std::any_of(cycle_start, stack.end(), [](const Frame& f) { return f.searched; })) continue;
                const uint32_t at = next < formula_count ? next : top.node;
                const CellId cell = formulas_[at < formula_count ? at : stack.front().node].cell;
                std::string name;
                model::format_cell_name(cell.row, cell.column, name);
                return fail(book_, kFailed, Msg::CircularReference, {std::string_view(quoted(enc::kUtf8, name))});
            }
            s = kActive;
            stack.push_back({next, 0, searched});
        }
    }
    return 0;
}

int Evaluator::run() {
    collect();
    std::vector<uint32_t> sequence;
    sequence.reserve(formulas_.size());
    if (int rc = order(sequence)) return rc;
    for (uint32_t f : sequence) compute(f);
    return 0;
}

void Evaluator::compute(uint32_t index) {
    const Formula& f = formulas_[index];
    FormulaResults::Entry& entry = results_.entries[index];
    if (!f.compiled) return;
    calc_.start(f.cell);
    Value v = eval(f.program, f.program.root);
    Value result = calc_.scalar(v);
    if (result.kind == Value::Kind::Blank) result = Value::of(0.0);
    if (result.kind == Value::Kind::Number && !is_representable(result.number)) result = Value::of_error(ErrorValue::Num);
    if (calc_.is_unmodelled() || result.kind == Value::Kind::Reference || result.kind == Value::Kind::Array) return;
    entry.computed = true;
    entry.value = std::move(result);
}

void Evaluator::report_unsupported_function(std::string_view name) {
    if (book_.log.debug < 1) return;
    std::FILE* err = work_area(book_)->err;
    std::fputs(format_message(Msg::UnsupportedFunction, {std::string_view(quoted(enc::kUtf8, name))}).c_str(), err);
    std::fputs(message_text(Msg::SavingForRecalc).c_str(), err);
}

Value Evaluator::eval_node(const Program& program, uint32_t index) {
    const model::FormulaTree& tree = programs_.tree;
    const FormulaNode& node = tree.nodes[index];
    switch (node.kind) {
        case FormulaNode::Kind::Number: return Value::of(node.number);
        case FormulaNode::Kind::Text: return Value::of_text(std::string(tree.text(node)));
        case FormulaNode::Kind::Boolean: return Value::of_boolean(node.boolean);
        case FormulaNode::Kind::Error: return Value::of_error(node.error);
        case FormulaNode::Kind::Missing: {
            Value v;
            v.kind = Value::Kind::Missing;
            return v;
        }
        case FormulaNode::Kind::Reference:
        case FormulaNode::Kind::Name: return area_or_unmodelled(program, index);
        case FormulaNode::Kind::Array: {
            auto array = std::make_shared<ValueArray>();
            array->columns = node.array_columns;
            array->rows = node.child_count / std::max<uint32_t>(node.array_columns, 1);
            for (uint32_t child : tree.children_of(node)) array->cells.push_back(eval(program, child));
            Value v;
            v.kind = Value::Kind::Array;
            v.array = std::move(array);
            return v;
        }
        case FormulaNode::Kind::Call: {
            const std::string_view name = tree.text(node);
            const FunctionEntry* function = find_function(name);
            if (function == nullptr) break;
            std::vector<Value> args;
            args.reserve(node.child_count);
            const bool chooses = chooses_among_arguments(name);
            // Of a function choosing among its arguments, whether each left anything unmodelled.
            std::vector<uint8_t> unmodelled_in;
            const bool unmodelled_before = chooses && calc_.take_unmodelled();
            const ArrayContext around = arrays_;
            if (!chooses) arrays_.read_whole = function->arguments != Arguments::Values;
            arrays_.read_at_first = reads_first_of_arrays(*function);
            arrays_.forcing += function->arguments == Arguments::ForcedArrays;
            for (uint32_t child : tree.children_of(node)) {
                args.push_back(eval(program, child));
                if (chooses) unmodelled_in.push_back(calc_.take_unmodelled());
            }
            arrays_ = around;
            // The rows or columns of a range are an array. The nearest function around that reads one value
            // reads it at its first; whether a function reading arrays takes it whole depends on the
            // application's array context, which is not modelled.
            if (!args.empty() && args[0].kind == Value::Kind::Reference &&
                ((name == "ROW" && args[0].area.rows() > 1) || (name == "COLUMN" && args[0].area.columns() > 1)) &&
                (arrays_.read_whole || arrays_.forcing > 0 || (calc_.departures().arrays_elementwise && !arrays_.read_at_first)))
                calc_.unmodelled();
            if (calc_.departures().later_errors_first && error_among_arguments(calc_, args)) calc_.unmodelled();
            if (!chooses) return function->routine(calc_, args);
            calc_.start_choice(args.size());
            Value chosen = function->routine(calc_, args);
            for (size_t i = 0; i < args.size(); ++i)
                if (unmodelled_in[i] && calc_.used_argument(i)) calc_.unmodelled();
            if (unmodelled_before) calc_.unmodelled();
            return chosen;
        }
        case FormulaNode::Kind::Operator: {
            Value operands[2];
            const std::span<const uint32_t> children = tree.children_of(node);
            const ArrayContext around = arrays_;
            arrays_.read_at_first = false;
            for (size_t i = 0; i < children.size() && i < 2; ++i) operands[i] = eval(program, children[i]);
            arrays_ = around;
            return operate(node, operands);
        }
    }
    calc_.unmodelled();
    return Value::of_error(ErrorValue::Name);
}

Value Evaluator::area_or_unmodelled(const Program& program, uint32_t node) {
    if (const CellArea* area = program.area(programs_, node)) return Value::of_area(*area);
    calc_.unmodelled();
    return Value::of_error(ErrorValue::Name);
}

Value Evaluator::operate(const FormulaNode& node, const Value* operands) {
    switch (node.op) {
        case FormulaOp::Range:
        case FormulaOp::Intersect:
        case FormulaOp::Union:
            calc_.unmodelled();
            return Value::of_error(ErrorValue::Value);
        default: break;
    }
    const Value a = calc_.scalar(operands[0]);
    // Whether "+A1" is still a reference for the function around it differs
    // between applications; the two agree when the cell holds a number.
    if (node.op == FormulaOp::Identity && operands[0].kind == Value::Kind::Reference && a.kind != Value::Kind::Number)
        calc_.unmodelled();
    const bool unary = node.op == FormulaOp::Negate || node.op == FormulaOp::Identity || node.op == FormulaOp::Percent;
    if (node.op == FormulaOp::Identity) return a.kind == Value::Kind::Blank ? Value::of(0.0) : a;
    const Value b = unary ? Value{} : calc_.scalar(operands[1]);
    if (a.kind == Value::Kind::Error) return a;
    if (b.kind == Value::Kind::Error) {
        // "x"*#N/A: which fault comes out, the text's or the error, differs between applications
        // (both are #VALUE! in "x"*#VALUE!).
        double ignored = 0.0;
        Value no_number;
        if (node.op >= FormulaOp::Power && node.op <= FormulaOp::Subtract && b.error != ErrorValue::Value &&
            !calc_.number(a, ignored, no_number))
            calc_.unmodelled();
        return b;
    }
    switch (node.op) {
        case FormulaOp::Equal: case FormulaOp::NotEqual: case FormulaOp::Less:
        case FormulaOp::Greater: case FormulaOp::LessEqual: case FormulaOp::GreaterEqual:
            return compare(node.op, a, b);
        case FormulaOp::Concat: {
            std::string x, y;
            Value error;
            if (!calc_.text(a, x, error) || !calc_.text(b, y, error)) return error;
            return Value::of_text(x + y);
        }
        default: break;
    }
    double x = 0.0, y = 0.0;
    Value error;
    if (!calc_.number(a, x, error)) return error;
    if (!unary && !calc_.number(b, y, error)) return error;
    switch (node.op) {
        case FormulaOp::Negate: return Value::of(-x);
        case FormulaOp::Percent: return Value::of(x / 100.0);
        case FormulaOp::Add:
        case FormulaOp::Subtract: {
            Summation sum;
            sum.add(x);
            sum.add(node.op == FormulaOp::Add ? y : -y);
            double total = 0.0;
            if (!sum.settled(total)) {
                calc_.unmodelled();
                return Value::of(0.0);
            }
            return number_result(total);
        }
        case FormulaOp::Multiply: return number_result(x * y);
        case FormulaOp::Divide:
            if (y == 0.0) return Value::of_error(ErrorValue::Div0);
            return number_result(x / y);
        case FormulaOp::Power: return raised(calc_, x, y);
        default: break;
    }
    calc_.unmodelled();
    return Value::of_error(ErrorValue::Value);
}

Value Evaluator::compare(FormulaOp op, const Value& a, const Value& b) {
    int order = 0;
    Value x = a, y = b;
    // A blank takes the other side's type: 0, "" or FALSE.
    if (x.kind == Value::Kind::Blank) x = y.kind == Value::Kind::Text ? Value::of_text("") : y.kind == Value::Kind::Boolean ? Value::of_boolean(false) : Value::of(0.0);
    if (y.kind == Value::Kind::Blank) y = x.kind == Value::Kind::Text ? Value::of_text("") : x.kind == Value::Kind::Boolean ? Value::of_boolean(false) : Value::of(0.0);
    if (type_rank(x) != type_rank(y)) {
        order = type_rank(x) < type_rank(y) ? -1 : 1;
    } else if (x.kind == Value::Kind::Number) {
        order = x.number < y.number ? -1 : x.number > y.number ? 1 : 0;
        // Numbers this close are equal to one application and not to another.
        if (order != 0 && std::fabs(x.number - y.number) <= 1e-13 * std::fmax(std::fabs(x.number), std::fabs(y.number)))
            calc_.unmodelled();
    } else if (x.kind == Value::Kind::Text) {
        order = compare_texts(x.text, y.text);
        if (order != 0 && op != FormulaOp::Equal && op != FormulaOp::NotEqual &&
            (!ordered_alike(x.text) || !ordered_alike(y.text)))
            calc_.unmodelled();
    } else {
        order = x.boolean == y.boolean ? 0 : x.boolean ? 1 : -1;
    }
    switch (op) {
        case FormulaOp::Equal: return Value::of_boolean(order == 0);
        case FormulaOp::NotEqual: return Value::of_boolean(order != 0);
        case FormulaOp::Less: return Value::of_boolean(order < 0);
        case FormulaOp::Greater: return Value::of_boolean(order > 0);
        case FormulaOp::LessEqual: return Value::of_boolean(order <= 0);
        default: return Value::of_boolean(order >= 0);
    }
}

}  // namespace tova::calc
