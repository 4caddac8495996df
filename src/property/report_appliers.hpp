// Statements that reports add to ranges: conditional formats, defined names,
// print areas and outlines of rows and columns.
#pragma once

#include <vector>

#include "property/applier_support.hpp"

namespace tova::property {

int apply_conditional(StatementContext& ctx);  // 571-583
int apply_name(StatementContext& ctx);         // 590
int apply_print_area(StatementContext& ctx);   // 591
int apply_outline(StatementContext& ctx);      // 224-225

// Fails with -3 and a message that quotes the whole statement, key and value.
int refuse_statement(StatementContext& ctx, Msg id);

// Every rectangle of the target, corners ordered: a row or rows stand for
// whole rows, a column or columns for whole columns, a cell for itself.
std::vector<XLS_RECT> target_areas(const StatementContext& ctx);

}  // namespace tova::property
