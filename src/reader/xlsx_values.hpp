// Small readers of the values package parts write in attributes and elements:
// cell references, counts, flags, and texts kept within their bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tova_api.h"

namespace tova::reader {

constexpr int32_t kSheetRows = 1048576;
constexpr int32_t kSheetColumns = 16384;
// The longest text a cell, a shared string or a formula keeps, in bytes.
constexpr size_t kMaxCellTextBytes = 98301;

// "B2" -> row 1, column 1 (zero-based); false unless the whole text is a
// reference inside the sheet's grid ("$" signs are allowed).
bool parse_cell_ref(std::string_view text, int32_t& row, int32_t& column);

// "A1:C3" or "B2" (a single cell), corners in order; false for anything else.
bool parse_range_ref(std::string_view text, XLS_RECT& range);

// The leading column letters of a reference as a zero-based column, or -1.
int32_t parse_column_letters(std::string_view letters);

// A decimal count with nothing else around it, at most `limit`.
bool parse_count(std::string_view text, uint64_t limit, uint64_t& value);

// A whole text that reads as a finite double.
bool parse_real(std::string_view text, double& value);

// xsd:boolean true ("1" or "true").
bool is_true(std::string_view text);

// Appends `piece` while `out` stays within `limit` bytes, cutting on a UTF-8
// character boundary; false once something had to be left out.
bool append_bounded(std::string& out, std::string_view piece, size_t limit);

// A cell's or shared string's text as written, made the text it stands for:
// its _xHHHH_ escapes decoded and each line break CR LF made the LF a line
// break of the file format is (the writer gives the model's CR LF back so).
void decode_cell_text(std::string& text);

}  // namespace tova::reader
