// Workbook-wide defined names: a name that stands for rectangles of a sheet,
// as formulas use it (=SUM(売上高)). Names compare without regard to the case
// of ASCII letters, as the spreadsheet application compares them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tova_api.h"

namespace tova::model {

struct DefinedName {
    std::string name;             // UTF-8, as given
    int32_t sheet = -1;           // the sheet of its rectangles; -1 when it refers to no rectangle of the book
    std::vector<XLS_RECT> areas;  // zero-based
    std::string formula;          // what it refers to when that is no rectangle (kept as read from a package)
};

// Whether the application accepts `name` (UTF-8) as a defined name: a letter,
// "_" or "\" first; letters, digits, "_" and "." after; at most 255
// characters; no cell reference such as A1 or R1C1; not one of the
// application's own names (_xlnm.).
bool valid_defined_name(std::string_view name);

// The name of that spelling (ASCII case ignored), or null.
const DefinedName* find_defined_name(const std::vector<DefinedName>& names, std::string_view name);

}  // namespace tova::model
