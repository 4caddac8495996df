// The exports that fill a book: values, statement lists and files, variables,
// streamed rows, links and pictures.
#include "api/call_frame.hpp"
#include "book/row_streaming.hpp"
#include "property/link_calls.hpp"
#include "property/parser.hpp"
#include "property/put_statements.hpp"
#include "property/statement_file.hpp"

using namespace tova;

extern "C" {

// Every export here runs in on_open_book, so a record that was never opened, or was closed or
// freed since, is refused with -3 and a message before its body runs; the fourth argument is
// ignored.
TOVA_API int TOVA_put_cell(XLS_BOOK* book, const char* reference, const char* value, int /*unused*/) {
    return on_open_book(book, [&](XLS_BOOK& b) { return property::put_cell_call(b, reference, value); });
}

TOVA_API int TOVA_put_values(XLS_BOOK* book, const char* list) {
    return on_open_book(book, [&](XLS_BOOK& b) { return property::put_values(b, list); });
}

TOVA_API int TOVA_put_variable(XLS_BOOK* book, const char* name, const char* value) {
    return on_open_book(book, [&](XLS_BOOK& b) { return property::put_variable(b, name, value); });
}

// Per the header, only rows above book->streamed_row are moved, in ascending order, and they take
// no values afterwards.
TOVA_API int TOVA_write_row(XLS_BOOK* book, int row) {
    return on_open_book(book, [&](XLS_BOOK& b) { return stream_row(b, row); });
}

// Every line of the file goes through the same statement path as TOVA_put_values, and lines
// starting with an exclamation mark are skipped as comments.
TOVA_API int TOVA_read_file(XLS_BOOK* book, const char* list) {
    return on_open_book(book, [&](XLS_BOOK& b) { return property::read_statement_file(b, list); });
}

TOVA_API int TOVA_is_property(XLS_BOOK* book, const char* key, int* code) {
    // Set before the frame, so a null book or an unopened record still leaves kNone in *code
    // rather than whatever the caller had put there.
    if (code != nullptr) *code = property::stmt::kNone;
    return on_open_book(book, [&](XLS_BOOK& b) { return property::property_code(b, key, code); });
}

TOVA_API int TOVA_sheet_hyperlink(XLS_BOOK* book, const char* cell, const char* sheet_name, const char* target) {
    return on_open_book(book, [&](XLS_BOOK& b) { return property::sheet_hyperlink(b, cell, sheet_name, target); });
}

TOVA_API int TOVA_external_hyperlink(XLS_BOOK* book, const char* cell, const char* address) {
    return on_open_book(book, [&](XLS_BOOK& b) { return property::external_hyperlink(b, cell, address); });
}

TOVA_API int TOVA_put_image_memory(XLS_BOOK* book, const char* cell, int type, const void* bytes, int count,
                                   int width, int height, double scale, double offset_x, double offset_y,
                                   const char* address) {
    return on_open_book(book, [&](XLS_BOOK& b) {
        // All ten picture arguments are passed on unchanged; only the frame's check of the record
        // happens at this level.
        return property::put_image_memory(b, cell, type, bytes, count, width, height, scale, offset_x, offset_y,
                                          address);
    });
}

}  // extern "C"
