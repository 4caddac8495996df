// Computing the formula cells of a book for one save: each formula read once,
// the order found once from what each one reads (ranges memoised, so a range
// read by many formulas is walked once), each formula computed once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calc/formula_context.hpp"
#include "calc/formula_program.hpp"
#include "tova_api.h"

namespace tova::calc {

class Evaluator {
public:
    Evaluator(XLS_BOOK& book, const Departures& departures);

    // Computes every formula cell of the book that holds no result: 0; -1
    // for a circular reference (TOVA-03200 naming a cell of the cycle).
    int run();

    struct Formula {
        CellId cell;
        Program program;
        bool compiled = false;
    };
    const std::vector<Formula>& formulas() const { return formulas_; }
    const FormulaResults& results() const { return results_; }
    bool used_volatile() const { return calc_.used_volatile; }

private:
    void collect();
    // False, naming the first on standard error with debug on, when the
    // formula calls a function the library does not compute.
    bool computes_every_call(const Program& program);
    bool calls_function(const Program& program, bool (*which)(std::string_view)) const;
    int order(std::vector<uint32_t>& sequence);
    const std::vector<uint32_t>& formulas_in(const CellArea& area);
    void compute(uint32_t formula);
    Value eval(const Program& program, uint32_t node) { return calc_.modelled(eval_node(program, node)); }
    Value eval_node(const Program& program, uint32_t node);
    Value area_or_unmodelled(const Program& program, uint32_t node);
    Value operate(const model::FormulaNode& node, const Value* operands);
    Value compare(model::FormulaOp op, const Value& a, const Value& b);
    void report_unsupported_function(std::string_view name);

    XLS_BOOK& book_;
    const model::Workbook& workbook_;
    std::vector<Formula> formulas_;
    Programs programs_;
    FormulaResults results_;
    Calculation calc_;
    std::vector<std::pair<CellArea, std::vector<uint32_t>>> area_members_;
    std::unordered_map<std::string, uint32_t> area_index_;
    // How an array computed in the node being evaluated (ROW of several rows) is read.
    struct ArrayContext {
        bool read_whole = false;     // the nearest function around, through operators and choices, reads arrays
        bool read_at_first = false;  // the direct parent reads one value, its first, in both applications
        uint32_t forcing = 0;        // functions around computing their arguments as arrays
    };
    ArrayContext arrays_;
};

}  // namespace tova::calc
