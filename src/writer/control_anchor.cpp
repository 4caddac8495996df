// Where a form control lies on its sheet, as the application lays the sheet
// out in pixels at 96 per inch: a column of w characters is w times 7 pixels
// and 5 pixels of margin, a row its height in points.
#include <algorithm>
#include <cmath>

#include "writer/annotation_parts.hpp"

namespace tova::writer {
namespace {

constexpr double kDefaultColumnWidth = 8.38;
constexpr int32_t kLastColumn = 16383;
constexpr int32_t kLastRow = 1048575;

class SheetGeometry {
public:
    explicit SheetGeometry(const model::Sheet& sheet) : sheet_(sheet) {}

    int64_t column_pixels(int32_t column) const {
        double width = kDefaultColumnWidth;
        if (sheet_.properties.columns_sized() && column < static_cast<int32_t>(sheet_.column_widths.size()) &&
            sheet_.column_widths[column] != 0)
            width = sheet_.column_widths[column];
        if (width <= 0) return 0;
        return width < 1 ? std::llround(width * 12) : std::llround(width * 7) + 5;
    }

    int64_t row_pixels(int32_t row) const {
        int32_t hundredths = sheet_.properties.default_row_height;
        if (row < sheet_.rows_in_use()) {
            const model::Row& r = sheet_.rows[row];
            if (r.hidden()) return 0;
            if (r.has_height()) hundredths = r.height;
        }
        return std::llround(hundredths / 100.0 * 96 / 72);
    }

    // From the start of `index`, `pixels` further on: the column (row) that
    // lies in and the pixels into it, never beyond the sheet's last one.
    void advance_column(int32_t& index, int64_t& pixels) const {
        for (int64_t size; pixels >= (size = column_pixels(index)) && index < kLastColumn; ++index) pixels -= size;
    }
    void advance_row(int32_t& index, int64_t& pixels) const {
        for (int64_t size; pixels >= (size = row_pixels(index)) && index < kLastRow; ++index) pixels -= size;
    }

    int64_t columns_before(int32_t column) const {
        int64_t sum = 0;
        for (int32_t c = 0; c < column; ++c) sum += column_pixels(c);
        return sum;
    }
    int64_t rows_before(int32_t row) const {
        int64_t sum = 0;
        for (int32_t r = 0; r < row; ++r) sum += row_pixels(r);
        return sum;
    }

private:
    const model::Sheet& sheet_;
};

}  // namespace

ControlAnchor control_anchor(const model::Sheet& sheet, const model::Control& control) {
    const SheetGeometry geometry(sheet);
    ControlAnchor at{.first_column = control.column, .first_row = control.row};
    // A sheet is less than this many pixels across and down.
    constexpr double kFarthest = 1e10;
    at.left = std::llround(std::clamp(control.offset_x, 0.0, kFarthest));
    at.top = std::llround(std::clamp(control.offset_y, 0.0, kFarthest));
    geometry.advance_column(at.first_column, at.left);
    geometry.advance_row(at.first_row, at.top);
    at.last_column = at.first_column;
    at.last_row = at.first_row;
    at.right = at.left + std::max(control.width, 1);
    at.bottom = at.top + std::max(control.height, 1);
    geometry.advance_column(at.last_column, at.right);
    geometry.advance_row(at.last_row, at.bottom);
    at.x = geometry.columns_before(at.first_column) + at.left;
    at.y = geometry.rows_before(at.first_row) + at.top;
    return at;
}

}  // namespace tova::writer
