/*
 * Replaces each main-library export with a recorder. The recorder appends a StandInCall holding
 * the export's name, book pointer, text argument, int arguments and output buffer, then returns
 * the result set by stand_in_answer. stand_in_answer sets that result and empties the record, so a
 * test calls it before each step and afterwards reads stand_in_calls. The state is global to this
 * library image. TOVA_error_mesg returns the fixed message rather than the answer.
 */
#include "stand_in.hpp"

#include "tova_api.h"

namespace {

int answer = 0;
std::vector<StandInCall> calls;
char message[] = "TOVA-99999 stand-in";

int record(StandInCall call) {
    calls.push_back(std::move(call));
    return answer;
}

// A null text is recorded as (null), so a test can tell it apart from an empty string.
std::string text_of(const char* text) { return text != nullptr ? text : "(null)"; }

}  // namespace

void stand_in_answer(int result) {
    answer = result;
    calls.clear();
}

const std::vector<StandInCall>* stand_in_calls() { return &calls; }

extern "C" {

int TOVA_open_book(XLS_BOOK* book, const char* list) { return record({"TOVA_open_book", book, text_of(list)}); }
int TOVA_close_book(XLS_BOOK* book, const char* list) { return record({"TOVA_close_book", book, text_of(list)}); }
int TOVA_free_book(XLS_BOOK* book) { return record({"TOVA_free_book", book}); }
int TOVA_open_sheet(XLS_BOOK* book, const char* list) { return record({"TOVA_open_sheet", book, text_of(list)}); }
int TOVA_open_sheet2(XLS_BOOK* book, int index) { return record({"TOVA_open_sheet2", book, {}, {index}}); }
int TOVA_sheet_num(XLS_BOOK* book) { return record({"TOVA_sheet_num", book}); }
int TOVA_sheet_name(XLS_BOOK* book, int index, char* name) {
    return record({"TOVA_sheet_name", book, {}, {index}, name});
}
int TOVA_row_num(XLS_BOOK* book) { return record({"TOVA_row_num", book}); }
int TOVA_column_num(XLS_BOOK* book, int row) { return record({"TOVA_column_num", book, {}, {row}}); }
int TOVA_put_values(XLS_BOOK* book, const char* list) { return record({"TOVA_put_values", book, text_of(list)}); }
// Only the type buffer's size is recorded, after value_size; the type buffer pointer itself is
// dropped.
int TOVA_get_cell(XLS_BOOK* book, const char* reference, char* value, int value_size, char*, int type_size) {
    return record({"TOVA_get_cell", book, text_of(reference), {value_size, type_size}, value});
}
int TOVA_get_format_cell(XLS_BOOK* book, const char* reference, char* value, int value_size, int date_code,
                         int number_code, int decimals) {
    return record({"TOVA_get_format_cell", book, text_of(reference), {value_size, date_code, number_code, decimals},
                   value});
}
// Cell naming takes no book, so the recorded book is nullptr.
int TOVA_cell_name(int row, int column, char* name) {
    return record({"TOVA_cell_name", nullptr, {}, {row, column}, name});
}
int TOVA_cell_range(int first_row, int first_column, int last_row, int last_column, char* range) {
    return record({"TOVA_cell_range", nullptr, {}, {first_row, first_column, last_row, last_column}, range});
}
int TOVA_error_code(XLS_BOOK* book) { return record({"TOVA_error_code", book}); }
char* TOVA_error_mesg(XLS_BOOK* book) {
    record({"TOVA_error_mesg", book});
    return message;
}

}  // extern "C"
