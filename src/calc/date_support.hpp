// Serial dates of the 1900 date system for the date functions. Serials
// before 1900-03-01 count the day 1900-02-29 that never was, which
// applications handle differently, so they are left to the application, as
// are books of the 1904 system.
#pragma once

#include <cmath>
#include <cstdint>

#include "calc/function_support.hpp"

namespace tova::calc::date {

inline constexpr double kFirstPlainSerial = 61;     // 1900-03-01
inline constexpr double kLastSerial = 2958465;      // 9999-12-31
inline constexpr int64_t kSerialEpochDays = -25569;  // serial 0 is 1899-12-30, days from 1970-01-01 below

struct Civil {
    int64_t year;
    int month, day;
};

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
inline int64_t days_from_civil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

inline Civil civil_from_days(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

inline double serial_of(int64_t year, int month, int day) { return static_cast<double>(days_from_civil(year, month, day) - kSerialEpochDays); }
inline Civil civil_of(double serial) { return civil_from_days(static_cast<int64_t>(std::floor(serial)) + kSerialEpochDays); }

inline bool plain_system(Calculation& calc) {
    if (!calc.book().date1904) return true;
    calc.unmodelled();
    return false;
}

// A serial argument as a date of the plain range; false with the result set otherwise.
inline bool date_arg(Calculation& calc, const Value& arg, double& serial, Value& out) {
    if (!plain_system(calc) || !number_arg(calc, arg, serial, out)) return false;
    if (serial < 0 || serial > kLastSerial) {
        out = Value::of_error(model::ErrorValue::Num);
        return false;
    }
    if (serial < kFirstPlainSerial) {
        calc.unmodelled();
        out = Value::of_error(model::ErrorValue::Num);
        return false;
    }
    return true;
}

inline Value date_result(Calculation& calc, double serial) {
    if (serial < 0 || serial > kLastSerial) return Value::of_error(model::ErrorValue::Num);
    if (serial < kFirstPlainSerial) calc.unmodelled();
    return Value::of(serial);
}

}  // namespace tova::calc::date
