// The order of package members with numbered names: sheet2.xml before sheet10.xml.
#pragma once

#include <string_view>

namespace tova::reader {

// Byte order, except that names which differ only in the number just before
// their extension compare by that number's value.
bool numeric_member_less(std::string_view a, std::string_view b);

// "xl/worksheets/sheet<n>.xml" (any case).
bool is_numbered_worksheet_member(std::string_view name);

}  // namespace tova::reader
