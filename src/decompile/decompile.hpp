// Turning a book back into the statement file that makes it: the statements
// of the property language that, run into a new book, give a book that looks
// and holds the same, and a comment line for each thing they cannot say.
#pragma once

#include <string>

#include "decompile/spelling.hpp"
#include "tova_api.h"

namespace tova::decompile {

// The statement file of the open book (UTF-8, starting with a byte order
// mark) spelt in the language, appended to `out`. 0, or -3 when no book is open.
int decompile_book(XLS_BOOK& book, Language language, std::string& out);

}  // namespace tova::decompile
