// Reading workbooks into a book: .xls files and .xlsx/.xlsm packages.
#pragma once

#include <string>

#include "kernel/codes.hpp"
#include "tova_api.h"

namespace tova::reader {

// Reads an .xls workbook at `path` (a memory file when `from_memory`) into a
// book set up for .xls: 0 (also for a file without a workbook stream, which
// leaves the book empty); kProtectedXls; -4 not a compound document or
// workbook this reader handles; -2; kTooLong (message left); -1 a read error (a
// truncated or damaged file or stream).
int tob_read_excel2003(XLS_BOOK& book, const std::string& path, bool from_memory);

// Reads a package (a memory file when `from_memory`): 0; -101/-102 cannot be
// opened; -4 unsupported; -2; other negative codes.
int tob_read_excel2007(XLS_BOOK& book, const std::string& path, bool from_memory);

// Creates one sheet record per sheet of a package: 0; -2; other negative codes.
int tob_list_excel2007(XLS_BOOK& book, const std::string& path, bool from_memory);

}  // namespace tova::reader
