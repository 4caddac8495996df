// A formula cell's formula read and tied to the book: its tree, with every
// reference resolved to a rectangle of a sheet of the book.
#pragma once

#include <cstdint>
#include <vector>

#include "calc/formula_value.hpp"
#include "model/formula_syntax.hpp"
#include "model/workbook.hpp"

namespace tova::calc {

struct CellId {
    int32_t sheet = 0, row = 0, column = 0;
};

// The formulas of one save, compiled into one store: their nodes share one
// tree, and per node the rectangle a Reference or Name node stands for;
// `resolved` is 0 where the reference names no sheet of the book (a 3-D one,
// or #REF!) or the name no single rectangle the book holds.
struct Programs {
    model::FormulaTree tree;
    std::vector<CellArea> areas;
    std::vector<uint8_t> resolved;
    // The ranges each formula reads, formula after formula (not those only ROW,
    // COLUMN, ROWS or COLUMNS look at), for the order of evaluation.
    std::vector<CellArea> reads;
};

// One formula in the store: its root node and its slice of `reads`.
struct Program {
    uint32_t root = 0;
    uint32_t first_read = 0, read_count = 0;
};

// False when the formula does not parse (it came from a package as written);
// the store is then as it was.
bool compile_program(const model::Workbook& book, CellId own, std::string_view formula, Programs& store,
                     Program& program);

}  // namespace tova::calc
