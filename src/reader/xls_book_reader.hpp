// Filling a book from the records of a BIFF8 workbook stream.
#pragma once

#include <cstdint>
#include <span>

#include "reader/readers.hpp"
#include "tova_api.h"

namespace tova::reader {

// Reads the sheets, cell formats, number formats, shared strings and cell
// values of a workbook stream into a book set up for .xls. 0;
// kProtectedXls; -1 truncated stream, short record or malformed shared
// strings; -4 not a BIFF8 stream; -9 a limit or the grid exceeded (message
// left). What was read before a failure stays in the book.
int read_workbook_stream(XLS_BOOK& book, std::span<const uint8_t> stream);

}  // namespace tova::reader
