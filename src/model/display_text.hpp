// The text a number, percentage, date or time cell is shown with.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "model/cell.hpp"
#include "platform/encoding.hpp"

namespace tova::model {

// How to write a value: the display codes for dates and for numbers (see
// display_codes.hpp; display::kNone for the plain text or the kind's default
// date), the places of grouped numbers and percentages (below 0: as many as
// the value has), the character set and the book's date system.
struct DisplayFormat {
    int date_code = 0;
    int number_code = 0;
    int decimals = -1;
    int charset = enc::kShiftJis;
    bool date1904 = false;
};

// An integer cell keeps all 64 bits; every other value is a double.
using CellNumber = std::variant<int64_t, double>;

// The text of a cell of `kind` holding `value`: numbers (kInteger, kDecimal)
// by the number code, percentages (kPercent, the fraction) with the decimals,
// dates and times (kDate, kDateTime, kTime, kTimeSeconds; the serial day) by
// the date code. Any other kind gives an empty text; a value that is no
// finite number gives kNonFiniteText.
std::string format_for_display(CellKind kind, CellNumber value, const DisplayFormat& format);

}  // namespace tova::model
