// A digest of what a worksheet part says about a sheet, so that saving a book
// back into its package can tell the sheets the book changed from those it
// only read.
#pragma once

#include <cstdint>

#include "model/workbook.hpp"

namespace tova::model {

// Covers the rows (height, visibility, page breaks), every cell (place, kind,
// format, value and texts) and the sheet's merged ranges. A sheet with rows
// streamed to its rows file never digests equal to one read.
uint64_t sheet_fingerprint(const Workbook& book, int32_t sheet_index);

}  // namespace tova::model
