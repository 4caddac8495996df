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

struct Program {
    model::FormulaTree tree;
    // Per node: a Reference or Name node's rectangle; `resolved` false where
    // the reference names no sheet of the book (a 3-D one, or #REF!) or the
    // name no single rectangle the book holds.
    std::vector<CellArea> areas;
    std::vector<bool> resolved;
    // References whose cells the formula reads (not those only ROW,
    // COLUMN, ROWS or COLUMNS look at), for the order of evaluation.
    std::vector<CellArea> reads;
};

// False when the formula does not parse (it came from a package as written).
bool compile_program(const model::Workbook& book, CellId own, std::string_view formula, Program& program);

}  // namespace tova::calc
