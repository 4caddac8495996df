#include "model/range_formats.hpp"

#include <algorithm>
#include <limits>

#include "kernel/codes.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"

namespace tova::model {
namespace {

constexpr XLS_RECT kNoCells = {0, 0, -1, -1};
constexpr int64_t kUnavailable = std::numeric_limits<int64_t>::max();

int64_t rows_of(const XLS_RECT& r) { return r.last_row < r.first_row ? 0 : int64_t{r.last_row} - r.first_row + 1; }

int64_t columns_of(const XLS_RECT& r) {
    return r.last_column < r.first_column ? 0 : int64_t{r.last_column} - r.first_column + 1;
}

// One way of storing the change of a rectangle.
struct Storage {
    enum Kind { kEveryCell, kWholeColumns, kWholeRows, kWholeSheet } kind = kEveryCell;
    XLS_RECT pinned = kNoCells;  // cells made before the change, so that they keep what they show
    int64_t cells = 0;           // the cells it makes at most
};

// A row's or column's format changes as the blank cell it gives would.
int change_format(BlankFormat& format, const CellChange& change) {
    Cell blank;
    blank.style = format.style;
    if (format.literal_text) blank.kind = kLiteralText;
    if (int rc = change(blank)) return rc;
    format = {blank.style, blank.kind == kLiteralText};
    return 0;
}

int make_cells(Sheet& sheet, const XLS_RECT& r) {
    for (int32_t row = r.first_row; row <= r.last_row; ++row)
        for (int32_t column = r.first_column; column <= r.last_column; ++column)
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

int64_t formatted_rows(const Sheet& sheet, int32_t first, int32_t last) {
    int64_t count = 0;
    for (const FormatRuns::Run& run : sheet.row_formats.runs())
        count += std::max<int64_t>(0, int64_t{std::min(last, run.last)} - std::max(first, run.first) + 1);
    return count;
}

// Columns from `first` on whose format is not `common`.
int64_t columns_unlike(const Sheet& sheet, int32_t first, const BlankFormat& common) {
    int64_t count = 0;
    for (const FormatRuns::Run& stretch : sheet.column_formats.stretches(first, kLastColumn))
        if (!(stretch.format == common)) count += int64_t{stretch.last} - stretch.first + 1;
    return count;
}

// Where a formatted row of the rectangle crosses its columns, the row's cells
// take the row's format now, before the columns' formats change under them.
int make_row_crossings(Sheet& sheet, const XLS_RECT& r) {
    for (const FormatRuns::Run& run : sheet.row_formats.runs())
        for (int32_t row = std::max(run.first, r.first_row); row <= std::min(run.last, r.last_row); ++row)
            if (int rc = make_cells(sheet, {row, r.first_column, row, r.last_column})) return rc;
    return 0;
}

// Rows of the rectangle without a format of their own show each column's
// format. They are given the commonest one from the rectangle's first column
// on, and cells where a column's differs.
int make_column_crossings(Sheet& sheet, const XLS_RECT& r, const BlankFormat& common) {
    const std::vector<FormatRuns::Run> columns = sheet.column_formats.stretches(r.first_column, kLastColumn);
    for (const FormatRuns::Run& rows : sheet.row_formats.stretches(r.first_row, r.last_row)) {
        if (!rows.format.empty()) continue;
        for (const FormatRuns::Run& stretch : columns) {
            if (stretch.format == common) continue;
            if (int rc = make_cells(sheet, {rows.first, stretch.first, rows.last, stretch.last})) return rc;
        }
    }
    return 0;
}

// The rectangle's columns change down every row; the rows above it keep what
// they show there through cells.
Storage as_whole_columns(const Sheet& sheet, const XLS_RECT& r) {
    Storage s{Storage::kWholeColumns, {0, r.first_column, r.first_row - 1, r.last_column}};
    if (first_streamed_row(sheet, 0, r.first_row - 1) >= 0) s.cells = kUnavailable;
    else s.cells = cell_count(s.pinned) + formatted_rows(sheet, r.first_row, kLastRow) * columns_of(r);
    return s;
}

// The rectangle's rows change across every column; the columns left of it
// keep what they show there through cells.
Storage as_whole_rows(const Sheet& sheet, const XLS_RECT& r) {
    Storage s{Storage::kWholeRows, {r.first_row, 0, r.last_row, r.first_column - 1}};
    const BlankFormat common = sheet.column_formats.most_common(r.first_column, kLastColumn);
    const int64_t unformatted = rows_of(r) - formatted_rows(sheet, r.first_row, r.last_row);
    s.cells = cell_count(s.pinned) + unformatted * columns_unlike(sheet, r.first_column, common);
    return s;
}

Storage storage_of(const Sheet& sheet, const XLS_RECT& r) {
    if (spans_whole_rows(r) && spans_whole_columns(r)) return {Storage::kWholeSheet};
    Storage best{Storage::kEveryCell, kNoCells, cell_count(r)};
    if (r.last_row >= kLastRow)
        if (Storage s = as_whole_columns(sheet, r); s.cells < best.cells) best = s;
    if (r.last_column >= kLastColumn)
        if (Storage s = as_whole_rows(sheet, r); s.cells < best.cells) best = s;
    return best;
}

int change_formats(Sheet& sheet, const XLS_RECT& r, Storage::Kind kind, const CellChange& change) {
    auto change_blank = [&](BlankFormat& format) { return change_format(format, change); };
    if (kind == Storage::kWholeSheet) {
        // Formatted rows keep their own format; every other row shows its column's.
        int rc = sheet.row_formats.change(0, kLastRow, [&](BlankFormat& format) {
            return format.empty() ? 0 : change_blank(format);
        });
        return rc != 0 ? rc : sheet.column_formats.change(0, kLastColumn, change_blank);
    }
    if (kind == Storage::kWholeColumns) {
        if (int rc = make_row_crossings(sheet, r)) return rc;
        return sheet.column_formats.change(r.first_column, r.last_column, change_blank);
    }
    const BlankFormat common = sheet.column_formats.most_common(r.first_column, kLastColumn);
    if (int rc = make_column_crossings(sheet, r, common)) return rc;
    return sheet.row_formats.change(r.first_row, r.last_row, [&](BlankFormat& format) {
        if (format.empty()) format = common;
        return change_blank(format);
    });
}

}  // namespace

bool spans_whole_rows(const XLS_RECT& rect) { return rect.first_column <= 0 && rect.last_column >= kLastColumn; }

bool spans_whole_columns(const XLS_RECT& rect) { return rect.first_row <= 0 && rect.last_row >= kLastRow; }

bool reaches_sheet_end(const XLS_RECT& rect) { return rect.last_row >= kLastRow || rect.last_column >= kLastColumn; }

int64_t cell_count(const XLS_RECT& rect) { return rows_of(rect) * columns_of(rect); }

int32_t first_streamed_row(const Sheet& sheet, int32_t r1, int32_t r2) {
    const int32_t last = std::min(r2, sheet.rows_in_use() - 1);
    for (int32_t row = std::max(r1, 0); row <= last; ++row)
        if (sheet.rows[row].streamed) return row;
    return -1;
}

int change_cells(Sheet& sheet, const XLS_RECT& r, const CellChange& change) {
    const Storage storage = storage_of(sheet, r);
    if (storage.cells > kMaxCellsMade) return kTooManyCells;
    if (storage.kind == Storage::kEveryCell) return change_every_cell(sheet, r, change);
    if (int rc = make_cells(sheet, storage.pinned)) return rc;
    if (int rc = change_formats(sheet, r, storage.kind, change)) return rc;
    return change_existing_cells(sheet, r, change);
}

}  // namespace tova::model
