// Operations of the cell store: making room for sheets, rows and cells,
// storing typed values, the shared string table, variables and row streaming.
// Running out of memory throws std::bad_alloc, which the export frame turns
// into -2 with its message.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/serial_date.hpp"
#include "model/workbook.hpp"
#include "tova_api.h"

namespace tova::model {

// The sheet of that index, created (with its defaults) when missing.
Sheet& ensure_sheet(Workbook& book, int32_t index);

// The row, created when missing; null when the row is beyond the sheet's limit.
Row* ensure_row(Sheet& sheet, int32_t row);

// The cell, created when missing in the format its row or column gives a new
// cell; null beyond the limits or when the row has been streamed out (its
// cells can no longer change).
Cell* ensure_cell(Sheet& sheet, int32_t row, int32_t column);

// The format a cell made at the position starts from: its row's, else its column's.
BlankFormat line_format(const Sheet& sheet, int32_t row, int32_t column);

// Gives rows first..last (zero-based, within the sheet) the height in
// hundredths of a point; 0 hides them, keeping the height they show when shown
// again. Rows down to the last row take a height as the sheet's default
// height when that needs fewer row records than a record for each row: the
// rows above keep theirs through records of their own.
void set_row_heights(Sheet& sheet, int32_t first, int32_t last, uint16_t hundredths);

// The cell if it exists (and its row is still in memory), else null.
const Cell* find_cell(const Sheet& sheet, int32_t row, int32_t column);
Cell* find_cell(Sheet& sheet, int32_t row, int32_t column);

// The cells the row has from column `first` to `last`, in column order; none
// when the row was streamed out.
std::span<Cell> cells_between(Sheet& sheet, int32_t row, int32_t first, int32_t last);

// Grows the sheet's per-column arrays to cover the column.
void ensure_columns(Sheet& sheet, int32_t column);

// One past the column of the row's last cell that holds a value; 0 when none does.
int32_t value_columns(const Row& row);

// A typed value on its way into a cell; each kind reads the fields it needs.
struct Value {
    uint8_t kind = kEmpty;
    std::string_view text;    // literal text (kind 0), formula (50, 51), error value (61)
    std::string_view result;  // stored result (51)
    std::string_view attributes;      // formulas: extra attributes of the cell element (t="str", ...)
    std::string_view tag_attributes;  // formulas: attributes of the formula element (t="shared" si="0", ...)
    int64_t integer = 0;      // kind 11; kind 60: 1 for TRUE, 0 for FALSE
    double real = 0.0;        // kinds 12, 13 (13 already divided by 100)
    DateTime date;            // kinds 20, 21, 23, 24 (a year below 1900: no date part)
    int32_t string_index = 0; // kind 41
};

constexpr int kNoSuchDate = -4;

// Stores the value into the cell: 0; -1 unknown kind; -4 the date or time does not exist.
int store_value(Cell& cell, const Value& value);

// Stores a number a file wrote as `written` under `kind` (one of those
// holds_number() accepts): 0, or -1 for another kind. The text is kept for
// writing back when the shortest text of the number would differ from it.
int store_written_number(Cell& cell, uint8_t kind, double number, std::string_view written);

// The shortest text that reads back to the same double.
std::string shortest_text(double number);

// The text a cell's value is written with: the integer, the number (dates and
// times as serial days; the text a file gave it when it was kept), the
// literal text, the formula, TRUE or FALSE, the error value; empty for the
// other kinds.
std::string cell_value_text(const Cell& cell);

// Adds a string to the shared string table (to its streaming file once
// strings stream) and returns its index, the one it has already when the same
// text was put before; -1 with TOVA-03600 when the file write fails.
int32_t tob_add_sst(SharedStrings& strings, std::string_view text, XLS_LOG& log);

// Sets a variable: 0, or -9 with TOVA-03009 for an overlong name or value.
int tob_put_resource(Variables& variables, std::string_view name, std::string_view value, XLS_LOG& log);

// Writes row `row` (zero-based) of the sheet to its open rows file, releases
// its cells and marks it streamed: 0, or -103 with TOVA-03122 when the write fails.
int stream_out_row(Sheet& sheet, int32_t row, XLS_LOG& log);

}  // namespace tova::model
