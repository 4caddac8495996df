/*
 * Keeps one Row record per sheet row, except for runs of rows that gave their record up. Those
 * runs are sorted, non-overlapping gaps [first, end), each with `before`, the number of released
 * rows in earlier gaps. A row's record lies at its number minus the released rows before it, found
 * by a binary search over the gaps, and rows inside a gap read as one shared, streamed blank row.
 * release puts a streamed row with no cells and no layout of its own into a gap, and record brings
 * a row back by splitting its gap; insert and resize shift or trim the gaps, and these calls redo
 * the counts through renumber_gaps.
 */
#include "model/row_table.hpp"

#include <algorithm>
#include <utility>

namespace tova::model {
namespace {

Row released_record() {
    Row row;
    row.streamed = true;
    return row;
}

// What a row that gave its record up reads as.
const Row& released_row() {
    static const Row row = released_record();
    return row;
}

}  // namespace

std::vector<RowTable::Gap>::const_iterator RowTable::gap_at_or_after(size_t row) const {
    // The first gap ending past row: either it contains row, or every earlier gap lies wholly
    // below row.
    return std::lower_bound(gaps_.begin(), gaps_.end(), row, [](const Gap& gap, size_t r) { return gap.end <= r; });
}

size_t RowTable::slot(size_t row) const {
    auto gap = gap_at_or_after(row);
    // With gaps [2,5) (before 0) and [8,10) (before 3), and released_ 5, row 6 maps to slot 3 and
    // row 12 to slot 7.
    return row - (gap == gaps_.end() ? released_ : gap->before);
}

const Row& RowTable::released_or_record(size_t row) const {
    auto gap = gap_at_or_after(row);
    if (gap != gaps_.end() && gap->first <= row) return released_row();
    return records_[row - (gap == gaps_.end() ? released_ : gap->before)];
}

Row& RowTable::operator[](size_t row) {
    const Row& found = std::as_const(*this)[row];
    // A released row is shared and must not change, so mutable access gets scratch_, a fresh
    // streamed row; writes to it never reach the table, and the next such call overwrites it.
    if (&found != &released_row()) return const_cast<Row&>(found);
    scratch_ = released_record();
    return scratch_;
}

void RowTable::renumber_gaps() {
    released_ = 0;
    for (Gap& gap : gaps_) {
        gap.before = released_;
        released_ += gap.end - gap.first;
    }
    released_end_ = gaps_.empty() ? 0 : gaps_.back().end;
}

Row& RowTable::record(size_t row) {
    if (row >= released_end_) return records_[row - released_];  // past every gap: no search
    auto found = gap_at_or_after(row);
    if (found == gaps_.end() || found->first > row) return records_[slot(row)];
    // Split the gap around the row, whose record goes where the gap's rows would start.
    const Gap gap = *found;
    // The record goes at the index where the gap's first row would sit: for gap [2,5) with before
    // 0, record(3) leaves gaps [2,3) and [4,5) and puts the record at index 2.
    const size_t at = gap.first - gap.before;
    auto position = gaps_.erase(found);
    if (row + 1 < gap.end) position = gaps_.insert(position, Gap{row + 1, gap.end, 0});
    if (gap.first < row) gaps_.insert(position, Gap{gap.first, row, 0});
    renumber_gaps();
    return *records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(at), released_record());
}

void RowTable::resize(size_t rows) {
    if (rows < size_) {
        while (!gaps_.empty() && gaps_.back().first >= rows) gaps_.pop_back();
        if (!gaps_.empty()) gaps_.back().end = std::min(gaps_.back().end, rows);
        renumber_gaps();
    }
    records_.resize(rows - released_);
    size_ = rows;
}

void RowTable::clear() {
    records_.clear();
    gaps_.clear();
    size_ = released_ = released_end_ = 0;
}

void RowTable::insert(size_t row, Row record) {
    // Gaps below the new row keep their place, gaps at or after it move up one, and a gap the row
    // falls inside splits: inserting at 3 into [2,5) gives [2,3) and [4,6), with the record at
    // index 2.
    size_t before = 0;
    std::vector<Gap> moved;
    for (const Gap& gap : gaps_) {
        if (gap.end <= row) {
            before += gap.end - gap.first;
            moved.push_back(gap);
        } else if (gap.first >= row) {
            moved.push_back({gap.first + 1, gap.end + 1, 0});
        } else {  // the new row splits the gap
            before += row - gap.first;
            moved.push_back({gap.first, row, 0});
            moved.push_back({row + 1, gap.end + 1, 0});
        }
    }
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(row - before), std::move(record));
    gaps_ = std::move(moved);
    renumber_gaps();
    ++size_;
}

void RowTable::release(size_t row) {
    if (row >= size_) return;
    auto found = gap_at_or_after(row);
    if (found != gaps_.end() && found->first <= row) return;  // given up already
    const size_t at = row - (found == gaps_.end() ? released_ : found->before);
    const Row& kept = records_[at];
    // Only a streamed row with no cells and no layout of its own gives its record up; any other
    // row keeps it.
    if (!kept.streamed || !kept.cells.empty() || kept.has_own_layout()) return;

    const size_t index = static_cast<size_t>(found - gaps_.begin());
    const bool joins_before = index > 0 && gaps_[index - 1].end == row;
    const bool joins_after = found != gaps_.end() && found->first == row + 1;
    // A separate new gap is refused once kMaxGaps exist; a row next to an existing gap still joins
    // it, since that adds no gap.
    if (!joins_before && !joins_after && gaps_.size() >= kMaxGaps) return;
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(at));
    if (joins_before && joins_after) {
        gaps_[index - 1].end = gaps_[index].end;
        gaps_.erase(gaps_.begin() + static_cast<std::ptrdiff_t>(index));
    } else if (joins_before) {
        gaps_[index - 1].end = row + 1;
    } else if (joins_after) {
        gaps_[index].first = row;
    } else {
        gaps_.insert(gaps_.begin() + static_cast<std::ptrdiff_t>(index), Gap{row, row + 1, 0});
    }
    // Extending the last gap moves no later gap, so only released_ and released_end_ change,
    // without a full renumbering.
    if (joins_before && !joins_after && index == gaps_.size()) {  // the last gap grew at its end: no gap after it moved
        ++released_;
        released_end_ = row + 1;
        return;
    }
    renumber_gaps();
}

}  // namespace tova::model
