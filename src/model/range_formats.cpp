#include "model/range_formats.hpp"

#include <algorithm>

#include "kernel/codes.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"

namespace tova::model {
namespace {

// A row's or column's format changes as the blank cell it gives would.
int change_format(BlankFormat& format, const CellChange& change) {
    Cell blank;
    blank.style = format.style;
    if (format.literal_text) blank.kind = kLiteralText;
    if (int rc = change(blank)) return rc;
    format = {blank.style, blank.kind == kLiteralText};
    return 0;
}

int make_cells(Sheet& sheet, int32_t row, int32_t first_column, int32_t last_column) {
    for (int32_t column = first_column; column <= last_column; ++column)
        if (ensure_cell(sheet, row, column) == nullptr) return kFailed;
    return 0;
}

// Every position of the rectangle, cells made where missing.
int change_every_cell(Sheet& sheet, const XLS_RECT& r, const CellChange& change) {
    for (int32_t row = r.first_row; row <= r.last_row; ++row)
        for (int32_t column = r.first_column; column <= r.last_column; ++column) {
            Cell* cell = ensure_cell(sheet, row, column);
            if (cell == nullptr) return kFailed;
            if (int rc = change(*cell)) return rc;
        }
    return 0;
}

int change_existing_cells(Sheet& sheet, const XLS_RECT& r, const CellChange& change) {
    const int32_t last_row = std::min(r.last_row, sheet.rows_in_use() - 1);
    for (int32_t row = r.first_row; row <= last_row; ++row) {
        Row& cells_of = sheet.rows[row];
        if (cells_of.streamed) return kFailed;
        auto cell = std::lower_bound(cells_of.cells.begin(), cells_of.cells.end(), r.first_column,
                                     [](const Cell& c, int32_t column) { return c.column < column; });
        for (; cell != cells_of.cells.end() && cell->column <= r.last_column; ++cell)
            if (int rc = change(*cell)) return rc;
    }
    return 0;
}

// Where a formatted row crosses the columns, its cells take the row's format
// now, before the columns' formats change under them.
int make_row_crossings(Sheet& sheet, const XLS_RECT& r) {
    for (const FormatRuns::Run& run : sheet.row_formats.runs())
        for (int32_t row = run.first; row <= run.last; ++row)
            if (int rc = make_cells(sheet, row, r.first_column, r.last_column)) return rc;
    return 0;
}

// Rows r1..r2 without a format of their own show each column's format. They
// are given the commonest one, and cells where a column's differs.
int make_column_crossings(Sheet& sheet, const XLS_RECT& r, const BlankFormat& common) {
    const std::vector<FormatRuns::Run> columns = sheet.column_formats.stretches(0, kLastColumn);
    for (const FormatRuns::Run& rows : sheet.row_formats.stretches(r.first_row, r.last_row)) {
        if (!rows.format.empty()) continue;
        for (const FormatRuns::Run& stretch : columns) {
            if (stretch.format == common) continue;
            for (int32_t row = rows.first; row <= rows.last; ++row)
                if (int rc = make_cells(sheet, row, stretch.first, stretch.last)) return rc;
        }
    }
    return 0;
}

}  // namespace

bool spans_whole_rows(const XLS_RECT& rect) { return rect.first_column <= 0 && rect.last_column >= kLastColumn; }

bool spans_whole_columns(const XLS_RECT& rect) { return rect.first_row <= 0 && rect.last_row >= kLastRow; }

int32_t first_streamed_row(const Sheet& sheet, int32_t r1, int32_t r2) {
    const int32_t last = std::min(r2, sheet.rows_in_use() - 1);
    for (int32_t row = std::max(r1, 0); row <= last; ++row)
        if (sheet.rows[row].streamed) return row;
    return -1;
}

int change_cells(Sheet& sheet, const XLS_RECT& r, const CellChange& change) {
    const bool whole_rows = spans_whole_rows(r), whole_columns = spans_whole_columns(r);
    if (!whole_rows && !whole_columns) return change_every_cell(sheet, r, change);
    auto change_blank = [&](BlankFormat& format) { return change_format(format, change); };

    int rc = 0;
    if (whole_rows && whole_columns) {
        // Formatted rows keep their own format; every other row shows its column's.
        rc = sheet.row_formats.change(0, kLastRow, [&](BlankFormat& format) {
            return format.empty() ? 0 : change_blank(format);
        });
        if (rc == 0) rc = sheet.column_formats.change(0, kLastColumn, change_blank);
    } else if (whole_columns) {
        rc = make_row_crossings(sheet, r);
        if (rc == 0) rc = sheet.column_formats.change(r.first_column, r.last_column, change_blank);
    } else {
        const BlankFormat common = sheet.column_formats.most_common(0, kLastColumn);
        rc = make_column_crossings(sheet, r, common);
        if (rc == 0)
            rc = sheet.row_formats.change(r.first_row, r.last_row, [&](BlankFormat& format) {
                if (format.empty()) format = common;
                return change_blank(format);
            });
    }
    return rc != 0 ? rc : change_existing_cells(sheet, r, change);
}

}  // namespace tova::model
