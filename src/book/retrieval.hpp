// Reading cells back out of an open book, as text: one cell of the current
// sheet with its type, one cell formatted by the caller's display codes, and
// a run of cells along a row or down a column of any sheet. Texts come in the
// book's character set; every write into a caller's buffer stays within it
// and ends on a character boundary.
#pragma once

#include "tova_api.h"

namespace tova {

// The cell of the current sheet named by `reference` (A1 notation): its value
// text into `value` (`value_size` bytes) and its type name into `type` when
// that is given with a size of 1 or more (the name only when it is shorter
// than the size minus 1). 0; -3 no buffer, or the reference does not parse
// (TOVA-02300); -901 no such current sheet; -902 the row is beyond the
// sheet's rows in use; -903 the column beyond the row's; -909 the text does
// not fit (TOVA-03009, the buffer holds the part that fits), or a formula's
// type name does not fit. The buffers are emptied first.
int get_cell(XLS_BOOK& book, const char* reference, char* value, int value_size, char* type, int type_size);

// The same cell and checks, its text written by the caller's date and number
// display codes and decimals.
int get_format_cell(XLS_BOOK& book, const char* reference, char* value, int value_size, int date_code,
                    int number_code, int decimals);

// A run of `count` cells of the sheet `sheet` from zero-based (row, column),
// down the column when `direction` is not 0 and along the row when it is.
struct CellRun {
    int direction = 0;
    int sheet = 0;
    int row = 0;
    int column = 0;
    int count = 0;
};

// Buffer i (98,302 bytes) receives the value text of the run's i-th cell; once
// the run leaves the rows in use or the row's columns in use, it and the rest
// receive empty texts. 0; -3 a missing buffer; -901 no such sheet; -902 a
// negative row; -903 a negative column.
int get_cells(XLS_BOOK& book, const CellRun& run, char** values);

}  // namespace tova
