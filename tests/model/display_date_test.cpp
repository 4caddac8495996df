/*
 * Checks date_text, which turns a serial day into display text for a display code, a cell kind, a
 * date system flag and a character set. The tests pin every code's output for one fixed moment,
 * and check that unknown codes and non-date kinds give an empty string. They also cover the
 * per-kind defaults for code 0, edge serials around the calendar limits and the 12-hour clock,
 * month, weekday and era names, the 1904 date system, and output in other character sets.
 */
#include "model/display_date.hpp"

#include <gtest/gtest.h>

#include <string>

#include "model/serial_date.hpp"
#include "platform/encoding.hpp"

namespace tova::model {
namespace {

// Converts a DateTime into its serial day and also fails the test if the conversion reports an
// error.
double serial_of(DateTime at) {
    double serial = 0;
    EXPECT_EQ(tob_date_to_serial(at, serial), 0);
    return serial;
}

// Defaults to a date-time cell, the 1900 date system and UTF-8 text, which most cases here need.
std::string utf8_date(double serial, int code, CellKind kind = kDateTime) {
    return date_text(serial, code, kind, false, enc::kUtf8);
}

// 2023-03-05 14:07:09, a Sunday.
const double kSunday = 44990 + 50829.0 / 86400;

struct CodeCase {
    int code;
    const char* text;
};

// The fraction of kSunday is 50829 / 86400 of a day, which is 14:07:09. Code 304 writes hour 14 as
// "02 PM", and 402 writes minutes without a leading zero ("7分"), while 405 keeps it ("07分").
constexpr CodeCase kEveryCode[] = {
    {301, "2023/3"},
    {302, "2023/3/5"},
    {303, "2023/3/5 14:07"},
    {304, "2023/3/5 02:07 PM"},
    {305, "3"},
    {306, "3/5"},
    {307, "3/5/23"},
    {308, "03/05/23"},
    {309, "5-Mar"},
    {310, "5-Mar-23"},
    {311, "05-Mar-23"},
    {312, "Mar-23"},
    {313, "March-23"},
    {314, "M"},
    {315, "M-23"},
    {316, "20230305"},
    {317, "20230305140709"},
    {318, "2023/3/5 14:07:09"},
    {319, "5"},
    {330, "3月"},
    {331, "3月5日"},
    {332, "2023年3月"},
    {333, "2023年3月5日"},
    {334, "R5.3.5"},
    {335, "令和5年3月5日"},
    {340, "Sun"},
    {341, "Sunday"},
    {342, "日"},
    {343, "日曜日"},
    {401, "14:07"},
    {402, "14時7分"},
    {403, "02:07 PM"},
    {404, "14:07:09"},
    {405, "14時07分09秒"},
    {406, "2:07:09 PM"},
    {407, "07:09"},
};

TEST(DateText, EveryCode) {
    for (const CodeCase& c : kEveryCode) EXPECT_EQ(utf8_date(kSunday, c.code), c.text) << c.code;
}

TEST(DateText, CodesThatWriteNoDateGiveNothing) {
    // Codes that fall between or outside the listed ranges give an empty string. So does a valid
    // code such as 302 when the cell kind is not a date or time kind.
    for (int code : {-1, 1, 100, 107, 201, 300, 320, 329, 336, 339, 344, 400, 408, 501, 900})
        EXPECT_EQ(utf8_date(kSunday, code), "") << code;
    for (CellKind kind : {kInteger, kDecimal, kPercent, kLiteralText, kSharedString, kFormula, kEmpty})
        EXPECT_EQ(utf8_date(kSunday, 302, kind), "") << int(kind);
}

TEST(DateText, KindDefaults) {
    // Code 0 picks a layout from the kind: kDate uses the 302 layout, kDateTime the 303 layout,
    // kTime the 402 layout and kTimeSeconds the 404 layout.
    EXPECT_EQ(utf8_date(kSunday, 0, kDate), "2023/3/5");
    EXPECT_EQ(utf8_date(kSunday, 0, kDateTime), "2023/3/5 14:07");
    EXPECT_EQ(utf8_date(kSunday, 0, kTime), "14時7分");
    EXPECT_EQ(utf8_date(kSunday, 0, kTimeSeconds), "14:07:09");
}

struct SerialCase {
    double serial;
    int code;
    const char* text;
};

constexpr SerialCase kSerials[] = {
    {0, 302, "1900/1/0"},
    {59, 302, "1900/2/28"},
    {60, 302, "1900/2/29"},
    {61, 302, "1900/3/1"},
    {2958465, 302, "9999/12/31"},
    {2958466, 302, "1900/1/1"},
    {-1, 302, "1900/1/1"},
    {1, 341, "Monday"},
    {60, 341, "Thursday"},  // the counted 1900-02-29 takes the weekday of March 1
    {5, 307, "1/5/00"},
    {36557, 307, "2/1/00"},
    {73051, 307, "1/1/100"},  // 2100 is year 100 of the two-digit count
    // The 12-hour clock.
    {0.5, 401, "12:00"},
    {0.5, 403, "12:00 PM"},
    {0.020833, 403, "12:30 AM"},
    {1.0 / 24, 403, "01:00 AM"},
    {11.5 / 24, 403, "11:30 AM"},
    {13.0 / 24, 403, "01:00 PM"},
    {23.5 / 24, 406, "11:30:00 PM"},
    {0, 406, "12:00:00 AM"},
    // A time that rounds up to a full day stays on its day as hour 24, which a
    // 12-hour clock calls midnight.
    {0.999999, 404, "24:00:00"},
    {0.999999, 403, "12:00 AM"},
    {45000.999999, 304, "2023/3/15 12:00 AM"},
};

TEST(DateText, SerialsAndClocks) {
    for (const SerialCase& c : kSerials) EXPECT_EQ(utf8_date(c.serial, c.code), c.text) << c.serial << " " << c.code;
}

TEST(DateText, MonthAndWeekdayNames) {
    constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
    for (int month = 1; month <= 12; ++month) {
        // Each month is checked on its first day. Code 313 gives the full name, 312 its first
        // three letters and 314 its first letter.
        const double first = serial_of({2023, month, 1, 0, 0, 0});
        const std::string full = kMonths[month - 1];
        EXPECT_EQ(utf8_date(first, 313), full + "-23");
        EXPECT_EQ(utf8_date(first, 312), full.substr(0, 3) + "-23");
        EXPECT_EQ(utf8_date(first, 314), full.substr(0, 1));
    }
    constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    constexpr const char* kKanji[] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int day = 0; day < 7; ++day) {
        // Adding whole days to kSunday steps through the week, so day 0 is Sunday in every name
        // form.
        const double serial = kSunday + day;
        EXPECT_EQ(utf8_date(serial, 341), kWeekdays[day]);
        EXPECT_EQ(utf8_date(serial, 340), std::string(kWeekdays[day]).substr(0, 3));
        EXPECT_EQ(utf8_date(serial, 342), kKanji[day]);
        EXPECT_EQ(utf8_date(serial, 343), std::string(kKanji[day]) + "曜日");
    }
}

struct EraCase {
    DateTime at;
    const char* full;
    const char* letter;
};

// The last and first day of every era; year 1 is written 1.
constexpr EraCase kEraBoundaries[] = {
    {{1900, 1, 1}, "明治33年1月1日", "M33.1.1"},
    {{1912, 7, 29}, "明治45年7月29日", "M45.7.29"},
    {{1912, 7, 30}, "大正1年7月30日", "T1.7.30"},
    {{1926, 12, 24}, "大正15年12月24日", "T15.12.24"},
    {{1926, 12, 25}, "昭和1年12月25日", "S1.12.25"},
    {{1989, 1, 7}, "昭和64年1月7日", "S64.1.7"},
    {{1989, 1, 8}, "平成1年1月8日", "H1.1.8"},
    {{2019, 4, 30}, "平成31年4月30日", "H31.4.30"},
    {{2019, 5, 1}, "令和1年5月1日", "R1.5.1"},
    {{9999, 12, 31}, "令和7981年12月31日", "R7981.12.31"},
};

TEST(DateText, EraBoundaries) {
    for (const EraCase& c : kEraBoundaries) {
        const double serial = serial_of(c.at);
        // Code 335 writes the era name in full, and code 334 writes the era letter with dotted
        // numbers. Both are checked on each side of every era change.
        EXPECT_EQ(utf8_date(serial, 335, kDate), c.full) << c.full;
        EXPECT_EQ(utf8_date(serial, 334, kDate), c.letter) << c.full;
    }
}

TEST(DateText, DateSystem1904) {
    // In the 1904 system serial 0 is 1904/1/1. Subtracting 1462 days gives the same date in both
    // systems, and a time-only serial is not shifted.
    EXPECT_EQ(date_text(0, 302, kDate, true, enc::kUtf8), "1904/1/1");
    EXPECT_EQ(date_text(kSunday - 1462, 318, kDateTime, true, enc::kUtf8), "2023/3/5 14:07:09");
    EXPECT_EQ(date_text(0.25, 401, kTime, true, enc::kUtf8), "06:00");
}

TEST(DateText, WrittenInTheRequestedCharacterSet) {
    // Text in Shift JIS or EUC-JP must equal the UTF-8 text run through conv_charset, so date_text
    // gives the same characters in every set.
    for (int charset : {enc::kShiftJis, enc::kEucJp, enc::kUtf8})
        for (int code : {333, 335, 343, 405})
            EXPECT_EQ(date_text(kSunday, code, kDateTime, false, charset),
                      enc::conv_charset(enc::kUtf8, charset, utf8_date(kSunday, code)))
                << code << " in charset " << charset;
    // A fixed Shift JIS byte string, checked directly rather than through conversion.
    EXPECT_EQ(date_text(kSunday, 331, kDate, false, enc::kShiftJis), "3\x8C\x8E" "5\x93\xFA");
}

}  // namespace
}  // namespace tova::model
