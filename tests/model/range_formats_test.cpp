/*
 * Tests FormatRuns, which keeps stretches of positions that share one BlankFormat, and
 * change_cells, which applies a CellChange callback to every cell of a rectangle on a Sheet. A
 * rectangle covering whole rows or columns may be stored as row or column formats instead of
 * cells. A cell created later must show those formats as if it had existed when they were applied.
 * change_cells refuses rectangles that would need too many cells, and stops at the first callback
 * that fails.
 */
#include "model/range_formats.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "kernel/codes.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"
#include "model/workbook.hpp"

namespace tova::model {
namespace {

BlankFormat styled(int32_t style) { return {style, false}; }

// The returned callback overwrites each stretch's format and returns 0, the success value that
// change expects.
auto set_to(BlankFormat format) {
    return [format](BlankFormat& f) {
        f = format;
        return 0;
    };
}

TEST(FormatRuns, NeighboursThatShareAFormatAreOneRun) {
    FormatRuns runs;
    // Adjacent stretches 10-19 and 20-29 with the same format merge into one run, 10-29.
    runs.change(10, 19, set_to(styled(1)));
    runs.change(20, 29, set_to(styled(1)));
    ASSERT_EQ(runs.runs().size(), 1u);
    EXPECT_EQ(runs.runs()[0].first, 10);
    EXPECT_EQ(runs.runs()[0].last, 29);

    // Restyling 15-16 splits the run into 10-14, 15-16 and 17-29.
    runs.change(15, 16, set_to(styled(2)));
    ASSERT_EQ(runs.runs().size(), 3u);
    EXPECT_EQ(runs.at(14), styled(1));
    EXPECT_EQ(runs.at(15), styled(2));
    EXPECT_EQ(runs.at(17), styled(1));
    EXPECT_TRUE(runs.at(9).empty());
    EXPECT_TRUE(runs.at(30).empty());

    // Setting the empty format over everything removes every run rather than storing empty ones.
    runs.change(0, 100, set_to({}));  // an empty format leaves no run
    EXPECT_TRUE(runs.empty());
}

TEST(FormatRuns, AChangeSeesEachStretchOnceAndStopsAtAFailure) {
    FormatRuns runs;
    runs.change(5, 9, set_to(styled(3)));
    std::vector<int32_t> seen;
    // Over 0-20 the callback sees 0-4 (empty), 5-9 (style 3) and 10-20 (empty), one call each,
    // hence {0, 3, 0}. Position 21 lies outside the change and stays empty.
    runs.change(0, 20, [&](BlankFormat& f) {
        seen.push_back(f.style);
        f.style += 10;
        return 0;
    });
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 3, 0}));
    EXPECT_EQ(runs.at(0), styled(10));
    EXPECT_EQ(runs.at(7), styled(13));
    EXPECT_EQ(runs.at(21), BlankFormat{});

    int calls = 0;
    // The second call fails with -9 and that value is returned. 0-4 keeps the change made by the
    // first call, 5-9 keeps 13, and 10-20 is never visited, so it keeps 10.
    EXPECT_EQ(runs.change(0, 20, [&](BlankFormat& f) { return ++calls == 2 ? -9 : (f.style = 1, 0); }), -9);
    EXPECT_EQ(runs.at(0), styled(1));   // changed before the failure
    EXPECT_EQ(runs.at(7), styled(13));  // where it failed, as it was
    EXPECT_EQ(runs.at(20), styled(10));
}

TEST(FormatRuns, TheCommonestFormatCountsTheEmptyOne) {
    FormatRuns runs;
    // Styling 0-2 leaves the empty format covering most of 0..kLastColumn, so empty stays the most
    // common. After the whole line is set to 5 and 0-2 back to 4, style 5 wins overall and style 4
    // wins within 0-2.
    EXPECT_EQ(runs.most_common(0, kLastColumn), BlankFormat{});
    runs.change(0, 2, set_to(styled(4)));
    EXPECT_EQ(runs.most_common(0, kLastColumn), BlankFormat{});
    runs.change(0, kLastColumn, set_to(styled(5)));
    runs.change(0, 2, set_to(styled(4)));
    EXPECT_EQ(runs.most_common(0, kLastColumn), styled(5));
    EXPECT_EQ(runs.most_common(0, 2), styled(4));
}

// A sheet where every cell of interest exists before the statements beside
// one where those cells are written after them: with formats over whole
// lines, both must end alike.
class WholeLines : public ::testing::Test {
protected:
    // The rows and columns probed include both sheet ends and the edges of the statements'
    // rectangles, such as rows 4 and 5 around "rows 5-6".
    static constexpr int32_t kRows[] = {0, 2, 4, 5, 1000, kLastRow};
    static constexpr int32_t kColumns[] = {0, 2, 3, 100, kLastColumn};

    void SetUp() override {
        initialise_styles(book_.styles);
        // Creates book_.sheets[1], which is read as before(); sheets[0] is used as later().
        ensure_sheet(book_, 1);
        for (int32_t row : kRows)
            for (int32_t column : kColumns) ensure_cell(before(), row, column);
    }

    Sheet& later() { return book_.sheets[0]; }
    Sheet& before() { return book_.sheets[1]; }

    struct Statement {
        const char* name;
        XLS_RECT rect;
        CellChange change;
    };

    // The callbacks capture book_.styles and log_ by reference. This stays valid when the test
    // reassigns book_, because the members keep their addresses.
    std::vector<Statement> statements() {
        StyleRegistry& styles = book_.styles;
        return {
            {"rows 1-5 at 12 points", {0, 0, 4, kLastColumn},
             [&](Cell& c) { return set_xf_font(styles, c, {.size = 12}, kFontSize, log_); }},
            {"columns A-C in yellow", {0, 0, kLastRow, 2},
             [&](Cell& c) { return set_xf_fill(styles, c, {.color = {12}}, kFillColor, log_); }},
            {"the sheet with a line", {0, 0, kLastRow, kLastColumn},
             [&](Cell& c) { return set_xf_border(styles, c, {.bottom = 1}, kBorderBottom, log_); }},
            {"columns C-D as text", {0, 2, kLastRow, 3},
             [](Cell& c) {
                 // Only empty cells become text, so the comparison of kinds shows whether cells
                 // made later were treated as empty.
                 if (c.kind == kEmpty) c.kind = kLiteralText;
                 return 0;
             }},
            {"rows 5-6 centred", {4, 0, 5, kLastColumn},
             [&](Cell& c) { return set_xf_alignment(styles, c, 22, log_); }},
            {"C3:D4 indented", {2, 2, 3, 3}, [&](Cell& c) { return set_xf_indent(styles, c, 2, log_); }},
            {"below a heading row, columns A-D in red", {1, 0, kLastRow, 3},
             [&](Cell& c) { return set_xf_fill(styles, c, {.color = {10}}, kFillColor, log_); }},
            {"rows 3-6 from column D on bold", {2, 3, 5, kLastColumn},
             [&](Cell& c) { return set_xf_font(styles, c, {.style = 1}, kFontStyle, log_); }},
        };
    }

    Workbook book_;
    XLS_LOG log_{};
};

TEST_F(WholeLines, CellsWrittenLaterEndAsIfTheyHadBeenThere) {
    // Rows, columns and the rectangles reaching the sheet's end in every order, then the others.
    const std::vector<Statement> all = statements();
    // Statements 0, 1, 6 and 7 reach the sheet's end. The array starts sorted, so next_permutation
    // runs through all 24 of their orders.
    std::array<size_t, 4> order{0, 1, 6, 7};
    do {
        // Each order starts from a fresh book and a fresh "before" sheet.
        book_ = Workbook{};
        SetUp();
        std::string sequence;
        for (size_t i : order) {
            const Statement& s = all[i];
            sequence += std::string(s.name) + "; ";
            ASSERT_EQ(change_cells(later(), s.rect, s.change), 0) << sequence;
            ASSERT_EQ(change_cells(before(), s.rect, s.change), 0) << sequence;
        }
        // The remaining statements run in a fixed order after each permutation.
        for (size_t i : {2, 3, 4, 5}) {
            ASSERT_EQ(change_cells(later(), all[i].rect, all[i].change), 0);
            ASSERT_EQ(change_cells(before(), all[i].rect, all[i].change), 0);
        }
        for (int32_t row : kRows)
            for (int32_t column : kColumns) {
                // On the "later" sheet, ensure_cell creates the cell only now, so its style can
                // come only from stored row or column formats.
                const Cell& made = *ensure_cell(later(), row, column);
                const Cell& there = *find_cell(before(), row, column);
                EXPECT_EQ(made.style, there.style) << sequence << row << "," << column;
                EXPECT_EQ(made.kind, there.kind) << sequence << row << "," << column;
            }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(WholeLines, FormatsOfRowsAndColumnsAreNoCells) {
    for (const Statement& s : statements()) {
        // Skips rectangles that reach the sheet's end without covering whole lines, such as "rows
        // 3-6 from column D on bold", since they may mix formats and cells.
        if (!spans_whole_lines(s.rect) && reaches_sheet_end(s.rect)) continue;
        Sheet sheet;
        ASSERT_EQ(change_cells(sheet, s.rect, s.change), 0) << s.name;
        const bool whole = spans_whole_lines(s.rect);
        // A whole-line rectangle creates no rows. Any other rectangle creates rows up to its last
        // row.
        EXPECT_EQ(sheet.rows_in_use(), whole ? 0 : s.rect.last_row + 1) << s.name;
        EXPECT_EQ(sheet.row_formats.empty() && sheet.column_formats.empty(), !whole) << s.name;
    }
}

int64_t cells_in(const Sheet& sheet) {
    int64_t count = 0;
    for (const Row& row : sheet.rows) count += static_cast<int64_t>(row.cells.size());
    return count;
}

// On an empty sheet, a rectangle reaching the last row or column becomes
// formats of its columns or rows and cells for the part of those lines it
// leaves out, or cells alone, whichever makes fewer.
TEST(ChangeCells, ARectangleReachingTheSheetsEndMakesTheFewestCells) {
    struct Case {
        const char* name;
        XLS_RECT rect;
        int64_t cells;
        bool column_formats, row_formats;
    };
    // Worked counts. A2:Z1048576 gives 26 column formats plus the 26 left-out cells A1:Z1. C2:XFD5
    // gives 4 row formats plus cells A2:B5, 4×2 = 8. C524288:XFD1048576 covers 524289 rows, so row
    // formats plus two left-out cells per row. A1048001:B1048576 is cheapest as 576×2 cells with
    // no formats.
    const Case cases[] = {
        {"A2:Z1048576", {1, 0, kLastRow, 25}, 26, true, false},
        {"C2:XFD5", {1, 2, 4, kLastColumn}, 8, false, true},
        {"B2:XFD1048576", {1, 1, kLastRow, kLastColumn}, kLastColumn, true, false},
        {"C524288:XFD1048576", {524287, 2, kLastRow, kLastColumn}, 2 * 524289, false, true},
        {"A1048001:B1048576", {1048000, 0, kLastRow, 1}, 2 * 576, false, false},
    };
    for (const Case& c : cases) {
        Sheet sheet;
        ASSERT_EQ(change_cells(sheet, c.rect, [](Cell& cell) { return cell.style = 7, 0; }), 0) << c.name;
        EXPECT_EQ(cells_in(sheet), c.cells) << c.name;
        EXPECT_EQ(!sheet.column_formats.empty(), c.column_formats) << c.name;
        EXPECT_EQ(!sheet.row_formats.empty(), c.row_formats) << c.name;
        // Inside the rectangle every cell shows the change, outside none.
        const int32_t inside_row = c.rect.first_row, inside_column = c.rect.last_column;
        // The cell at the rectangle's top right must carry the change.
        EXPECT_EQ(ensure_cell(sheet, inside_row, inside_column)->style, 7) << c.name;
        // The cell just above, and the cell just left in the last row, must not carry the change.
        if (c.rect.first_row > 0) EXPECT_EQ(ensure_cell(sheet, c.rect.first_row - 1, inside_column)->style, 0) << c.name;
        if (c.rect.first_column > 0) EXPECT_EQ(ensure_cell(sheet, kLastRow, c.rect.first_column - 1)->style, 0) << c.name;
    }
}

TEST(ChangeCells, ARectangleThatWouldMakeTooManyCellsChangesNothing) {
    Sheet sheet;
    int calls = 0;
    auto count = [&](Cell&) { return ++calls, 0; };
    // Both rectangles are refused, one reaching the sheet end and one not. `calls` staying 0 shows
    // the refusal happens before any cell is visited.
    EXPECT_EQ(change_cells(sheet, {524287, 8191, kLastRow, kLastColumn}, count), kTooManyCells);
    EXPECT_EQ(change_cells(sheet, {0, 0, 699999, 25}, count), kTooManyCells);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(sheet.rows_in_use(), 0);
    EXPECT_TRUE(sheet.row_formats.empty() && sheet.column_formats.empty());

    // Rows with formats of their own crossed by whole columns need a cell each.
    ASSERT_EQ(change_cells(sheet, {0, 0, 1999, kLastColumn}, [](Cell& cell) { return cell.style = 7, 0; }), 0);
    EXPECT_EQ(change_cells(sheet, {0, 0, kLastRow, 9999}, count), kTooManyCells);
}

TEST(ChangeCells, ARectangleMakesItsCellsAndStopsAtTheFirstFailure) {
    Sheet sheet;
    int calls = 0;
    // Cells are visited row by row, B2, C2, B3, so the third call fails at B3. B3 exists, and C3
    // is never made.
    EXPECT_EQ(change_cells(sheet, {1, 1, 2, 2}, [&](Cell&) { return ++calls == 3 ? -9 : 0; }), -9);
    EXPECT_EQ(calls, 3);
    EXPECT_NE(find_cell(sheet, 2, 1), nullptr);
    EXPECT_EQ(find_cell(sheet, 2, 2), nullptr);
    // A column range ending at kMaxCellRecords fails with -1.
    EXPECT_EQ(change_cells(sheet, {0, kMaxCellRecords - 1, 0, kMaxCellRecords}, [](Cell&) { return 0; }), -1);
    // Once row 3 is marked streamed, first_streamed_row finds it in a range that covers it.
    // Changing a cell in that row fails with -1.
    ensure_row(sheet, 3)->streamed = true;
    EXPECT_EQ(first_streamed_row(sheet, 0, kLastRow), 3);
    EXPECT_EQ(first_streamed_row(sheet, 4, kLastRow), -1);
    EXPECT_EQ(change_cells(sheet, {3, 0, 3, 0}, [](Cell&) { return 0; }), -1);
}

}  // namespace
}  // namespace tova::model
