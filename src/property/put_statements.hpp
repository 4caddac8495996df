// Filling a book from the C interface: single values, statement lists and
// variables, in the book's character set.
#pragma once

#include "tova_api.h"

namespace tova::property {

// A value for the cell `reference` of the current sheet: 0, or -3 for null arguments.
int put_cell_call(XLS_BOOK& book, const char* reference, const char* value);

// Runs a list of KEY=VALUE statements and cell values, stopping at the first failure.
int put_values(XLS_BOOK& book, const char* list);

// Defines or redefines a book variable: 0, -3 for null arguments, -1 too long.
int put_variable(XLS_BOOK& book, const char* name, const char* value);

}  // namespace tova::property
