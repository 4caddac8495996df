// Opening a book: a new one, or one read from a workbook file, by mode.
#pragma once

#include "tova_api.h"

namespace tova::reader {

// Gives the record a fresh work area and fills it as the argument list says
// (BOOK, MODE, CHARSET, TEMPLATE, ...). A failed opening releases the book and
// leaves its message.
int open_book(XLS_BOOK& book, const char* list);

}  // namespace tova::reader
