// The exports that read cells back out of a book.
#include "api/call_frame.hpp"
#include "book/retrieval.hpp"
#include "book/search.hpp"

using namespace tova;

extern "C" {

// Runs in on_open_book, so an unopened record gives -3 before any output buffer is touched.
TOVA_API int TOVA_get_cell(XLS_BOOK* book, const char* reference, char* value, int value_size, char* type,
                           int type_size) {
    return on_open_book(book, [&](XLS_BOOK& b) { return get_cell(b, reference, value, value_size, type, type_size); });
}

TOVA_API int TOVA_get_format_cell(XLS_BOOK* book, const char* reference, char* value, int value_size, int date_code,
                                  int number_code, int decimals) {
    return on_open_book(book, [&](XLS_BOOK& b) {
        return get_format_cell(b, reference, value, value_size, date_code, number_code, decimals);
    });
}

TOVA_API int TOVA_get_cells(XLS_BOOK* book, int direction, int sheet, int row, int column, int count, char** values) {
    // The braces build get_cells' argument in the order direction, sheet, row, column, count, so
    // that order must match its fields.
    return on_open_book(book, [&](XLS_BOOK& b) { return get_cells(b, {direction, sheet, row, column, count}, values); });
}

TOVA_API int TOVA_search(XLS_BOOK* book, XLS_SEARCH* search, const char* text, char** values) {
    // The search's state lives in the caller's XLS_SEARCH, so nothing is kept here between a first
    // call and its next steps.
    return on_open_book(book, [&](XLS_BOOK& b) { return tova::search(b, search, text, values); });
}

}  // extern "C"
