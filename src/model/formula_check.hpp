// Refusing a formula the spreadsheet application could not read, before it
// reaches a cell: the caller learns which formula and where it goes wrong.
#pragma once

#include <string>

#include "tova_api.h"

namespace tova::model {

// 0 with the formula in the form the file format holds it (functions newer
// than the format's first edition written "_xlfn.NAME", as the application
// writes them and requires them), or -3 with a message naming the formula
// (with its "=") and the character, counted from the "=" as the first,
// where it stops making sense.
int check_formula(std::string& formula, XLS_LOG& log);

}  // namespace tova::model
