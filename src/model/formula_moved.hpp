// A formula filled down or across a sheet reads as the one it was filled
// from, but for its relative references, moved by the distance between the
// two cells. Recognising that, the formula can share the other's tree
// instead of being parsed again: a column of a hundred thousand such
// formulas then costs a comparison of texts each.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/formula_syntax.hpp"

namespace tova::model {

// Where a parsed formula lies in its tree: its text (it must outlive the
// comparisons made with it) and its slice of the tree's references, added
// in one piece by parse_formula.
struct ParsedFormula {
    std::string_view formula;
    uint32_t first_reference = 0, reference_end = 0;
};

// Which dimensions of a reference a move carries along: those written without "$".
struct ReferenceMove {
    bool columns = false, rows = false;
};

// Whether `formula` is written as `source` is, its relative references moved
// `rows` down and `columns` right (each still within the sheet), every other
// byte alike. Then `moves` holds, for each reference of the source in turn,
// which of its dimensions moved.
bool is_moved_formula(std::string_view formula, const ParsedFormula& source, const FormulaTree& tree, int32_t rows,
                      int32_t columns, std::vector<ReferenceMove>& moves);

}  // namespace tova::model
