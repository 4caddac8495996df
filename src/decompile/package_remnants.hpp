// What a book read from a package keeps only as the package's own parts and
// fragments, which the statements cannot make again: named for the comment
// lines of a decompiled book.
#pragma once

#include <string>
#include <vector>

#include "model/workbook.hpp"

namespace tova::decompile {

// "WHAT PLACE" notes, one per kind of thing and sheet (or the book).
std::vector<std::string> package_remnants(const model::Workbook& book);

// What the model holds that the statements do not make (pictures, charts,
// shapes, tables, sparklines, form controls), one note each.
std::vector<std::string> model_remnants(const model::Workbook& book);

}  // namespace tova::decompile
