// Dates and times written by a format code, for the codes whose text is the
// same in every language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tova::model {

// The text of `serial`, a day of the 1900 date system, written by the UTF-8
// format code `code` as the spreadsheet writes it. The code may hold years
// (y, yy: two digits; yyy, yyyy: four), months and minutes (m, mm: minutes
// right after hours or right before seconds), days (d, dd), hours (h, hh),
// seconds (s, ss) with their fraction (.0 to .000), elapsed time ([h], [mm],
// [ss], ...), the separators / - : . , and space, 年 月 日 時 分 秒, and quoted
// or backslash-escaped texts; letters count in either case. The time is
// rounded to the precision shown before it is split into its parts, so it
// may carry into the next day. nullopt for any other code (names of months
// and days, AM/PM, colours, conditions, sections, eras), and for a value it
// does not show as a day of the plain range: negative, past 9999-12-31, or
// before 1900-03-01 when a part of the date is shown.
std::optional<std::string> date_code_text(double serial, std::string_view code);

}  // namespace tova::model
