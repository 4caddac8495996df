/*
 * Covers a keyed grid greedily with rectangles. KeyGrid::add collects each row's entries. cover
 * walks the rows top to bottom; at each uncovered entry it takes the longest run of adjacent
 * columns with the same key, then extends that run downward while each next row holds exactly the
 * same run, uncovered. A covered flag per entry, parallel to each row, keeps any cell out of two
 * rectangles.
 */
#include "decompile/rectangle_cover.hpp"

#include <algorithm>

namespace tova::decompile {

// Entries are appended unsorted, so callers must add a row's cells in ascending column order; rows
// never added to stay empty.
void KeyGrid::add(int32_t row, int32_t column, int32_t key) {
    if (rows_.size() <= static_cast<size_t>(row)) rows_.resize(static_cast<size_t>(row) + 1);
    rows_[static_cast<size_t>(row)].push_back({column, key});
}

namespace {

// Where the run of `width` columns from `first` starts in a row, when every
// position of it holds an uncovered cell of the key; else -1.
int64_t matching_run(const std::vector<KeyGrid::Entry>& row, const std::vector<char>& covered, int32_t first,
                     int32_t width, int32_t key) {
    // Example: for row columns 2,3,4,7 with first 3 and width 2, start is 1 and columns 3,4 match;
    // with width 3, the third entry is column 7, so the result is -1.
    auto it = std::lower_bound(row.begin(), row.end(), first,
                               [](const KeyGrid::Entry& e, int32_t column) { return e.column < column; });
    const size_t start = static_cast<size_t>(it - row.begin());
    // Too few entries remain after start to hold the run.
    if (start + static_cast<size_t>(width) > row.size()) return -1;
    for (int32_t i = 0; i < width; ++i) {
        const KeyGrid::Entry& e = row[start + static_cast<size_t>(i)];
        if (e.column != first + i || e.key != key || covered[start + static_cast<size_t>(i)]) return -1;
    }
    return static_cast<int64_t>(start);
}

}  // namespace

std::vector<KeyedRectangle> cover(const KeyGrid& grid) {
    const auto& rows = grid.rows();
    std::vector<std::vector<char>> covered(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) covered[r].assign(rows[r].size(), 0);
    std::vector<KeyedRectangle> out;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        for (size_t i = 0; i < row.size(); ++i) {
            if (covered[r][i]) continue;
            const int32_t key = row[i].key;
            size_t end = i + 1;
            // The run ends at a column gap, a different key, or an entry already covered from a
            // rectangle above.
            while (end < row.size() && !covered[r][end] && row[end].key == key &&
                   row[end].column == row[end - 1].column + 1)
                ++end;
            const int32_t first = row[i].column;
            const auto width = static_cast<int32_t>(end - i);
            std::fill(covered[r].begin() + static_cast<std::ptrdiff_t>(i),
                      covered[r].begin() + static_cast<std::ptrdiff_t>(end), 1);
            size_t last = r;
            // Extension stops at the first row lacking the exact run, including an empty row, so a
            // rectangle never spans a gap.
            for (size_t below = r + 1; below < rows.size(); ++below) {
                const int64_t start = matching_run(rows[below], covered[below], first, width, key);
                if (start < 0) break;
                std::fill_n(covered[below].begin() + start, width, 1);
                last = below;
            }
            // Corners are (r, first) and (last, first + width - 1); a 3-wide run repeated in the
            // next two rows spans rows r to r + 2.
            out.push_back({key, {static_cast<int32_t>(r), first, static_cast<int32_t>(last), first + width - 1}});
        }
    }
    return out;
}

}  // namespace tova::decompile
