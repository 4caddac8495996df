// Serial day numbers of the 1900 date system: serial 1 is 1900-01-01, serial
// 60 is the day 1900-02-29 that the system counts, the fraction is the time.
#pragma once

#include <cstdint>

namespace tova::model {

constexpr double kMaxSerial = 2958465.0;  // 9999-12-31

struct DateTime {
    int32_t year = 1900, month = 1, day = 1;
    int32_t hour = 0, minute = 0, second = 0;
};

// Splits a serial; values outside 0..2958465 (NaN and infinities too) give 1900-01-01 00:00:00.
int tob_serial_to_date(double serial, DateTime& out);

// 0 and the serial, or -1 (serial 0) for a date that does not exist in the system.
int tob_date_to_serial(const DateTime& in, double& serial);

// Days since 1970-01-01 of a proleptic Gregorian date (month may run past its end).
inline int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The date of a count of days since 1970-01-01.
inline void civil_from_days(int64_t z, int32_t& year, int32_t& month, int32_t& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int32_t>(yoe + era * 400 + (month <= 2));
}

int tob_is_leap_year(int32_t year);                 // 0 leap, -1 not
int tob_weekday(int32_t year, int32_t month, int32_t day);  // 0 Sunday .. 6 Saturday
int tob_two_digit_year(int32_t year, int32_t& out);

}  // namespace tova::model

namespace tova::model {

// True for a calendar date of the system (1900-02-29 included, as the system counts it).
bool date_exists(int32_t year, int32_t month, int32_t day);

}  // namespace tova::model
