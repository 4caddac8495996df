// The texts retrieval hands back for a stored value: the value text, the text
// formatted by display codes, and the type name. All come in the book's
// character set and are never longer than a retrieval work buffer holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "book/stored_value.hpp"
#include "model/workbook.hpp"

namespace tova {

// Bytes of a retrieval buffer (with its NUL): the size of each buffer of a run
// of cells, and the most any retrieved text is.
constexpr size_t kRetrievalBufferBytes = 98302;

// How a value is written: the display codes (display::kNone for a number's
// plain text or a date's default), the decimals of grouped numbers and
// percentages (below 0: all the value has), and how many UTF-8 bytes of a
// shared string are kept.
struct RetrievalFormat {
    int date_code = 0;
    int number_code = 0;
    int decimals = -1;
    int32_t max_string_bytes = 0;
};

// The value text: numbers plainly (dates by their kind's default) or, when
// `unload` is set, by the cell's own display code.
RetrievalFormat value_text_format(const StoredValue& value, bool unload, int32_t max_string_bytes);

// The text of a value by the format: literal and shared texts as stored,
// integers and decimals by the number code, percentages (times 100, with "%")
// by the decimals, dates and times by the date code, a formula by its stored
// result. Other kinds give an empty text.
std::string retrieved_text(const model::Workbook& book, const StoredValue& value, const RetrievalFormat& format);

// The same text in UTF-8, as the store keeps its texts, for comparing cells
// with a text without converting every cell.
std::string retrieved_utf8_text(const model::Workbook& book, const StoredValue& value, const RetrievalFormat& format);

// The name of the value's type: "CHARACTER", "INTEGER", "FLOAT", "PERCENT",
// "DATE", "DATE_TIME", or "FORMULA:" with the formula; empty for the others.
std::string type_name(const model::Workbook& book, const StoredValue& value);

bool is_date_kind(model::CellKind kind);

}  // namespace tova
