// The statements of what reports add to a sheet's ranges: merges, the auto
// filter, validations, conditional formats, names, comments and print areas.
#pragma once

#include <cstdint>

#include "decompile/statement_lines.hpp"
#include "model/workbook.hpp"

namespace tova::decompile {

// Whether a NAME statement makes the name again: a name the statements take, of areas of one sheet.
bool name_statement_makes(const model::DefinedName& name);

void write_sheet_reports(const model::Workbook& book, int32_t sheet, StatementLines& out);

}  // namespace tova::decompile
