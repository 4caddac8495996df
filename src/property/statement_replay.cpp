/*
 * Lets a repeated style statement skip the ordinary path. RestyleLesson is built before a
 * statement runs and records the styles of its target's cells. learn_from_success, called after
 * the statement succeeded, teaches the memo each before-and-after style pair under the statement's
 * ChangeName. replayed later looks that name up for a new target, checks every cell before it
 * touches any, and so restyles either all the cells or none. Both sides accept only a plain range
 * such as A5:H5 on the current sheet, of at most RestyleLesson::kMaxCells cells.
 */
#include "property/statement_replay.hpp"

#include <algorithm>
#include <span>

#include "kernel/flags.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"
#include "model/range_formats.hpp"
#include "property/appliers.hpp"

namespace tova::property {
namespace {

// A target with more than three column letters or more than seven row digits is never plain,
// because the character left over breaks the range syntax, so such a statement runs the ordinary
// way.
constexpr size_t kMaxColumnLetters = 3;
constexpr size_t kMaxRowDigits = 7;

bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One corner written as capitals then digits without a leading zero (H5):
// its 0-based row and column, moving `position` past it.
bool read_corner(std::string_view text, size_t& position, int32_t& row, int32_t& column) {
    const size_t letters_start = position;
    while (position < text.size() && is_capital(text[position])) ++position;
    const size_t letters = position - letters_start;
    // This refuses a corner with no letters, or too many of them, a corner whose letters have
    // nothing after them, and a row that starts with 0, which also rules out row 0.
    if (letters == 0 || letters > kMaxColumnLetters || position == text.size() || text[position] == '0') return false;
    column = model::column_from_letters(text.substr(letters_start, letters));
    int64_t number = 0;
    const size_t digits_start = position;
    while (position < text.size() && is_digit(text[position]) && position - digits_start < kMaxRowDigits)
        number = number * 10 + (text[position++] - '0');
    // Rows are 1-based in the text: H5 gives row 4, and column_from_letters turns H into its
    // column.
    row = static_cast<int32_t>(number - 1);
    // At least one digit must follow the letters ("H:" fails), and the row must not pass the
    // sheet's last row.
    return position > digits_start && column >= 0 && number <= int64_t{model::kLastRow} + 1;
}

// The rectangle (corners in order) of a target written as two such corners
// joined by ":" (A5:H5) that the memo may answer for: a few cells, short of
// the sheet's last row and column, where no row or column format stands in
// for cells.
std::optional<XLS_RECT> plain_range(std::string_view target) {
    XLS_RECT rect{};
    size_t position = 0;
    if (!read_corner(target, position, rect.first_row, rect.first_column)) return std::nullopt;
    if (position == target.size() || target[position++] != ':') return std::nullopt;
    if (!read_corner(target, position, rect.last_row, rect.last_column) || position != target.size())
        return std::nullopt;
    if (rect.first_row > rect.last_row) std::swap(rect.first_row, rect.last_row);
    if (rect.first_column > rect.last_column) std::swap(rect.first_column, rect.last_column);
    // Corners are put in order first, so H5:A5 equals A5:H5. A5:H5 is 8 cells and passes. A1:H9 is
    // 72 cells, over the limit of 64, so it runs the ordinary way.
    if (model::reaches_sheet_end(rect) || model::cell_count(rect) > RestyleLesson::kMaxCells) return std::nullopt;
    return rect;
}

model::Sheet* current_sheet(const XLS_BOOK& book, WorkArea& area) {
    std::vector<model::Sheet>& sheets = area.book.sheets;
    return book.cur_sheet >= 0 && book.cur_sheet < static_cast<int32_t>(sheets.size()) ? &sheets[book.cur_sheet]
                                                                                     : nullptr;
}

}  // namespace

// The layout is the charset byte, the length of the words, then the words, then the value. With
// the length byte, words "ab" with value "c" and words "a" with value "bc" get different names. A
// name that would not fit leaves size_ at 0, so view() is empty.
ChangeName::ChangeName(int charset, std::string_view words, std::string_view value) noexcept {
    const size_t size = 2 + words.size() + value.size();
    if (size > bytes_.size()) return;
    bytes_[0] = static_cast<char>(charset);
    bytes_[1] = static_cast<char>(words.size());
    std::copy(value.begin(), value.end(), std::copy(words.begin(), words.end(), bytes_.begin() + 2));
    size_ = size;
}

bool replayed(XLS_BOOK& book, WorkArea& area, std::string_view key, std::string_view value) {
    const size_t dot = key.find('.');
    // A key without a dot after its target, and any statement in template mode, runs the ordinary
    // way.
    if (dot == std::string_view::npos || flag_on(book, XLS_FLAG_TEMPLATE_MODE)) return false;
    const std::optional<XLS_RECT> rect = plain_range(key.substr(0, dot));
    model::Sheet* sheet = current_sheet(book, area);
    if (!rect || sheet == nullptr) return false;
    // The words start at the first dot, dot included.
    const ChangeName name(area.book.charset, key.substr(dot), value);
    if (name.view().empty()) return false;
    const model::FormatChangeMemo::Change* change = area.book.styles.changes.find(name.view());
    if (change == nullptr) return false;

    // Every cell is answered for before any changes, so a statement the memo
    // cannot finish runs the ordinary way from the start.
    std::array<std::span<model::Cell>, RestyleLesson::kMaxCells> rows;
    // rows holds one span per row. A plain range never has more rows than cells, so kMaxCells
    // spans are enough.
    std::array<int32_t, RestyleLesson::kMaxCells> styles;
    const size_t width = static_cast<size_t>(rect->last_column - rect->first_column + 1);
    size_t count = 0;
    for (int32_t row = rect->first_row; row <= rect->last_row; ++row) {
        std::span<model::Cell>& cells = rows[row - rect->first_row];
        cells = model::cells_between(*sheet, row, rect->first_column, rect->last_column);
        // A row with fewer cells than columns has a cell that does not exist, and the memo cannot
        // answer for a missing cell.
        if (cells.size() != width) return false;
        for (const model::Cell& cell : cells) {
            styles[count] = change->becomes(cell.style);
            // A negative answer means the memo has not seen this style under this name. Returning
            // here leaves every cell untouched.
            if (styles[count++] < 0) return false;
        }
    }
    count = 0;
    for (int32_t row = rect->first_row; row <= rect->last_row; ++row)
        for (model::Cell& cell : rows[row - rect->first_row]) cell.style = styles[count++];
    return true;
}

RestyleLesson::RestyleLesson(XLS_BOOK& book, const PropertyKey& parsed, std::string_view key, std::string_view value)
    : book_(book), name_(charset_of(book), key.substr(std::min(key.size(), parsed.target_text.size())), value) {
    // Only a cell-restyling statement is watched, and only when it has one target with no sheet
    // named in it and a name that fits. Otherwise watching_ stays false and learn_from_success
    // does nothing.
    if (!restyles_cells(parsed.code) || parsed.target.sheet >= 0 || parsed.target.count != 1 || name_.view().empty())
        return;
    const std::optional<XLS_RECT> rect = plain_range(parsed.target_text);
    const model::Sheet* sheet = current_sheet(book, *work_area(book));
    if (!rect || sheet == nullptr) return;
    rect_ = *rect;
    size_t count = 0;
    for (int32_t row = rect_.first_row; row <= rect_.last_row; ++row)
        for (int32_t column = rect_.first_column; column <= rect_.last_column; ++column) {
            const model::Cell* cell = model::find_cell(*sheet, row, column);
            // Styles are stored row by row, in the same order learn_from_success walks them again;
            // -1 marks a cell that did not exist.
            styles_before_[count++] = cell != nullptr ? cell->style : -1;
        }
    watching_ = true;
}

// Call this only after the statement succeeded. A cell that was absent before, or is absent now,
// teaches nothing.
void RestyleLesson::learn_from_success() {
    model::Sheet* sheet = current_sheet(book_, *work_area(book_));
    if (!watching_ || sheet == nullptr) return;
    model::FormatChangeMemo& memo = styles_of(book_).changes;
    size_t count = 0;
    for (int32_t row = rect_.first_row; row <= rect_.last_row; ++row)
        for (int32_t column = rect_.first_column; column <= rect_.last_column; ++column) {
            const int32_t before = styles_before_[count++];
            const model::Cell* cell = model::find_cell(*sheet, row, column);
            if (before >= 0 && cell != nullptr) memo.learn(name_.view(), before, cell->style);
        }
}

}  // namespace tova::property
