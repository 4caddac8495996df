/*
 * Turns a stored cell into a StoredValue for retrieval. One overload finds the cell by its
 * zero-based position and the other reads a cell already at hand, filling the number, text, result
 * or string index according to the cell's kind. Doubles and integers also get a display code,
 * taken from the cell's format: either a built-in number-format id or the kind of an entry in the
 * book's registry. columns_in_use checks the row index before it asks the row.
 */
#include "book/stored_value.hpp"

#include "model/cell_display_code.hpp"
#include "model/cell_store.hpp"
#include "model/display_codes.hpp"

namespace tova {
namespace {

// The number format a cell's format names: a built-in id, or an entry of the
// book's registry whose display code speaks for it.
int display_code_of(const model::StyleRegistry& styles, const model::Cell& cell) {
    const model::XLS_XF& xf = model::cell_format(styles, cell);
    const auto kind = static_cast<model::CellKind>(cell.kind);
    constexpr int32_t kNoBuiltinId = -1;
    // A built-in id is passed on as it is; only a table index looks in the registry.
    if (xf.numfmt_kind == model::kNumFmtBuiltinId) return model::display_code_of_cell(xf.numfmt, model::display::kNone, kind);
    int registered = model::display::kNone;
    // Registry entries are counted from 1, so index 1 reads numfmts[0]. An index of 0 or one past
    // the registry's size keeps kNone, so the call then has neither a built-in id nor a registered
    // kind.
    if (xf.numfmt_kind == model::kNumFmtTableIndex && xf.numfmt >= 1 &&
        static_cast<size_t>(xf.numfmt) <= styles.numfmts.size())
        registered = styles.numfmts[static_cast<size_t>(xf.numfmt) - 1].kind;
    return model::display_code_of_cell(kNoBuiltinId, registered, kind);
}

}  // namespace

StoredValue stored_value(const model::Workbook& book, const model::Sheet& sheet, int32_t row, int32_t column) {
    const model::Cell* cell = model::find_cell(sheet, row, column);
    return cell == nullptr ? StoredValue{} : stored_value(book, *cell);
}

StoredValue stored_value(const model::Workbook& book, const model::Cell& cell) {
    StoredValue value;
    value.kind = static_cast<model::CellKind>(cell.kind);
    if (model::holds_number(cell.kind)) {
        value.number = cell.value.number;  // dates and times as serial days
    } else if (cell.kind == model::kInteger || cell.kind == model::kBoolean) {
        value.number = cell.value.integer;
    } else if (cell.kind == model::kLiteralText || cell.kind == model::kError) {
        value.text = cell.text();
    } else if (cell.kind == model::kSharedString) {
        value.string_index = cell.value.string_index;
    } else if (model::holds_formula(cell.kind)) {
        value.text = cell.formula();
        value.result = cell.formula_result();
    } else {
        // Any kind not handled above reads as kEmpty.
        value.kind = model::kEmpty;
    }
    // A boolean holds an int64 but gets no display code; only doubles and kInteger cells do.
    if (std::holds_alternative<double>(value.number) || value.kind == model::kInteger)
        value.display_code = display_code_of(book.styles, cell);
    return value;
}

int32_t columns_in_use(const model::Sheet& sheet, int32_t row) {
    if (row < 0 || row >= sheet.rows_in_use()) return 0;
    return sheet.rows[static_cast<size_t>(row)].columns_in_use();
}

}  // namespace tova
