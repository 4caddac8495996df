// The display code a number format code stands for.
#pragma once

#include <string_view>

namespace tova::model {

// The display code of a number format code given in `charset` (Shift-JIS,
// EUC-JP or UTF-8), with its double quotes plain or written &quot; as a
// package keeps them. The code is read as the spreadsheet reads it: bracketed
// sections ([Red], [$-411]), quoted literals, backslash escapes and the
// General keyword are no format letters, and the letters of date and time
// codes count in either case. Ordered tests then pick the code; anything
// they do not recognise is display::kGeneral.
int classify_number_format(std::string_view code, int charset);

}  // namespace tova::model
