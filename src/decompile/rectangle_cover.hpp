// Covering the cells of a sheet that share a key with few rectangles, so that
// a statement over a rectangle says for many cells at once what each needs.
#pragma once

#include <cstdint>
#include <vector>

#include "tova_api.h"

namespace tova::decompile {

// Keys of a sheet's cells by row, each row's cells in column order.
class KeyGrid {
public:
    struct Entry {
        int32_t column;
        int32_t key;
    };
    void add(int32_t row, int32_t column, int32_t key);
    const std::vector<std::vector<Entry>>& rows() const { return rows_; }

private:
    std::vector<std::vector<Entry>> rows_;
};

struct KeyedRectangle {
    int32_t key;
    XLS_RECT area;  // zero-based, corners in order
};

// Rectangles that cover every cell of the grid once, each over cells of one
// key only and over no position without a cell: greedily, the widest run of a
// row's cells first, then as many rows down as repeat it. In the order of their
// top-left cells.
std::vector<KeyedRectangle> cover(const KeyGrid& grid);

}  // namespace tova::decompile
