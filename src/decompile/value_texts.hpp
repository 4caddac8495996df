// Cell values as a statement's value text: the text that a value put reads
// back as the same value of the same type.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/cell.hpp"

namespace tova::decompile {

// A value in double quotes as the statement tokenizer reads it back: quotes
// doubled, and a trailing blank (which the tokenizer drops once) doubled.
std::string quoted(std::string_view text);

// A number that a value put reads back as the same double: plain digits when
// they fit a number value, else a percentage of the same value (a value put
// divides it by 100 on its decimal text, which gives back the same double).
std::string number_value(double number);
std::string integer_value(int64_t number);

// A text that a value put stores as this text: backslashes doubled (a put
// reads "\n" and "\\"), an apostrophe in front of a text that would read as
// a number, date, formula or the like, and quoted.
std::string text_value(std::string_view text);

// The date, date and time or time of day a cell of that kind shows, when a
// value put reads it back as the same serial; none otherwise.
std::optional<std::string> date_value(uint8_t kind, double serial);

}  // namespace tova::decompile
