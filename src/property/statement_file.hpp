// Statement files: FILE=name [CHARSET=...], one statement list a line.
#pragma once

#include "tova_api.h"

namespace tova::property {

// Runs every line of the statement file the list names; "!" lines are
// comments. Stops at the first failing line, whose message stays.
int read_statement_file(XLS_BOOK& book, const char* list);

}  // namespace tova::property
