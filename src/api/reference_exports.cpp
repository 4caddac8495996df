// The exports that name cells and ranges and answer what a reference names.
#include "api/call_frame.hpp"
#include "book/reference_queries.hpp"

using namespace tova;

extern "C" {

// Needs no book, so there is no record to hold a message: only an exception becomes kNoMemory, and
// every other result is print_cell_name's own.
TOVA_API int TOVA_cell_name(int row, int column, char* name) {
    return guarded_free(kNoMemory, [&] { return print_cell_name(row, column, name); });
}

TOVA_API int TOVA_cell_range(int first_row, int first_column, int last_row, int last_column, char* range) {
    return guarded_free(kNoMemory,
                        [&] { return print_range_name(first_row, first_column, last_row, last_column, range); });
}

TOVA_API int TOVA_is_cell(XLS_BOOK* book, const char* reference, int* row, int* column) {
    // Outputs are zeroed before the frame runs, so a null book or an unopened record still leaves
    // 0 in each of them.
    clear_outputs({row, column});
    return on_open_book(book, [&](XLS_BOOK& b) { return cell_position(b, reference, row, column); });
}

TOVA_API int TOVA_is_range(XLS_BOOK* book, const char* reference, int* first_row, int* first_column,
                           int* last_row, int* last_column) {
    clear_outputs({first_row, first_column, last_row, last_column});
    return on_open_book(book, [&](XLS_BOOK& b) {
        return range_position(b, reference, first_row, first_column, last_row, last_column);
    });
}

// count_on_open_book returns 0 rather than -3 for an unopened record, since the result is a count;
// the reason stays in the record's code and message.
TOVA_API int TOVA_row_num(XLS_BOOK* book) {
    return count_on_open_book(book, [&](XLS_BOOK& b) { return rows_in_use(b); });
}

// This row is zero-based, unlike the one-based rows of TOVA_cell_name and TOVA_cell_range.
TOVA_API int TOVA_column_num(XLS_BOOK* book, int row) {
    return count_on_open_book(book, [&](XLS_BOOK& b) { return columns_in_use(b, row); });
}

}  // extern "C"
