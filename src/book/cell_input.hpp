// Putting a value into a cell of an open book, with the book's options.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/workbook.hpp"
#include "tova_api.h"

namespace tova {

// Stores a UTF-8 value in `cell`, made in row `row` of `sheet` of the book's
// model, as model::put_value does, under the book's template-mode and
// automatic-width options, and makes the cell the book's current row and
// column. 0; kNothing (1403) for an empty value; -1 or -9 with their message.
int tob_put_cell(XLS_BOOK& book, model::Workbook& model, model::Sheet& sheet, model::Cell& cell, int32_t row,
                 std::string_view value);

}  // namespace tova
