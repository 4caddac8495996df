// Reference questions of the C interface; rows and columns are one-based here.
#include "book/reference_queries.hpp"

#include <cstring>
#include <string>

#include "book/work_area.hpp"
#include "kernel/failure.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"
#include "platform/encoding.hpp"
#include "tova_api.h"

namespace tova {
namespace {

// Zero-based position of a one-based number; -1 (out of bounds) for 0 and below.
int32_t zero_based(int one_based) { return one_based > 0 ? one_based - 1 : -1; }

// The caller's buffer holds at least 11 (a cell) or 23 (a range) bytes, and no
// printed name is longer than 21.
int copy_name(int printed, const std::string& name, char* out) {
    // A nonzero code from the formatter means the position lies outside the sheet; the caller's
    // buffer stays emptied.
    if (printed != 0) return kBadArgument;
    // Copies size plus 1 bytes so the NUL comes along; the bound rests on the buffer rule above.
    std::memcpy(out, name.c_str(), name.size() + 1);
    return 0;
}

// The caller's reference text, refused (-3) when missing or beyond
// kReferenceTextMax bytes, with `refusal` quoting its opening.
int reference_text(XLS_BOOK& book, const char* reference, Msg refusal, std::string& text) {
    if (reference == nullptr) return missing_argument(book, "reference");
    // strnlen reads at most one byte past the limit, so an overlong reference is caught without
    // scanning it whole.
    size_t length = strnlen(reference, model::kReferenceTextMax + 1);
    text.assign(reference, length);
    if (length <= model::kReferenceTextMax) return 0;
    constexpr size_t kShown = 64;
    // Only the first 64 bytes, cut back to a whole character, are quoted in the refusal.
    text.resize(enc::char_boundary(charset_of(book), text, kShown));
    return fail(book, kBadArgument, refusal, {std::string_view(quoted(charset_of(book), text))});
}

int missing_output(XLS_BOOK& book) {
    return missing_argument(book, "output");
}

const model::Sheet* current_sheet(XLS_BOOK& book) { return model::referenced_sheet(ref_context(book), -1); }

}  // namespace

int print_cell_name(int row, int column, char* name) {
    // With no buffer nothing can be written, so -3 is returned without a message.
    if (name == nullptr) return kBadArgument;
    name[0] = '\0';
    std::string printed;
    // zero_based turns 0 or negatives into -1, which the formatter refuses; row 3, column 2 go in
    // as (2, 1).
    return copy_name(model::format_cell_name(zero_based(row), zero_based(column), printed), printed, name);
}

int print_range_name(int first_row, int first_column, int last_row, int last_column, char* range) {
    if (range == nullptr) return kBadArgument;
    range[0] = '\0';
    std::string printed;
    int rc = model::format_range_name(zero_based(first_row), zero_based(first_column), zero_based(last_row),
                                      zero_based(last_column), printed);
    return copy_name(rc, printed, range);
}

int cell_position(XLS_BOOK& book, const char* reference, int* row, int* column) {
    std::string text;
    // The reference is checked before the outputs, so a bad reference is reported even when the
    // outputs are also null.
    if (int rc = reference_text(book, reference, Msg::BadCell, text)) return rc;
    if (row == nullptr || column == nullptr) return missing_output(book);
    // $ROWNUM is replaced from the current sheet and $CLMNUM from the reference context, both
    // before parsing.
    model::substitute_rownum(current_sheet(book), text);
    model::substitute_clmnum(ref_context(book), text);
    int32_t parsed_row = 0, parsed_column = 0;
    // The message quotes the caller's text as given, not the substituted one.
    if (model::parse_cell_ref(ref_context(book), -1, text, parsed_row, parsed_column) != 0)
        return fail(book, kNoSuchSheet, Msg::BadCell, {std::string_view(quoted(charset_of(book), reference))});
    *row = parsed_row + 1;
    *column = parsed_column + 1;
    return 0;
}

int range_position(XLS_BOOK& book, const char* reference, int* first_row, int* first_column, int* last_row,
                   int* last_column) {
    std::string text;
    if (int rc = reference_text(book, reference, Msg::BadRange, text)) return rc;
    if (!first_row || !first_column || !last_row || !last_column) return missing_output(book);
    // Sheet names are kept in UTF-8.
    text = enc::conv_charset(charset_of(book), enc::kUtf8, text);
    // Here substitution works on the UTF-8 text, where cell_position substitutes in the book's own
    // set.
    model::substitute_rownum(current_sheet(book), text);
    XLS_RANGE_LIST list{};
    if (model::parse_range_ref(ref_context(book), text, list) != 0)
        return fail(book, kNoSuchSheet, Msg::BadRange, {std::string_view(quoted(charset_of(book), reference))});
    // Only the first parsed range is reported, each zero-based bound plus 1: rows 2 to 8 come back
    // as 3 and 9.
    const XLS_RECT& rect = list.ranges[0];
    *first_row = rect.first_row + 1;
    *first_column = rect.first_column + 1;
    *last_row = rect.last_row + 1;
    *last_column = rect.last_column + 1;
    return 0;
}

int rows_in_use(XLS_BOOK& book) {
    // Without a work area there is no sheet to count, so 0 rather than a failure.
    if (work_area(book) == nullptr) return 0;
    const model::Sheet* sheet = current_sheet(book);
    return sheet ? sheet->rows_in_use() : 0;
}

int columns_in_use(XLS_BOOK& book, int row) {
    if (work_area(book) == nullptr) return 0;
    const model::Sheet* sheet = current_sheet(book);
    // row is zero-based here; a negative row or one past the rows in use gives 0.
    if (sheet == nullptr || row < 0 || row >= sheet->rows_in_use()) return 0;
    return model::value_columns(sheet->rows[row]);
}

}  // namespace tova
