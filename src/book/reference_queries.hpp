// The reference questions of the C interface: names of cells and ranges, the
// position a reference names, and how much of the current sheet is in use.
// Rows and columns are one-based here, except where noted.
#pragma once

#include "tova_api.h"

namespace tova {

// The name of a cell ("B3") or a range ("B3:D9") into `out` (11 or 23 bytes):
// 0, or -3 for a null buffer or a position outside the sheet.
int print_cell_name(int row, int column, char* out);
int print_range_name(int first_row, int first_column, int last_row, int last_column, char* out);

// The one-based position that a reference names on the current sheet
// ($ROWNUM/$CLMNUM substituted): 0; -3 bad arguments; -801 not a reference
// (TOVA-02300 / TOVA-02301 quoting it).
int cell_position(XLS_BOOK& book, const char* reference, int* row, int* column);
int range_position(XLS_BOOK& book, const char* reference, int* first_row, int* first_column, int* last_row,
                   int* last_column);

// Rows of the current sheet in use, and the columns in use in zero-based row
// `row` (the highest written column plus one); 0 without an open book.
int rows_in_use(XLS_BOOK& book);
int columns_in_use(XLS_BOOK& book, int row);

}  // namespace tova
