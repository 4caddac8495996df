// Serial dates: building, splitting and shifting them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "calc/date_support.hpp"
#include "calc/function_table.hpp"

namespace tova::calc::date {
namespace {

using model::ErrorValue;

// Whole seconds of the day, as the application rounds a time.
int64_t seconds_of_day(double serial) {
    // The fraction of the day times 86400, rounded to the nearest second. The % 86400 folds a
    // fraction that rounds up to a full day back to midnight: 0.9999999 gives 86400, then 0. For
    // 0.5 it gives 43200, so HOUR is 12.
    return static_cast<int64_t>(std::llround((serial - std::floor(serial)) * 86400.0)) % 86400;
}

// Shared by EDATE and EOMONTH. It counts months from year 0, adds the shift, and splits the total
// back into a year and a month. For 2024-01-31 plus 1, index 24289 gives 2024 and February; the
// month is 29 days long, so both EDATE and EOMONTH give the 29th.
Value month_shift(Calculation& calc, std::span<const Value> args, bool to_month_end) {
    double start = 0.0, months = 0.0;
    Value out;
    if (!date_arg(calc, args[0], start, out) || !integer_arg(calc, args[1], months, out)) return out;
    const Civil c = civil_of(start);
    const int64_t index = c.year * 12 + (c.month - 1) + static_cast<int64_t>(months);
    // C++ division truncates toward zero, so subtracting 11 first makes a negative index round
    // down: index -1 gives year -1 and month 12.
    const int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
    const int month = static_cast<int>(index - year * 12) + 1;
    const int64_t next_year = month == 12 ? year + 1 : year;
    // A month's length is the gap between its first day and the next month's first; month % 12 + 1
    // with next_year carries December into January.
    const int month_end = static_cast<int>(days_from_civil(next_year, month % 12 + 1, 1) - days_from_civil(year, month, 1));
    const int day = to_month_end ? month_end : std::min(c.day, month_end);
    if (year < 1900 || year > 9999) return Value::of_error(ErrorValue::Num);
    return date_result(calc, serial_of(year, month, day));
}

}  // namespace

Value date(Calculation& calc, std::span<const Value> args) {
    double y = 0.0, m = 0.0, d = 0.0;
    Value error;
    if (!plain_system(calc)) return Value::of_error(ErrorValue::Num);
    if (!integer_arg(calc, args[0], y, error) || !integer_arg(calc, args[1], m, error) || !integer_arg(calc, args[2], d, error))
        return error;
    // Years below 1900 count from 1900: 24 becomes 1924. A negative year stays under 1900 and is
    // refused on the next line.
    if (y < 1900) y += 1900;  // two-digit and short years count from 1900
    if (y < 1900 || y >= 10000 || std::fabs(m) > 1e6 || std::fabs(d) > 1e8) return Value::of_error(ErrorValue::Num);
    // Months outside 1..12 carry into the year: DATE(2024,14,1) gives index 24301, which is 2025
    // and February. DATE(2024,0,1) gives December 2023.
    const int64_t index = static_cast<int64_t>(y) * 12 + static_cast<int64_t>(m) - 1;
    const int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
    const int month = static_cast<int>(index - year * 12) + 1;
    // Zero or negative months can carry the year below 1900, as DATE(1900,0,1) does.
    if (year < 1900) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Num);
    }
    // Days run on from the month's first in serials, which count 1900-02-29:
    // DATE(1900,1,61) is 1900-02-29's serial 60, DATE(1900,1,62) 1900-03-01.
    const double first = serial_of(year, month, 1) - (year == 1900 && month <= 2 ? 1 : 0);
    // The day runs on from the month's first, so 0 gives the day before it and 32 spills into the
    // next month.
    return date_result(calc, first + d - 1);
}

Value year(Calculation& calc, std::span<const Value> args) {
    double s = 0.0;
    Value out;
    if (!date_arg(calc, args[0], s, out)) return out;
    return Value::of(static_cast<double>(civil_of(s).year));
}

Value month(Calculation& calc, std::span<const Value> args) {
    double s = 0.0;
    Value out;
    if (!date_arg(calc, args[0], s, out)) return out;
    return Value::of(civil_of(s).month);
}

Value day(Calculation& calc, std::span<const Value> args) {
    double s = 0.0;
    Value out;
    if (!date_arg(calc, args[0], s, out)) return out;
    return Value::of(civil_of(s).day);
}

Value time(Calculation& calc, std::span<const Value> args) {
    double h = 0.0, m = 0.0, s = 0.0;
    Value error;
    if (!integer_arg(calc, args[0], h, error) || !integer_arg(calc, args[1], m, error) || !integer_arg(calc, args[2], s, error))
        return error;
    // Only the upper bounds are checked here: a negative part passes as long as the total is not
    // negative.
    if (h > 32767 || m > 32767 || s > 32767) return Value::of_error(ErrorValue::Num);
    const double total = h * 3600 + m * 60 + s;
    // TIME(0,-1,0) totals -60 and is refused, while TIME(1,-30,0) totals 1800 and passes. Totals
    // past a day wrap: TIME(25,0,0) gives 3600/86400.
    if (total < 0) return Value::of_error(ErrorValue::Num);
    return Value::of(std::fmod(total, 86400.0) / 86400.0);
}

Value hour(Calculation& calc, std::span<const Value> args) {
    double s = 0.0;
    Value error;
    // A plain number is read rather than a date, so any non-negative serial gives a time of day.
    if (!number_arg(calc, args[0], s, error)) return error;
    if (s < 0) return Value::of_error(ErrorValue::Num);
    return Value::of(static_cast<double>(seconds_of_day(s) / 3600));
}

Value minute(Calculation& calc, std::span<const Value> args) {
    double s = 0.0;
    Value error;
    if (!number_arg(calc, args[0], s, error)) return error;
    if (s < 0) return Value::of_error(ErrorValue::Num);
    return Value::of(static_cast<double>(seconds_of_day(s) / 60 % 60));
}

Value second(Calculation& calc, std::span<const Value> args) {
    double s = 0.0;
    Value error;
    if (!number_arg(calc, args[0], s, error)) return error;
    if (s < 0) return Value::of_error(ErrorValue::Num);
    return Value::of(static_cast<double>(seconds_of_day(s) % 60));
}

Value weekday(Calculation& calc, std::span<const Value> args) {
    double s = 0.0, type = 1.0;
    Value out;
    if (!date_arg(calc, args[0], s, out)) return out;
    if (args.size() > 1 && !integer_arg(calc, args[1], type, out)) return out;
    const int64_t days = static_cast<int64_t>(std::floor(s)) + kSerialEpochDays;
    // days % 7 can be negative, and adding 7 keeps it in range before the Thursday offset.
    const int sunday_zero = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    // Type 1 counts Sunday as 1, type 2 counts Monday as 1, and type 3 counts Monday as 0. Any
    // other type is left unmodelled.
    if (type == 1) return Value::of(sunday_zero + 1);
    if (type == 2) return Value::of((sunday_zero + 6) % 7 + 1);
    if (type == 3) return Value::of((sunday_zero + 6) % 7);
    calc.unmodelled();
    return Value::of_error(ErrorValue::Num);
}

Value edate(Calculation& calc, std::span<const Value> args) { return month_shift(calc, args, false); }
Value eomonth(Calculation& calc, std::span<const Value> args) { return month_shift(calc, args, true); }

Value days(Calculation& calc, std::span<const Value> args) {
    double end = 0.0, start = 0.0;
    Value out;
    if (!date_arg(calc, args[0], end, out) || !date_arg(calc, args[1], start, out)) return out;
    // Both dates are floored, so a time of day never adds a fraction: 10.9 and 3.2 give 7.
    return Value::of(std::floor(end) - std::floor(start));
}

// Days between two dates counted in months of 30 days. The American way (the
// default) takes a start on a month's last day for its 30th, and an end on a
// 31st for the 30th where the start is on a 30th or later; the European way
// (TRUE) takes every 31st for the 30th.
Value days360(Calculation& calc, std::span<const Value> args) {
    double start = 0.0, end = 0.0;
    bool european = false;
    Value out;
    if (!date_arg(calc, args[0], start, out) || !date_arg(calc, args[1], end, out)) return out;
    if (args.size() > 2 && !boolean_arg(calc, args[2], european, out)) return out;
    const Civil from = civil_of(start), to = civil_of(end);
    int from_day = from.day, to_day = to.day;
    // The start is its month's last day when the next day falls in another month, as 2023-02-28
    // does.
    const bool last_of_month = civil_of(start + 1).month != from.month;
    if (european) {
        from_day = std::min(from_day, 30);
        to_day = std::min(to_day, 30);
    } else {
        if (last_of_month) from_day = 30;
        // from_day is adjusted first, so a start on Feb 28 counts as 30 and lets an end on a 31st
        // drop to 30. From 2023-01-31 to 2023-03-31 gives 2*30 + 0 = 60.
        if (to_day == 31 && from_day >= 30) to_day = 30;
    }
    return Value::of(static_cast<double>((to.year - from.year) * 360 + (to.month - from.month) * 30 + (to_day - from_day)));
}

// The day and time of the save, in local time; the package is marked so that
// the application computes them again when it opens the book.
Value now(Calculation& calc, std::span<const Value>) {
    calc.used_volatile = true;
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct rather than shared storage. tm_year counts from 1900
    // and tm_mon from 0, hence the additions below.
    localtime_r(&t, &local);
    return Value::of(serial_of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                     (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0);
}

Value today(Calculation& calc, std::span<const Value> args) {
    // Going through now also sets used_volatile; floor then drops the time of day.
    const Value v = now(calc, args);
    return Value::of(std::floor(v.number));
}

}  // namespace tova::calc::date
