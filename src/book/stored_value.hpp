// A stored cell's value as retrieval sees it. Reading it is the one place that
// knows how the cell store lays out a cell, so that a change of the store
// reaches retrieval here alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/display_text.hpp"
#include "model/workbook.hpp"

namespace tova {

struct StoredValue {
    model::CellKind kind = model::kEmpty;
    model::CellNumber number = int64_t{0};  // integers, booleans (1 or 0); numbers, dates and times (serial days) as doubles
    std::string_view text;                  // a literal text; an error value; a formula as written (without "=")
    std::string_view result;                // the stored result of a formula, empty when it has none
    int32_t string_index = 0;               // a shared string
    int display_code = 0;                   // of the cell's format, for numbers, dates and times
};

// The value of the cell at zero-based (row, column); kind kEmpty when the
// sheet holds no such cell in memory.
StoredValue stored_value(const model::Workbook& book, const model::Sheet& sheet, int32_t row, int32_t column);

// The value of a cell already at hand, for walks along a row's cells.
StoredValue stored_value(const model::Workbook& book, const model::Cell& cell);

// One past the last column of the row that holds a cell; 0 for a row beyond
// the sheet's rows or without cells.
int32_t columns_in_use(const model::Sheet& sheet, int32_t row);

}  // namespace tova
