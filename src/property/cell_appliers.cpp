// Statements on cells, rows and columns: the dispatch table and what the groups share.
#include "property/cell_appliers.hpp"

#include "book/work_area.hpp"
#include "model/cell_ref.hpp"

namespace tova::property {
namespace {

// Each entry covers the codes first_code to last_code inclusive; entries marked true change only
// cell styles, which restyles_cells() reports to callers. find_applier() returns the first entry
// in the first table whose block holds the code.
constexpr ApplierEntry kCellAppliers[] = {
    {stmt::kHeight, stmt::kHeight, apply_height},
    {stmt::kNewPage, stmt::kNewPage, apply_new_page},
    {stmt::kWidth, stmt::kWidth, apply_width},
    {stmt::kBorder, stmt::kBorderDiagonalDown, apply_border, true},
    {stmt::kFontName, stmt::kFontColor, apply_font, true},
    {stmt::kFillColor, stmt::kFillPatternColor, apply_fill, true},
    {stmt::kFillGradationColor1, stmt::kFillGradationVariation, apply_gradient, true},
    {stmt::kAlign, stmt::kAlign, apply_alignment, true},
    {stmt::kWrap, stmt::kShrink, apply_text_control, true},
    {stmt::kMerge, stmt::kMerge, apply_merge},
    {stmt::kFormat, stmt::kFormat, apply_format},
    {stmt::kUnprotect, stmt::kUnprotect, apply_unprotect, true},
    {stmt::kDirection, stmt::kDirection, apply_direction, true},
    {stmt::kIndent, stmt::kIndent, apply_indent, true},
    {stmt::kFormatCode, stmt::kFormatCode, apply_format_code},
    {stmt::kCellType, stmt::kCellType, apply_cell_type},
    {stmt::kHyperlink, stmt::kHyperlink, apply_hyperlink},
    {stmt::kFilter, stmt::kFilter, apply_filter},
    {stmt::kValidationKind, stmt::kValidationList, apply_validation},
};

}  // namespace

std::span<const ApplierEntry> cell_appliers() { return kCellAppliers; }

// Remembers only the most recent style mapping. Example: styles 5, 5, 7, 5 in turn: the first 5
// runs `change` (say 5→12), the second 5 reuses 12, the 7 runs `change` and replaces the memory,
// and the last 5 runs `change` again.
int for_each_cell(StatementContext& ctx, const model::CellChange& change) {
    bool remembered = false;
    int32_t from = 0, to = 0;
    int rc = model::change_cells(*statement_sheet(ctx), ctx.rect, [&](model::Cell& cell) {
        if (remembered && cell.style == from) {
            cell.style = to;
            return 0;
        }
        // The style is read before `change` runs, because `change` may rewrite cell.style.
        const int32_t before = cell.style;
        if (int failed = change(cell)) return failed;
        // The mapping is recorded only after `change` succeeded, so a failed cell is never copied.
        remembered = true;
        from = before;
        to = cell.style;
        return 0;
    });
    return cells_changed(ctx, rc, "for_each_cell() streamed row");
}

// Only kTooManyCells and kFailed are translated; zero and every other code pass through unchanged.
int cells_changed(StatementContext& ctx, int rc, std::string_view where) {
    if (rc == kTooManyCells) return refuse_too_many_cells(ctx.book, ctx.shown_target);
    return rc == kFailed ? internal_error(ctx.book, where) : rc;
}

int format_limit(StatementContext& ctx, int rc, std::string_view table, int32_t limit) {
    // Codes other than kTooLong pass through; kTooLong keeps its own code and gains the CountLimit
    // message naming the table and its limit.
    if (rc != kTooLong) return rc;
    return fail(ctx.book, rc, Msg::CountLimit, {table, static_cast<long long>(limit)});
}

}  // namespace tova::property
