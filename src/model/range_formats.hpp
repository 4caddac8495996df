// Changing every cell of a rectangle, where a rectangle across whole rows or
// down whole columns changes the row or column formats instead of making a
// cell for each position: the cells that exist change, and a cell made later
// in those rows or columns starts from the changed format, exactly as if every
// cell of the rectangle had been there to change.
#pragma once

#include <cstdint>
#include <functional>

#include "model/sheet.hpp"
#include "tova_api.h"

namespace tova::model {

// The most cells the change of one rectangle may make; a change that would
// need more is refused, so that every statement ends in bounded memory.
constexpr int64_t kMaxCellsMade = int64_t{1} << 24;

// A rectangle (corners in order) that reaches across every column, or down every row.
bool spans_whole_rows(const XLS_RECT& rect);
bool spans_whole_columns(const XLS_RECT& rect);
inline bool spans_whole_lines(const XLS_RECT& rect) { return spans_whole_rows(rect) || spans_whole_columns(rect); }

// A rectangle that reaches the last row or the last column: it can be stored
// as formats of its columns or rows.
bool reaches_sheet_end(const XLS_RECT& rect);

// The positions of the rectangle (corners in order).
int64_t cell_count(const XLS_RECT& rect);

// The first row of rows r1..r2 whose cells were streamed out, or -1.
int32_t first_streamed_row(const Sheet& sheet, int32_t r1, int32_t r2);

// A change of one cell: 0, or a failure that ends the rectangle's change.
using CellChange = std::function<int(Cell&)>;

// Calls `change` for every cell of the rectangle (corners in order), storing
// the change in whichever way makes the fewest cells. A rectangle that reaches
// the last row or column may change the formats of its columns or rows,
// through a blank cell standing for them, after making cells for the part of
// those lines it does not cover, which keep what they showed; it changes the
// cells that exist (and makes those where a row's format and a column's
// format meet, so that each keeps what it would have had). Any other
// rectangle makes its missing cells. 0; the first failure of `change`, with
// what changed before it kept; -1 when a cell cannot be made (out of bounds,
// or its row was streamed out); kTooManyCells, changing nothing, when every
// way would make more than kMaxCellsMade cells.
int change_cells(Sheet& sheet, const XLS_RECT& rect, const CellChange& change);

}  // namespace tova::model
