// The name list of the unload-names opening: the defined names, styles and
// external references of a workbook as Shift-JIS lines of a text file.
#pragma once

#include <string>
#include <vector>

#include "reader/biff_records.hpp"
#include "tova_api.h"

namespace tova::reader {

// The lines a NAME, STYLE, SUPBOOK or NAMECMT record gives (none for other records).
std::vector<std::string> name_list_lines(const BiffRecord& record);

// Appends the record's lines, each ended by a line feed, to the book's name list file.
void append_name_list_lines(XLS_BOOK& book, const BiffRecord& record);

}  // namespace tova::reader
