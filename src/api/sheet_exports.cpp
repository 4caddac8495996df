// The exports that select, add and name sheets.
#include "api/call_frame.hpp"
#include "book/sheet_selection.hpp"

using namespace tova;

extern "C" {

// Each export passes the caller's book pointer and a lambda to on_open_book, and returns the
// lambda's int result.
TOVA_API int TOVA_open_sheet(XLS_BOOK* book, const char* list) {
    return on_open_book(book, [&](XLS_BOOK& b) { return open_sheet(b, list); });
}

// Selects a sheet by number, where TOVA_open_sheet takes the text `list`.
TOVA_API int TOVA_open_sheet2(XLS_BOOK* book, int index) {
    return on_open_book(book, [&](XLS_BOOK& b) { return select_sheet(b, index); });
}

// Only sheet_count is asked; no argument besides the book.
TOVA_API int TOVA_sheet_num(XLS_BOOK* book) {
    return on_open_book(book, [&](XLS_BOOK& b) { return sheet_count(b); });
}

// The caller's `name` buffer goes straight to sheet_name, which writes into it.
TOVA_API int TOVA_sheet_name(XLS_BOOK* book, int index, char* name) {
    return on_open_book(book, [&](XLS_BOOK& b) { return sheet_name(b, index, name); });
}

}  // extern "C"
