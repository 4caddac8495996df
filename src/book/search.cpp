#include "book/search.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "book/retrieval.hpp"
#include "book/retrieval_texts.hpp"
#include "book/stored_value.hpp"
#include "book/work_area.hpp"
#include "kernel/failure.hpp"
#include "kernel/flags.hpp"
#include "model/cell_ref.hpp"
#include "model/sheet_names.hpp"
#include "platform/ascii.hpp"
#include "platform/encoding.hpp"

// Callers compiled against the record's layout of old: keep it to the byte.
static_assert(sizeof(XLS_SEARCH) == 156);
static_assert(offsetof(XLS_SEARCH, sheet_name) == 8 && offsetof(XLS_SEARCH, range) == 102);
static_assert(offsetof(XLS_SEARCH, direction) == 136 && offsetof(XLS_SEARCH, column) == 152);

namespace tova {
namespace {

struct Position {
    int32_t sheet = 0;
    int32_t row = 0;
    int32_t column = 0;
};

// What a cell's value text is compared with, and how.
struct Needle {
    std::string utf8;
    bool ignore_case = false;
    bool unload = false;
    int32_t max_string_bytes = 0;

    bool matches(std::string_view value_text) const {
        return ignore_case ? equals_ignoring_case(value_text, utf8) : value_text == utf8;
    }
};

// A record's text field need not end with a NUL; nothing past the field is read.
template <size_t N>
std::string_view field_text(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

// The sheets a new search walks, as first and one past the last index.
int sheets_to_search(XLS_BOOK& book, const XLS_SEARCH& search, int32_t& first, int32_t& end) {
    const model::Workbook& workbook = work_area(book)->book;
    if (workbook.sheets.empty()) return fail(book, kBadArgument, Msg::NoSheet);
    const std::string_view name = field_text(search.sheet_name);
    if (name.empty()) {
        first = 0;
        end = static_cast<int32_t>(workbook.sheets.size());
        return 0;
    }
    first = find_sheet(workbook, enc::conv_charset(charset_of(book), enc::kUtf8, name));
    if (first < 0) return fail(book, kBadArgument, Msg::BadSheetName, {std::string_view(quoted(charset_of(book), name))});
    end = first + 1;
    return 0;
}

// The rectangle a new search covers, its corners in order and inside the sheet.
int area_to_search(XLS_BOOK& book, const XLS_SEARCH& search, XLS_RECT& area) {
    const std::string_view range = field_text(search.range);
    if (range.empty()) {
        // The limits are the caller's fields: any value keeps the area inside the sheet.
        area = {0, 0, std::clamp(book.max_rows, 0, model::kLastRow + 1) - 1,
                std::clamp(book.max_columns, 0, model::kLastColumn + 1) - 1};
        return 0;
    }
    if (model::parse_range_simple(range, area) != 0)
        return fail(book, kBadArgument, Msg::BadRange, {std::string_view(quoted(charset_of(book), range))});
    if (area.first_row > area.last_row) std::swap(area.first_row, area.last_row);
    if (area.first_column > area.last_column) std::swap(area.first_column, area.last_column);
    return 0;
}

// The first column of the row within first..last whose value text equals the
// needle, or -1. Only the row's cells are visited; a column between them
// holds an empty text, which only an empty needle equals.
int32_t equal_column(const model::Workbook& workbook, const model::Row& row, int32_t first, int32_t last,
                     const Needle& needle) {
    last = std::min(last, row.columns_in_use() - 1);
    auto cell = std::lower_bound(row.cells.begin(), row.cells.end(), first,
                                 [](const model::Cell& c, int32_t column) { return c.column < column; });
    int32_t unvisited = first;
    for (; cell != row.cells.end() && cell->column <= last; ++cell) {
        if (needle.utf8.empty() && cell->column > unvisited) return unvisited;
        const StoredValue value = stored_value(workbook, *cell);
        const RetrievalFormat format = value_text_format(value, needle.unload, needle.max_string_bytes);
        if (needle.matches(retrieved_utf8_text(workbook, value, format))) return cell->column;
        unvisited = cell->column + 1;
    }
    return needle.utf8.empty() && unvisited <= last ? unvisited : -1;
}

bool find_equal_cell(const model::Workbook& workbook, int32_t first_sheet, int32_t end_sheet, const XLS_RECT& area,
                     const Needle& needle, Position& found) {
    for (int32_t s = first_sheet; s < end_sheet; ++s) {
        const model::Sheet& sheet = workbook.sheets[static_cast<size_t>(s)];
        const int32_t last_row = std::min(area.last_row, sheet.rows_in_use() - 1);
        for (int32_t r = area.first_row; r <= last_row; ++r) {
            const int32_t column =
                equal_column(workbook, sheet.rows[static_cast<size_t>(r)], area.first_column, area.last_column, needle);
            if (column >= 0) {
                found = {s, r, column};
                return true;
            }
        }
    }
    return false;
}

// The steps a found cell offers: the further columns (reading down) or rows
// (reading along) of the merged range it is the top-left cell of.
int32_t steps_through_merge(const model::Workbook& workbook, const Position& at, int32_t direction) {
    for (const model::MergedRange& merge : workbook.merges) {
        const XLS_RECT& a = merge.area;
        const int32_t top = std::min(a.first_row, a.last_row), left = std::min(a.first_column, a.last_column);
        if (merge.sheet != at.sheet || top != at.row || left != at.column) continue;
        return direction != 0 ? std::max(a.first_column, a.last_column) - left : std::max(a.first_row, a.last_row) - top;
    }
    return 0;
}

int read_from(XLS_BOOK& book, const XLS_SEARCH& search, const Position& start, char** values) {
    return get_cells(book, {search.direction, start.sheet, start.row, start.column, search.count}, values);
}

int next_step(XLS_BOOK& book, XLS_SEARCH& search, char** values) {
    Position start{search.sheet, search.row, search.column};
    const bool across = search.direction != 0;
    int32_t& moved = across ? start.column : start.row;
    if (moved >= (across ? model::kLastColumn : model::kLastRow))
        return fail_silently(book, across ? kNoSuchColumn : kNoSuchRow);
    ++moved;
    if (int rc = read_from(book, search, start, values)) return rc;
    search.row = start.row;
    search.column = start.column;
    --search.remaining;
    return 0;
}

int new_search(XLS_BOOK& book, XLS_SEARCH& search, const char* text, char** values) {
    if (text == nullptr) return missing_argument(book, "text");
    int32_t first_sheet = 0, end_sheet = 0;
    if (int rc = sheets_to_search(book, search, first_sheet, end_sheet)) return rc;
    XLS_RECT area{};
    if (int rc = area_to_search(book, search, area)) return rc;
    const Needle needle{enc::conv_charset(charset_of(book), enc::kUtf8, text), search.mode == 1,
                        flag_on(book, XLS_FLAG_UNLOAD), book.max_string_bytes};
    const model::Workbook& workbook = work_area(book)->book;
    Position found;
    if (!find_equal_cell(workbook, first_sheet, end_sheet, area, needle, found))
        return fail(book, kNotFound, Msg::TextNotFound, {std::string_view(quoted(charset_of(book), text))});
    if (int rc = read_from(book, search, found, values)) return rc;
    search.sheet = found.sheet;
    search.row = found.row;
    search.column = found.column;
    search.remaining = steps_through_merge(workbook, found, search.direction);
    return 0;
}

}  // namespace

int search(XLS_BOOK& book, XLS_SEARCH* search, const char* text, char** values) {
    if (search == nullptr) return missing_argument(book, "search");
    if (search->count > 0 && values == nullptr) return missing_argument(book, "values");
    return search->remaining > 0 ? next_step(book, *search, values) : new_search(book, *search, text, values);
}

}  // namespace tova
