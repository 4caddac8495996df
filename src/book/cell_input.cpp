/*
 * Puts a value into a cell under the book's template and width flags and, on success, moves the
 * book's current position to that cell.
 */
#include "book/cell_input.hpp"

#include "kernel/flags.hpp"
#include "model/value_input.hpp"

namespace tova {

int tob_put_cell(XLS_BOOK& book, model::Workbook& model, model::Sheet& sheet, model::Cell& cell, int32_t row,
                 std::string_view value) {
    const model::InputOptions options{flag_on(book, XLS_FLAG_TEMPLATE_MODE), flag_on(book, XLS_FLAG_AUTO_WIDTH)};
    if (int rc = model::put_value(model, sheet, cell, value, options, book.log)) return rc;
    // Reached only when put_value returned 0.
    book.cur_row = row;
    book.cur_column = cell.column;
    return 0;
}

}  // namespace tova
