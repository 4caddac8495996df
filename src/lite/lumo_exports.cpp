// The exports: each builds the argument text or order the main library expects
// and makes one call into it with the process's one book.
#include <cstring>

#include "lite/open_calls.hpp"
#include "lite/refusals.hpp"
#include "lumo_api.h"
#include "tova_api.h"

namespace {

// Zero-filled at load, as the main library expects of a record never opened;
// it allocates and releases everything that hangs off it.
XLS_BOOK process_book;

constexpr int kDateDisplay = 333;    // 2024年3月5日
constexpr int kNumberDisplay = 201;  // a yen sign and the number grouped by thousands
constexpr int kDecimals = 2;
constexpr int kTypeBufferSize = 80;  // the type name is asked for and dropped

int reference_result(int main_result) { return main_result == 0 ? 0 : -1; }

int open_named(const char* keywords, const char* name) noexcept {
    // The book opened before goes first, also when this call is refused.
    TOVA_free_book(&process_book);
    if (!lumo::quotable(name)) return lumo::refuse(process_book, lumo::Refusal::QuoteInFileName);
    try {
        return lumo::open_result(TOVA_open_book(&process_book, lumo::open_list(keywords, name).c_str()));
    } catch (...) {  // only building the list allocates
        return lumo::refuse(process_book, lumo::Refusal::OutOfMemory);
    }
}

}  // namespace

extern "C" {

LUMO_API int open_book(void) {
    TOVA_free_book(&process_book);
    return TOVA_open_book(&process_book, "MODE=CREATE");
}

LUMO_API int open_template(const char* template_name) { return open_named("MODE=CREATE TEMPLATE=", template_name); }

LUMO_API int read_book(const char* book_name) { return open_named("MODE=READ BOOK=", book_name); }

LUMO_API int open_sheet(const char* list) { return TOVA_open_sheet(&process_book, list); }

LUMO_API int open_sheet2(int index) { return TOVA_open_sheet2(&process_book, index); }

LUMO_API int sheet_name(char* name, int index) { return TOVA_sheet_name(&process_book, index, name); }

LUMO_API int sheet_num(void) { return TOVA_sheet_num(&process_book); }

LUMO_API int row_num(void) { return TOVA_row_num(&process_book); }

LUMO_API int column_num(int row) { return TOVA_column_num(&process_book, row); }

LUMO_API int put_values(const char* list) { return TOVA_put_values(&process_book, list); }

LUMO_API int get_cell(const char* reference, char* value, int value_size) {
    char type[kTypeBufferSize];
    return TOVA_get_cell(&process_book, reference, value, value_size, type, sizeof type);
}

LUMO_API int get_format_cell(const char* reference, char* value, int value_size) {
    return TOVA_get_format_cell(&process_book, reference, value, value_size, kDateDisplay, kNumberDisplay, kDecimals);
}

LUMO_API int save_book(void) { return TOVA_close_book(&process_book, "SAVE"); }

LUMO_API int scrap_book(void) { return TOVA_close_book(&process_book, "DESTROY"); }

LUMO_API int cell_name(char* name, int row, int column) { return reference_result(TOVA_cell_name(row, column, name)); }

LUMO_API int cell_range(char* range, int first_row, int first_column, int last_row, int last_column) {
    return reference_result(TOVA_cell_range(first_row, first_column, last_row, last_column, range));
}

LUMO_API int error_code(void) { return TOVA_error_code(&process_book); }

LUMO_API int error_mesg(char* message) {
    if (message == nullptr) return -3;
    const char* text = TOVA_error_mesg(&process_book);
    std::strcpy(message, text != nullptr ? text : "");
    return 0;
}

}  // extern "C"
