// TOVA_write_row's work: moving finished rows of the current sheet, and every
// string added from then on, out to the book's temporary files.
#pragma once

#include <cstdint>

#include "tova_api.h"

namespace tova {

// Streams row `row_one_based` of the current sheet to its rows file when the
// book's threshold says so: 0; -3 bad or out-of-order row; -1 no temporary
// path; -101 a file cannot be created; -103 a write failed.
int stream_row(XLS_BOOK& book, int32_t row_one_based);

}  // namespace tova
