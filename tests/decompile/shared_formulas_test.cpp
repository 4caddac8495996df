// A shared formula's relative references move with the cell that shares it.
#include <gtest/gtest.h>

#include "decompile/shared_formulas.hpp"

namespace tova::decompile {
namespace {

TEST(SharedFormulas, RelativeReferencesMoveAbsoluteOnesStay) {
    struct Case {
        const char* formula;
        int32_t rows, columns;
        const char* moved;
    };
    // Moving by 2 rows and 1 column, A1 becomes B3 and B$2 changes only its column to C$2. $C3
    // changes only its row to $C5, and $D$4 stays. Text in quotes never moves, and moving A1 above
    // row 1 gives #REF!.
    const Case kCases[] = {
        {"A1+B$2*$C3+$D$4", 2, 1, "B3+C$2*$C5+$D$4"},
        {"SUM(A1:A10)", 1, 0, "SUM(A2:A11)"},
        {"Sheet2!B2+'My Sheet'!C3", 0, 2, "Sheet2!D2+'My Sheet'!E3"},
        {"SUM(A:A)+SUM(2:3)", 1, 1, "SUM(B:B)+SUM(3:4)"},
        {"\"A1\"&A1", 1, 0, "\"A1\"&A2"},
        {"A1", -1, 0, "#REF!"},
        {"\nA1+A2", 1, 0, "\nA2+A3"},
    };
    for (const Case& c : kCases) EXPECT_EQ(moved_formula(c.formula, c.rows, c.columns), c.moved) << c.formula;
}

}  // namespace
}  // namespace tova::decompile
