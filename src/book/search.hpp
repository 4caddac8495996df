// Finding a cell by its value text and reading the cells next to it, step by
// step through a merged header. The caller keeps the XLS_SEARCH between calls.
#pragma once

#include "tova_api.h"

namespace tova {

// With search.remaining 0 (or below), a new search: the first cell whose value
// text equals `text` (compared in UTF-8, ASCII letters ignoring case when mode
// is 1) on the named sheet or on every sheet, within the range or the whole
// sheet; its position goes into the record, `count` cells from it into
// `values` as get_cells reads them, and remaining becomes the further columns
// (direction not 0) or rows (direction 0) of a merged range it opens. With
// remaining above 0, a next step one column right (direction not 0) or one row
// down from the record's position. 0; -801 not found; -3 a missing argument,
// no sheets, no sheet of that name (TOVA-02320), a range that does not parse
// (TOVA-02301); a step's -901/-902/-903 for a position outside the book. A
// failure leaves the record as it was.
int search(XLS_BOOK& book, XLS_SEARCH* search, const char* text, char** values);

}  // namespace tova
