// The statements of a sheet as a whole and of its rows and columns: view,
// protection, widths, heights, hidden lines, outlines, page setup, print
// titles, headers and footers.
#pragma once

#include <cstdint>

#include "decompile/statement_lines.hpp"
#include "model/workbook.hpp"

namespace tova::decompile {

void write_sheet_view(const model::Sheet& sheet, StatementLines& out);
void write_columns_and_rows(const model::Sheet& sheet, StatementLines& out);
void write_page_setup(const model::Sheet& sheet, StatementLines& out);

}  // namespace tova::decompile
