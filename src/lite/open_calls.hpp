// What the opening functions hand to the main library, and what they give back.
#pragma once

#include <string>
#include <string_view>

namespace lumo {

// The argument list `keywords` followed by `name` between double quotes, as it
// is and however long: a name too long for the main library reaches it and is
// refused there. A null name leaves the keyword without a value.
std::string open_list(std::string_view keywords, const char* name);

// A double quote would close the quoted name early and let the rest of it be
// read as further arguments.
bool quotable(const char* name) noexcept;

// The main library's result as open_template and read_book report it: its own
// results of an opening, -8 and the file failures pass, anything else is -1.
int open_result(int main_result) noexcept;

}  // namespace lumo
