// The statements on cells, rows and columns, in groups of related codes, and
// what the groups share: the cell loop, number values and the limit message.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "kernel/failure.hpp"
#include "model/cell_store.hpp"
#include "model/range_formats.hpp"
#include "property/applier_support.hpp"

namespace tova::property {

// Cell formats: fonts, fills, borders, alignment, text control, number formats.
int apply_font(StatementContext& ctx);          // 331-334
int apply_fill(StatementContext& ctx);          // 341-343
int apply_gradient(StatementContext& ctx);      // 351-354
int apply_border(StatementContext& ctx);        // 310-317
int apply_alignment(StatementContext& ctx);     // 401
int apply_text_control(StatementContext& ctx);  // 402-404
int apply_unprotect(StatementContext& ctx);     // 408
int apply_direction(StatementContext& ctx);     // 409
int apply_indent(StatementContext& ctx);        // 410
int apply_format(StatementContext& ctx);        // 406
int apply_format_code(StatementContext& ctx);   // 411
int apply_cell_type(StatementContext& ctx);     // 412

// The error values TYPE=ERROR turns texts into.
std::span<const std::string_view> typed_error_values();

// Ranges, rows and columns.
int apply_merge(StatementContext& ctx);         // 405
int apply_hyperlink(StatementContext& ctx);     // 511
int apply_filter(StatementContext& ctx);        // 512
int apply_height(StatementContext& ctx);        // 221
int apply_new_page(StatementContext& ctx);      // 222
int apply_width(StatementContext& ctx);         // 223

// Data validation.
int apply_validation(StatementContext& ctx);    // 541-545

// Reports a full table for a cell-format statement: TOVA-03008 naming the
// table and its limit, and the setter's code.
int format_limit(StatementContext& ctx, int rc, std::string_view table, int32_t limit);

// Runs `change` (Cell& -> 0 or a setter failure) on every cell of the
// statement's rectangle, row by row, stopping at the first failure; a
// rectangle across whole rows or columns changes their formats and the cells
// that exist (model::change_cells). Each change depends only on the cell's
// format before it, so a cell that starts where an earlier change started
// takes that change's result without a look-up.
int for_each_cell(StatementContext& ctx, const model::CellChange& change);

// The result of model::change_cells as the statement's: a rectangle that would
// make too many cells is refused naming the target; a cell that could not be
// made is an internal error at `where`.
int cells_changed(StatementContext& ctx, int rc, std::string_view where);

}  // namespace tova::property
