// A sheet's rows by number. Reports stream millions of rows through the rows
// file, and a record kept for each would grow memory with every row: a
// streamed row that has nothing of its own left (no cells in memory, no
// height, visibility, page break or outline) gives its record up. Such a row reads as a
// streamed row without cells; asking for it to change brings its record back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "model/cell.hpp"

namespace tova::model {

// Outline bits of a row (Row::outline) and of a column (Sheet::column_outline):
// the level 0-7, and the summary row or column of a collapsed group.
constexpr uint8_t kOutlineLevelMask = 7;
constexpr uint8_t kOutlineCollapsed = 8;
constexpr int32_t kMaxOutlineLevel = 7;

struct Row {
    std::vector<Cell> cells;   // the cells the row has, in column order
    uint16_t height = 0xFFFF;  // hundredths of a point; all ones when unset
    uint8_t options[2] = {0xFF, 0xFF};  // [0] hidden, [1] page break before this row (0 = on)
    bool streamed = false;     // the cells went to the sheet's rows file
    uint8_t outline = 0;       // bits 0-2 the outline level, kOutlineCollapsed

    // One past the highest column among the row's cells; 0 without cells.
    int32_t columns_in_use() const { return cells.empty() ? 0 : cells.back().column + 1; }
    bool has_height() const { return height != 0xFFFF && height > 0; }
    bool hidden() const { return options[0] == 0; }
    bool page_break() const { return options[1] == 0; }
    int32_t outline_level() const { return outline & kOutlineLevelMask; }
    // Whether the row differs from a fresh one beyond its cells and streaming
    // (every field a statement can set on a row belongs here).
    bool has_own_layout() const {
        return height != 0xFFFF || options[0] != 0xFF || options[1] != 0xFF || outline != 0;
    }
};

class RowTable {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    const Row& operator[](size_t row) const {
        return row >= released_end_ ? records_[row - released_] : released_or_record(row);
    }
    // A row's record to change. A row that gave its record up answers with a
    // scratch copy whose changes are lost: record() brings a record back.
    Row& operator[](size_t row);
    Row& record(size_t row);

    void resize(size_t rows);
    void reserve(size_t rows) { records_.reserve(rows); }
    size_t capacity() const { return records_.capacity(); }
    void clear();
    // A record before `row`: the rows from there move down one.
    void insert(size_t row, Row record);
    // Gives up the record of a streamed row that has nothing of its own left.
    void release(size_t row);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = const Row*;
        using reference = const Row&;

        const_iterator(const RowTable* table, size_t row) : table_(table), row_(row) {}
        const Row& operator*() const { return (*table_)[row_]; }
        const Row* operator->() const { return &(*table_)[row_]; }
        const_iterator& operator++() {
            ++row_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++row_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return row_ == other.row_; }

    private:
        const RowTable* table_;
        size_t row_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

private:
    // Rows [first, end) have no records; `before` rows were released ahead of them.
    struct Gap {
        size_t first;
        size_t end;
        size_t before;
    };
    // Past this many runs of released rows, rows stop giving their records up:
    // looking a row up walks the runs.
    static constexpr size_t kMaxGaps = 256;

    const Row& released_or_record(size_t row) const;
    // The gap holding `row`, or the first gap after it.
    std::vector<Gap>::const_iterator gap_at_or_after(size_t row) const;
    size_t slot(size_t row) const;
    void renumber_gaps();

    std::vector<Row> records_;  // the rows outside the gaps, in order
    std::vector<Gap> gaps_;     // ascending, apart from one another
    size_t size_ = 0;
    size_t released_ = 0;       // rows in all gaps
    size_t released_end_ = 0;   // the end of the last gap
    Row scratch_;
};

}  // namespace tova::model
