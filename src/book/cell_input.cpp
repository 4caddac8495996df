#include "book/cell_input.hpp"

#include "book/work_area.hpp"
#include "kernel/flags.hpp"
#include "model/value_input.hpp"

namespace tova {

int tob_put_cell(XLS_BOOK& book, int32_t sheet, int32_t row, int32_t column, std::string_view value) {
    return tob_put_cell(book, work_area(book)->book, sheet, row, column, value);
}

int tob_put_cell(XLS_BOOK& book, model::Workbook& model, int32_t sheet, int32_t row, int32_t column,
                 std::string_view value) {
    const model::InputOptions options{flag_on(book, XLS_FLAG_TEMPLATE_MODE), flag_on(book, XLS_FLAG_AUTO_WIDTH)};
    if (int rc = model::put_value(model, sheet, row, column, value, options, book.log)) return rc;
    book.cur_row = row;
    book.cur_column = column;
    return 0;
}

}  // namespace tova
