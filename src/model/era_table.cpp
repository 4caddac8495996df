/*
 * Lists the Japanese eras with their start dates and finds the era a date falls in.
 */
#include "model/era_table.hpp"

#include <tuple>

namespace tova::model {
namespace {

constexpr Era kEras[] = {
    {"明治", "M", 1868, 1, 25, 1867},
    {"大正", "T", 1912, 7, 30, 1911},
    {"昭和", "S", 1926, 12, 25, 1925},
    {"平成", "H", 1989, 1, 8, 1988},
    {"令和", "R", 2019, 5, 1, 2018},
};

}  // namespace

std::span<const Era> japanese_eras() { return kEras; }

const Era* era_of(int32_t year, int32_t month, int32_t day) {
    const Era* found = nullptr;
    for (const Era& era : kEras)
        if (std::tie(year, month, day) >= std::tie(era.first_year, era.first_month, era.first_day)) found = &era;
    return found;
}

}  // namespace tova::model
