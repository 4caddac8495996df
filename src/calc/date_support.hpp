// Serial dates of the 1900 date system for the date functions. Serials
// before 1900-03-01 count the day 1900-02-29 that never was, which
// applications handle differently, so they are left to the application, as
// are books of the 1904 system.
#pragma once

#include <cmath>
#include <cstdint>

#include "calc/function_support.hpp"
#include "model/serial_date.hpp"

namespace tova::calc::date {

inline constexpr double kFirstPlainSerial = 61;     // 1900-03-01
inline constexpr double kLastSerial = 2958465;      // 9999-12-31
inline constexpr int64_t kSerialEpochDays = -25569;  // serial 0 is 1899-12-30, days from 1970-01-01 below

struct Civil {
    int64_t year;
    int month, day;
};

using model::days_from_civil;

inline Civil civil_from_days(int64_t z) {
    int32_t year = 0, month = 0, day = 0;
    model::civil_from_days(z, year, month, day);
    return {year, month, day};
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
