// Selecting, adding and naming the sheets of an open book.
#pragma once

#include <cstdint>

#include "tova_api.h"

namespace tova {

// Selects or adds a sheet as the list says (SHEET_NAME, MODE, TEMPLATE) and
// makes it the current sheet.
int open_sheet(XLS_BOOK& book, const char* list);

// Makes the sheet of that zero-based index current: 0, or -801 when there is none.
int select_sheet(XLS_BOOK& book, int index);

// The number of sheets; 0 without a work area.
int32_t sheet_count(const XLS_BOOK& book);

// Copies the UTF-8 name of sheet `index`, converted to the book's character
// set, into `out` (at least kSheetNameMax + 1 bytes): 0, -3 for a null
// buffer, -801 for no such sheet.
int sheet_name(XLS_BOOK& book, int index, char* out);

}  // namespace tova
