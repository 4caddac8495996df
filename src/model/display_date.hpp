// Dates and times written by date display codes (301-343 dates, 401-407 times).
#pragma once

#include <string>

#include "model/cell.hpp"

namespace tova::model {

// The text of a date or time cell of `kind` (kDate, kDateTime, kTime or
// kTimeSeconds) holding `serial`, a serial day of the 1904 date system when
// `date1904` is set and of the 1900 system otherwise, written by `code`
// (display::kNone takes the kind's default) in `charset`. Other kinds, codes
// that write no date or time, and era dates before 1900 give an empty text.
std::string date_text(double serial, int code, CellKind kind, bool date1904, int charset);

}  // namespace tova::model
