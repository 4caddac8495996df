// Weeks, working days, spans between dates, and dates and times read from
// texts. Texts are read only in the forms every locale reads alike (the year
// first, a 24-hour clock); any other form is left to the application.
#include <algorithm>
#include <cmath>
#include <set>

#include "calc/date_support.hpp"
#include "calc/function_table.hpp"

namespace tova::calc::date {
namespace {

using model::ErrorValue;

// 0 Sunday .. 6 Saturday.
int weekday_of(double serial) {
    const int64_t days = static_cast<int64_t>(std::floor(serial)) + kSerialEpochDays;
    return static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

bool is_weekend(double serial) {
    const int w = weekday_of(serial);
    return w == 0 || w == 6;
}

// The ISO week of a date: weeks from Monday, the first one holding the year's first Thursday.
int iso_week(double serial) {
    const double thursday = std::floor(serial) - (weekday_of(serial) + 6) % 7 + 3;
    const Civil c = civil_of(thursday);
    return static_cast<int>((thursday - serial_of(c.year, 1, 1)) / 7) + 1;
}

// The holidays of NETWORKDAYS and WORKDAY as whole serials; false with `error` set.
bool holidays_of(Calculation& calc, std::span<const Value> args, size_t at, std::set<double>& days, Value& error) {
    if (args.size() <= at || args[at].kind == Value::Kind::Missing) return true;
    auto take = [&](const Value& v) {
        if (v.kind == Value::Kind::Blank) return true;
        if (v.kind == Value::Kind::Error) {
            error = v;
            return false;
        }
        if (v.kind != Value::Kind::Number) {
            calc.unmodelled();  // texts and truth values: read as dates by some applications only
            error = Value::of_error(ErrorValue::Value);
            return false;
        }
        days.insert(std::floor(v.number));
        return true;
    };
    const Value& arg = args[at];
    bool ok = true;
    if (arg.kind == Value::Kind::Reference) {
        calc.each_cell(arg.area, [&](int32_t, int32_t, const Value& v) { return ok = take(v); });
        return ok;
    }
    if (arg.kind == Value::Kind::Array) {
        for (const Value& v : arg.array->cells)
            if (!take(v)) return false;
        return true;
    }
    return take(calc.scalar(arg));
}

// Reads "digits" at `at`, at most `most` of them, at least one.
bool read_digits(std::string_view text, size_t& at, size_t most, int& out) {
    const size_t start = at;
    out = 0;
    while (at < text.size() && at - start < most && text[at] >= '0' && text[at] <= '9') out = out * 10 + (text[at++] - '0');
    return at > start;
}

bool has_digit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text argument of DATEVALUE and TIMEVALUE; false with `out` set when it is none.
bool date_text_arg(Calculation& calc, const Value& arg, std::string& text, Value& out) {
    const Value v = calc.scalar(arg);
    if (v.kind == Value::Kind::Error) {
        out = v;
        return false;
    }
    if (v.kind != Value::Kind::Text) {
        calc.unmodelled();  // a number or a blank: refused by one application, read by another
        out = Value::of_error(ErrorValue::Value);
        return false;
    }
    text = v.text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    if (!has_digit(text)) {
        out = Value::of_error(ErrorValue::Value);
        return false;
    }
    return true;
}

}  // namespace

Value weeknum(Calculation& calc, std::span<const Value> args) {
    double serial = 0.0, type = 1.0;
    Value out;
    if (!date_arg(calc, args[0], serial, out)) return out;
    if (args.size() > 1 && args[1].kind != Value::Kind::Missing && !integer_arg(calc, args[1], type, out)) return out;
    if (type == 21) return Value::of(iso_week(serial));
    int first_day = 0;  // the weekday weeks begin on, 0 Sunday
    if (type == 1 || type == 17) first_day = 0;
    else if (type == 2) first_day = 1;
    else if (type >= 11 && type <= 16) first_day = static_cast<int>(type) - 10;
    else return Value::of_error(ErrorValue::Num);
    const double new_year = serial_of(civil_of(serial).year, 1, 1);
    const int lead = (weekday_of(new_year) - first_day + 7) % 7;
    return Value::of(std::floor((std::floor(serial) - new_year + lead) / 7) + 1);
}

Value datedif(Calculation& calc, std::span<const Value> args) {
    double start = 0.0, end = 0.0;
    std::string unit;
    Value out;
    if (!date_arg(calc, args[0], start, out) || !date_arg(calc, args[1], end, out) || !text_arg(calc, args[2], unit, out))
        return out;
    start = std::floor(start);
    end = std::floor(end);
    if (start > end) return Value::of_error(ErrorValue::Num);
    for (char& c : unit) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    const Civil s = civil_of(start), e = civil_of(end);
    const int64_t months = (e.year - s.year) * 12 + (e.month - s.month) - (e.day < s.day ? 1 : 0);
    if (unit == "D") return Value::of(end - start);
    if (unit == "M") return Value::of(static_cast<double>(months));
    if (unit == "Y") return Value::of(static_cast<double>(months / 12));
    if (unit == "YM") return Value::of(static_cast<double>(months % 12));
    // The application's own documentation warns that these two miscount across
    // month ends and leap days: only the spans without either are settled.
    if (unit == "MD") {
        if (e.day < s.day) {
            calc.unmodelled();
            return Value::of_error(ErrorValue::Num);
        }
        return Value::of(e.day - s.day);
    }
    if (unit == "YD") {
        const bool same_year_order = e.month > s.month || (e.month == s.month && e.day >= s.day);
        const int64_t year = same_year_order ? e.year : e.year - 1;
        const bool leap_day = (s.month == 2 && s.day == 29) || (e.month <= 2 && !same_year_order) ||
                              (s.month <= 2 && same_year_order && e.month > 2);
        if (leap_day) {
            calc.unmodelled();
            return Value::of_error(ErrorValue::Num);
        }
        return Value::of(end - serial_of(year, s.month, s.day));
    }
    return Value::of_error(ErrorValue::Num);
}

Value networkdays(Calculation& calc, std::span<const Value> args) {
    double start = 0.0, end = 0.0;
    std::set<double> holidays;
    Value out;
    if (!date_arg(calc, args[0], start, out) || !date_arg(calc, args[1], end, out) || !holidays_of(calc, args, 2, holidays, out))
        return out;
    start = std::floor(start);
    end = std::floor(end);
    const double sign = start <= end ? 1.0 : -1.0;
    const double first = std::min(start, end), last = std::max(start, end);
    // Whole weeks hold five working days each; the days left over are counted one by one.
    const double weeks = std::floor((last - first + 1) / 7);
    double count = weeks * 5;
    for (double d = first + weeks * 7; d <= last; ++d) count += !is_weekend(d);
    for (double h : holidays) count -= h >= first && h <= last && !is_weekend(h);
    return Value::of(sign * count);
}

Value workday(Calculation& calc, std::span<const Value> args) {
    double start = 0.0, days = 0.0;
    std::set<double> holidays;
    Value out;
    if (!date_arg(calc, args[0], start, out) || !integer_arg(calc, args[1], days, out) ||
        !holidays_of(calc, args, 2, holidays, out))
        return out;
    if (std::fabs(days) > kLastSerial) return Value::of_error(ErrorValue::Num);
    const double step = days < 0 ? -1.0 : 1.0;
    double d = std::floor(start);
    for (double left = std::fabs(days); left > 0;) {
        d += step;
        if (d < kFirstPlainSerial || d > kLastSerial) return date_result(calc, d);
        if (!is_weekend(d) && holidays.count(d) == 0) --left;
    }
    return date_result(calc, d);
}

Value datevalue(Calculation& calc, std::span<const Value> args) {
    std::string text;
    Value out;
    if (!date_text_arg(calc, args[0], text, out)) return out;
    // 2024/3/15 or 2024-03-15: the year first, as every locale reads it.
    size_t at = 0;
    int year = 0, month = 0, day = 0;
    const bool read = read_digits(text, at, 4, year) && at == 4 && at < text.size() && (text[at] == '/' || text[at] == '-');
    const char separator = read ? text[at] : '\0';
    if (!read || !read_digits(text, ++at, 2, month) || at >= text.size() || text[at] != separator ||
        !read_digits(text, ++at, 2, day) || at != text.size() || year < 1900 || month < 1 || month > 12 || day < 1 ||
        day > 31) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    const double serial = serial_of(year, month, day);
    if (civil_of(serial).day != day) {  // 2023/2/30 is no day; some applications roll it on
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    return date_result(calc, serial);
}

Value timevalue(Calculation& calc, std::span<const Value> args) {
    std::string text;
    Value out;
    if (!date_text_arg(calc, args[0], text, out)) return out;
    // 9:05 or 09:05:30 on a 24-hour clock.
    size_t at = 0;
    int hour = 0, minute = 0, second = 0;
    bool read = read_digits(text, at, 2, hour) && at < text.size() && text[at] == ':' && read_digits(text, ++at, 2, minute) &&
                at - text.find(':') == 3;
    if (read && at < text.size()) read = text[at] == ':' && read_digits(text, ++at, 2, second) && at == text.size() &&
                                         text.size() - text.rfind(':') == 3;
    if (!read || hour > 23 || minute > 59 || second > 59) {
        calc.unmodelled();
        return Value::of_error(ErrorValue::Value);
    }
    return Value::of((hour * 3600.0 + minute * 60.0 + second) / 86400.0);
}

}  // namespace tova::calc::date
