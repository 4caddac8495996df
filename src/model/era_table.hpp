// The Japanese eras that dates are written in: each begins on a day and counts
// its years from that day's year, the first of them year 1.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tova::model {

struct Era {
    std::string_view name;    // UTF-8, as written in full (平成)
    std::string_view letter;  // as written in short dates (H)
    int32_t first_year, first_month, first_day;
    int32_t years_before;     // era year = Gregorian year - years_before
};

// The eras in order of their first days.
std::span<const Era> japanese_eras();

// The era a date falls in; nullptr before the first era.
const Era* era_of(int32_t year, int32_t month, int32_t day);

}  // namespace tova::model
