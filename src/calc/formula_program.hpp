// A formula cell's formula read and tied to the book: its tree, with every
// reference resolved to a rectangle of a sheet of the book.
#pragma once

#include <cstdint>
#include <vector>

#include "calc/formula_value.hpp"
#include "model/formula_moved.hpp"
#include "model/formula_syntax.hpp"
#include "model/workbook.hpp"

namespace tova::calc {

struct CellId {
    int32_t sheet = 0, row = 0, column = 0;
};

// The formulas of one save, compiled into one store: their nodes share one
// tree (a formula filled from another shares that one's nodes), and per
// node of each formula the rectangle a Reference or Name node stands for;
// `resolved` is 0 where the reference names no sheet of the book (a 3-D one,
// or #REF!) or the name no single rectangle the book holds.
struct Programs {
    model::FormulaTree tree;
    std::vector<CellArea> areas;
    std::vector<uint8_t> resolved;
    // The ranges each formula reads, formula after formula (not those only ROW,
    // COLUMN, ROWS or COLUMNS look at), for the order of evaluation; and per
    // range whether it is a table a lookup searches, of which the formula
    // reads only what the search finds.
    std::vector<CellArea> reads;
    std::vector<uint8_t> searched;
};

// One formula in the store: its nodes in the tree (the last its root), its
// slice of `areas` and `resolved` (one per node), and of `reads`.
struct Program {
    uint32_t first_node = 0, root = 0;
    uint32_t first_area = 0;
    uint32_t first_read = 0, read_count = 0;

    // The rectangle the node stands for, or null.
    const CellArea* area(const Programs& store, uint32_t node) const {
        const size_t at = first_area + (node - first_node);
        return store.resolved[at] ? &store.areas[at] : nullptr;
    }
};

// The formulas parsed last on one sheet, whose trees a formula filled down
// or across from them shares: the last one of each column, and the last
// one. Their texts must hold while this does.
struct RecentFormulas {
    struct Entry {
        CellId cell;
        model::ParsedFormula parsed;
        Program program;
        bool set = false;
    };
    int32_t sheet = -1;
    std::vector<Entry> in_column;
    Entry last;
    std::vector<model::ReferenceMove> moves;
};

// The rectangle a Reference or Name node stands for: a reference on the sheet it names (the formula's own
// sheet where it names none), a name the book holds for one rectangle; false for any other node, a 3-D
// reference, #REF!, or a sheet or name the book does not hold.
bool area_of_node(const model::Workbook& book, CellId own, const model::FormulaTree& tree, const model::FormulaNode& node,
                  CellArea& area);

// False when the formula does not parse (it came from a package as written);
// the store is then as it was.
bool compile_program(const model::Workbook& book, CellId own, std::string_view formula, Programs& store,
                     RecentFormulas& recent, Program& program);

}  // namespace tova::calc
