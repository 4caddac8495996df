// Display codes: small integers naming one way of writing a value. 301-343
// write dates, 401-407 times (see display_date.cpp for each one's text); the
// rest write numbers.
#pragma once

namespace tova::model::display {

constexpr int kNone = 0;             // a date takes its kind's default; a number its plain text
constexpr int kGeneral = 100;        // the plain text
constexpr int kThousands = 107;      // digits grouped by thousands
constexpr int kThousandsRed = 108;   // the same; a text carries no red for negatives
constexpr int kCurrencyFirst = 200;  // 200-205: the yen sign and thousands
constexpr int kCurrency = 201;
constexpr int kCurrencyLast = 205;
constexpr int kPercent = 501;        // a percentage format; the number is written like kGeneral
constexpr int kHidden = 900;         // nothing is shown

constexpr int kDate = 302;              // 2023/3/5
constexpr int kDateTime = 303;          // 2023/3/5 14:07
constexpr int kJapaneseTime = 402;      // 14時7分
constexpr int kTimeWithSeconds = 404;   // 14:07:09
constexpr int kFirstTime = 401;
constexpr int kLastTime = 407;

}  // namespace tova::model::display
