// Putting a value text into a cell: what the cell statements and the data
// loads both do with a value once they have found its cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/workbook.hpp"
#include "tova_api.h"

namespace tova::model {

struct InputOptions {
    bool template_mode = false;  // values keep the template's formats; text-formatted cells keep an apostrophe
    bool auto_width = false;     // columns widen to the values put into them
};

// Classifies a UTF-8 value and stores it in `cell`, a cell of `sheet` that its
// caller has made (ensure_cell): numbers and formulas without a format are
// aligned bottom right, dates and times take the book's built-in formats,
// texts go to the shared strings (a "\n" in them breaks the line and wraps the
// cell). 0; kNothing (1403) for an empty value, which leaves the cell as it
// was; -3 with its message for a formula the application could not read (the
// cell keeps what it held); -1 or -9 with its message when a shared string
// cannot be written or a format table is full.
int put_value(Workbook& book, Sheet& sheet, Cell& cell, std::string_view value, const InputOptions& options,
              XLS_LOG& log);

}  // namespace tova::model
