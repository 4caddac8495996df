// Cells that share a key are covered by few rectangles, none over a gap or another key.
#include <gtest/gtest.h>

#include "decompile/rectangle_cover.hpp"

namespace tova::decompile {
namespace {

// Field-by-field equality for XLS_RECT, so the tests below can compare areas inside EXPECT_TRUE.
bool operator==(const XLS_RECT& a, const XLS_RECT& b) {
    return a.first_row == b.first_row && a.first_column == b.first_column && a.last_row == b.last_row &&
           a.last_column == b.last_column;
}

// A heading row with key 1 over columns 0 to 9 sits above 10000 rows with key 2. The cover must
// give exactly two rectangles, the heading's first.
TEST(RectangleCover, ATableOfRowsAlikeIsOneRectangleAndItsHeadingAnother) {
    KeyGrid grid;
    for (int32_t column = 0; column < 10; ++column) grid.add(0, column, 1);
    for (int32_t row = 1; row <= 10000; ++row)
        for (int32_t column = 0; column < 10; ++column) grid.add(row, column, 2);
    const std::vector<KeyedRectangle> rectangles = cover(grid);
    ASSERT_EQ(rectangles.size(), 2u);
    EXPECT_TRUE(rectangles[0].area == (XLS_RECT{0, 0, 0, 9}));
    EXPECT_TRUE(rectangles[1].area == (XLS_RECT{1, 0, 10000, 9}));
}

TEST(RectangleCover, GapsAndOtherKeysEndARectangle) {
    // Row 0: keys 1 1 _ 1; row 1: 1 1 2 1; row 2: 1 1 1 1.
    KeyGrid grid;
    for (int32_t column : {0, 1, 3}) grid.add(0, column, 1);
    for (int32_t column = 0; column < 4; ++column) grid.add(1, column, column == 2 ? 2 : 1);
    for (int32_t column = 0; column < 4; ++column) grid.add(2, column, 1);
    const std::vector<KeyedRectangle> rectangles = cover(grid);
    // The grid holds 3 + 4 + 4 = 11 cells; either an overlap or a covered gap would push the
    // summed areas past 11.
    int64_t cells = 0;
    for (const KeyedRectangle& r : rectangles)
        cells += int64_t{r.area.last_row - r.area.first_row + 1} * (r.area.last_column - r.area.first_column + 1);
    EXPECT_EQ(cells, 11);  // every cell once, no gap covered
    EXPECT_TRUE(rectangles[0].area == (XLS_RECT{0, 0, 2, 1}));
    // One such cover is columns 0 and 1 over rows 0 to 2 (6 cells), the key 2 cell alone (1),
    // column 3 over rows 0 to 2 (3), and row 2, column 2 (1): 6 + 1 + 3 + 1 = 11 cells in four
    // rectangles.
    EXPECT_EQ(rectangles.size(), 4u);
}

}  // namespace
}  // namespace tova::decompile
