// Refusing a formula the spreadsheet application could not read, before it
// reaches a cell: the caller learns which formula and where it goes wrong.
#pragma once

#include <string_view>

#include "tova_api.h"

namespace tova::model {

// 0, or -3 with a message naming the formula (with its "=") and the
// character, counted from the "=" as the first, where it stops making sense.
int check_formula(std::string_view formula, XLS_LOG& log);

}  // namespace tova::model
