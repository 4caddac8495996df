// Formulas filled down or across: one recognised as another moved shares its
// tree only where parsing it would give the same references, moved.
#include <gtest/gtest.h>

#include <vector>

#include "model/formula_moved.hpp"
#include "model/formula_syntax.hpp"

namespace tova::model {
namespace {

// A source formula, a candidate formula, the row and column shift between them, and whether the
// candidate should be recognised as the source moved by that shift.
struct MoveCase {
    const char* source;
    const char* formula;
    int32_t rows, columns;
    bool moved;
};

// Anchored parts ($) do not move. A whole-column reference ignores the row shift, and a whole-row
// reference ignores the column shift. Quoted sheet names, string literals and names such as Total
// are left untouched.
constexpr MoveCase kCases[] = {
    {"A1+1", "A2+1", 1, 0, true},
    {"A9*2", "A10*2", 1, 0, true},
    {"A10*2", "A9*2", -1, 0, true},
    {"$A$1+A1", "$A$1+B2", 1, 1, true},
    {"SUM(A1:B2)/2", "SUM(B1:C2)/2", 0, 1, true},
    {"A$1+$A1", "B$1+$A2", 1, 1, true},
    {"SUM(A:A)", "SUM(C:C)", 5, 2, true},
    {"SUM(1:2)", "SUM(4:5)", 3, 7, true},
    {"Sheet2!A1", "Sheet2!A2", 1, 0, true},
    {"'My ''!'' Sheet'!A1*2", "'My ''!'' Sheet'!B1*2", 0, 1, true},
    {"Sheet1:Sheet3!A1", "Sheet1:Sheet3!A2", 1, 0, true},
    {"Sheet1!#REF!+A1", "Sheet1!#REF!+A2", 1, 0, true},
    {"Total*A1", "Total*A2", 1, 0, true},
    {"Z1&\"A1\"", "Z2&\"A1\"", 1, 0, true},
    {"Z26+AA1", "AA26+AB1", 0, 1, true},
    // Not the same formula moved: parsed again.
    {"A1+1", "A2+2", 1, 0, false},
    {"A1+1", "A3+1", 1, 0, false},
    {"A1+1", "A2+1 ", 1, 0, false},
    {"A1+1", "A2", 1, 0, false},
    {"A1", "#REF!", -1, 0, false},
    {"XFD1", "XFE1", 0, 1, false},
    {"A1048576", "A1048577", 1, 0, false},
    {"a1+1", "a2+1", 1, 0, false},
    // One corner anchored, the other not: the corners could swap, so it is parsed again.
    {"SUM($A1:A$1)", "SUM($A2:B$1)", 1, 1, false},
};

TEST(FormulaMoved, AMovedFormulaHasTheReferencesItsParseWouldGive) {
    for (const MoveCase& c : kCases) {
        FormulaTree tree;
        FormulaSyntaxError error;
        ASSERT_TRUE(parse_formula(c.source, tree, error)) << c.source;
        // The source spans every reference of its tree, from index 0 to the reference count.
        const ParsedFormula source{c.source, 0, static_cast<uint32_t>(tree.references.size())};
        std::vector<ReferenceMove> moves;
        // On success, moves gets one entry per reference, saying whether that reference's rows and
        // columns moved.
        ASSERT_EQ(is_moved_formula(c.formula, source, tree, c.rows, c.columns, moves), c.moved) << c.formula;
        if (!c.moved) continue;

        // Parsing the candidate must give the same node count, with every reference equal to the
        // source's reference shifted only along the axes its move entry flags. Sheet range and
        // broken state must not change.
        FormulaTree parsed;
        ASSERT_TRUE(parse_formula(c.formula, parsed, error)) << c.formula;
        ASSERT_EQ(parsed.nodes.size(), tree.nodes.size()) << c.formula;
        ASSERT_EQ(parsed.references.size(), moves.size()) << c.formula;
        for (size_t k = 0; k < moves.size(); ++k) {
            const ReferenceSyntax& from = tree.references[k];
            const ReferenceSyntax& to = parsed.references[k];
            const int32_t rows = moves[k].rows ? c.rows : 0, columns = moves[k].columns ? c.columns : 0;
            EXPECT_EQ(to.first_sheet, from.first_sheet) << c.formula;
            EXPECT_EQ(to.last_sheet, from.last_sheet) << c.formula;
            EXPECT_EQ(to.is_broken, from.is_broken) << c.formula;
            EXPECT_EQ(to.first_row, from.first_row + rows) << c.formula;
            EXPECT_EQ(to.last_row, from.last_row + rows) << c.formula;
            EXPECT_EQ(to.first_column, from.first_column + columns) << c.formula;
            EXPECT_EQ(to.last_column, from.last_column + columns) << c.formula;
        }
    }
}

}  // namespace
}  // namespace tova::model
