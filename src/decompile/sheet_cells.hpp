// The statements of a sheet's cells: their formats, covered by rectangles of
// cells that look alike, then their values, a line a row.
#pragma once

#include <cstdint>

#include "decompile/statement_lines.hpp"
#include "model/workbook.hpp"

namespace tova::decompile {

// Formats of whole columns and rows, then of cells, then values and the
// statements that give texts the types they stand for (booleans, errors).
void write_sheet_cells(const model::Workbook& book, int32_t sheet, StatementLines& out);

}  // namespace tova::decompile
