// Putting a value into a cell of an open book, with the book's options.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/workbook.hpp"
#include "tova_api.h"

namespace tova {

// Stores a UTF-8 value in the cell of sheet `sheet` as model::put_value does,
// under the book's template-mode and automatic-width options, and makes the
// cell the book's current row and column. 0; kNothing (1403) for an empty
// value; -1 when the cell cannot be made; -1 or -9 with their message.
int tob_put_cell(XLS_BOOK& book, int32_t sheet, int32_t row, int32_t column, std::string_view value);
// The same into the book's model, for a caller that has looked it up already.
int tob_put_cell(XLS_BOOK& book, model::Workbook& model, int32_t sheet, int32_t row, int32_t column,
                 std::string_view value);

}  // namespace tova
