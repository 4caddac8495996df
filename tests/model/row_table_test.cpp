/*
 * Checks a row table in which a streamed row whose height is 0xFFFF and which holds no cells gives
 * up its record when released, so size() counts every row while capacity() counts only the records
 * kept. A released row reads as streamed through the const accessors. record() brings it back at
 * its own position, and writes through the non-const [] go to a scratch row without bringing it
 * back. Insert, resize and clear are checked for how they move, split and cut the gaps that
 * released rows leave.
 */
#include "model/row_table.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tova::model {
namespace {

// A table of `count` rows whose row r has height r + 1, the rows listed streamed.
RowTable table_of(size_t count, const std::vector<size_t>& streamed) {
    RowTable rows;
    rows.resize(count);
    for (size_t r = 0; r < count; ++r) rows.record(r).height = static_cast<uint16_t>(r + 1);
    for (size_t r : streamed) {
        rows.record(r).streamed = true;
        // The height is set to 0xFFFF before release because a streamed row with a height of its
        // own, or with cells, keeps its record, as a later test shows.
        rows.record(r).height = 0xFFFF;
        rows.release(r);
    }
    return rows;
}

// Each row as the writer sees it: its height, or 0 for a released streamed row.
std::vector<int> heights(const RowTable& rows) {
    std::vector<int> seen;
    // Reads through the const iteration so that no released row is brought back; a released row
    // has no height and shows as 0, and a kept row shows its height.
    for (const Row& row : rows) seen.push_back(row.streamed && !row.has_height() ? 0 : row.height);
    return seen;
}

TEST(RowTable, StreamedRowsGiveTheirRecordsUpAndReadAsStreamed) {
    RowTable rows = table_of(8, {2, 3, 4, 6});
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(heights(rows), (std::vector<int>{1, 2, 0, 0, 0, 6, 0, 8}));
    // Four of the eight rows are released, so the records kept never outnumber the rows.
    EXPECT_LE(rows.capacity(), 8u);
    // std::as_const picks the const operator[], which reads a released row as streamed with no
    // cells; the non-const one would hand back a scratch row.
    EXPECT_TRUE(std::as_const(rows)[3].streamed);
    EXPECT_TRUE(std::as_const(rows)[3].cells.empty());
}

TEST(RowTable, AChangedReleasedRowComesBackWhereItWas) {
    RowTable rows = table_of(8, {2, 3, 4, 5});
    // record() on a row in the middle of the released run 2..5 gives it a fresh record at index 3,
    // and rows 2, 4 and 5 stay released.
    rows.record(3).height = 300;
    EXPECT_EQ(heights(rows), (std::vector<int>{1, 2, 0, 300, 0, 0, 7, 8}));
    rows.record(7).height = 800;  // rows after the gaps keep their records
    rows.record(2).height = 200;
    rows.record(5).height = 500;
    EXPECT_EQ(heights(rows), (std::vector<int>{1, 2, 200, 300, 0, 500, 7, 800}));
}

TEST(RowTable, AScratchRowTakesWritesToAReleasedRowWithoutBringingItBack) {
    RowTable rows = table_of(4, {1, 2});
    rows[1].height = 999;
    EXPECT_EQ(heights(rows), (std::vector<int>{1, 0, 0, 4}));
}

TEST(RowTable, RowsWithALayoutOfTheirOwnOrCellsKeepTheirRecords) {
    RowTable rows = table_of(4, {});
    rows.record(1).streamed = true;  // height 2 of its own
    rows.release(1);
    rows.record(2).streamed = true;
    rows.record(2).height = 0xFFFF;
    rows.record(2).cells.emplace_back();
    rows.release(2);
    rows.record(3).height = 0xFFFF;  // not streamed
    rows.release(3);
    EXPECT_EQ(heights(rows), (std::vector<int>{1, 2, 0, 0xFFFF}));
    EXPECT_EQ(std::as_const(rows)[2].cells.size(), 1u) << "kept with its cells";
}

TEST(RowTable, InsertingMovesTheRowsBelowAndSplitsAGapItFallsIn) {
    struct Case {
        size_t at;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {6, {1, 2, 0, 0, 0, 6, 99, 7, 8}},
        {0, {99, 1, 2, 0, 0, 0, 6, 7, 8}},
        {3, {1, 2, 0, 99, 0, 0, 6, 7, 8}},
        {8, {1, 2, 0, 0, 0, 6, 7, 8, 99}},
    };
    for (const Case& c : cases) {
        // Rows 2..4 are released. Inserting at 3 lands inside that gap and splits it into 2 and
        // 4..5, inserting at 6 pushes rows 6 and 7 down by one, and inserting at 8 appends after
        // the last row.
        RowTable rows = table_of(8, {2, 3, 4});
        Row inserted;
        inserted.height = 99;
        rows.insert(c.at, std::move(inserted));
        EXPECT_EQ(heights(rows), c.expected) << "insert at " << c.at;
    }
}

TEST(RowTable, ShrinkingCutsGapsAndGrowingAddsFreshRows) {
    RowTable rows = table_of(10, {2, 3, 6, 7, 8});
    // Cutting to 8 drops rows 8 and 9, one of them released, and leaves the gap 6..7 whole.
    rows.resize(8);
    EXPECT_EQ(heights(rows), (std::vector<int>{1, 2, 0, 0, 5, 6, 0, 0}));
    rows.resize(4);
    // Rows 4 and 5 come back fresh and not streamed, with height 0xFFFF, so heights() shows that
    // raw value rather than 0.
    rows.resize(6);
    EXPECT_EQ(heights(rows), (std::vector<int>{1, 2, 0, 0, 0xFFFF, 0xFFFF}));
    rows.clear();
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(rows.begin(), rows.end());
}

TEST(RowTable, AMillionStreamedRowsKeepOnlyTheRowsNotStreamed) {
    RowTable rows;
    rows.resize(1);
    for (size_t r = 1; r <= 1000000; ++r) {
        rows.resize(r + 1);
        rows.record(r).streamed = true;
        rows.release(r);
    }
    EXPECT_EQ(rows.size(), 1000001u);
    // Each row is released right after it is added, so it joins one growing gap, and a million
    // released rows need only a handful of records.
    EXPECT_LE(rows.capacity(), 4u);
    EXPECT_FALSE(std::as_const(rows)[0].streamed);
    EXPECT_TRUE(std::as_const(rows)[500000].streamed);
}

}  // namespace
}  // namespace tova::model
