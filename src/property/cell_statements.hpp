// The cell statements of statement lists and TOVA_put_cell: a value for one
// cell, in the caller's character set, with its $names replaced.
#pragma once

#include <cstdint>
#include <string_view>

#include "book/work_area.hpp"
#include "tova_api.h"

namespace tova::property {

// A value for the cell named by `reference` on the current sheet, as
// TOVA_put_cell and cell statements store it (value in the book's character set).
int put_cell(XLS_BOOK& book, std::string_view reference, std::string_view value);

// The same for a cell already parsed, into the book's work area.
int put_cell_at(XLS_BOOK& book, WorkArea& area, int32_t row, int32_t column, std::string_view value);

// The local time as "YYYY/MM/DD hh:mm:ss".
std::string local_timestamp();

}  // namespace tova::property
