/*
 * Reads cells of an open book back as text into callers' buffers. get_cell and get_format_cell
 * both go through locate_cell, which checks the current sheet, parses the reference, bounds it by
 * the rows and columns in use and then moves the book's current row and column. The text comes
 * from retrieved_text under a RetrievalFormat, built from the cell's own code or from the caller's
 * codes, and put_value_text writes it cut on a character boundary, reporting when it did not fit.
 * get_cells bypasses locate_cell, walking a run on any sheet without moving the current position.
 */
#include "book/retrieval.hpp"

#include <cstring>
#include <string>
#include <string_view>

#include "book/retrieval_texts.hpp"
#include "book/stored_value.hpp"
#include "book/work_area.hpp"
#include "kernel/failure.hpp"
#include "kernel/flags.hpp"
#include "model/cell_ref.hpp"
#include "platform/encoding.hpp"

namespace tova {
namespace {

// Copies as much of `text` as the buffer holds with its NUL, cut where a character ends.
bool copy_bounded(int charset, std::string_view text, char* out, size_t size) {
    // The text fits only with a byte to spare for the NUL: 5 bytes fit a buffer of 6, not of 5.
    const bool fits = text.size() < size;
    // When cut, at most size minus 1 bytes are kept, ending where a character ends.
    const size_t kept = fits ? text.size() : enc::char_boundary(charset, text, size - 1);
    std::memcpy(out, text.data(), kept);
    out[kept] = '\0';
    return fits;
}

// The cell a reference names on the current sheet, after the checks every
// single-cell retrieval makes; the book's current row and column follow it.
int locate_cell(XLS_BOOK& book, const char* reference, StoredValue& value) {
    const model::Workbook& workbook = work_area(book)->book;
    const auto sheets = static_cast<int32_t>(workbook.sheets.size());
    // With no sheets this check is skipped; sheet is then null below and the call fails with
    // kNoSuchRow.
    if (sheets > 0 && (book.cur_sheet < 0 || book.cur_sheet >= sheets)) return fail_silently(book, kNoCurrentSheet);
    // strnlen stops one past the limit, so an overlong reference is refused without reading it
    // whole.
    const std::string_view text(reference, strnlen(reference, model::kReferenceTextMax + 1));
    int32_t row = 0, column = 0;
    if (text.size() > model::kReferenceTextMax || model::parse_cell_ref(ref_context(book), -1, text, row, column) != 0)
        return fail(book, kBadArgument, Msg::BadCell, {std::string_view(quoted(charset_of(book), text))});
    const model::Sheet* sheet = sheets > 0 ? &workbook.sheets[static_cast<size_t>(book.cur_sheet)] : nullptr;
    if (sheet == nullptr || row >= sheet->rows_in_use()) return fail_silently(book, kNoSuchRow);
    if (column >= columns_in_use(*sheet, row)) return fail_silently(book, kNoSuchColumn);
    // The current position moves only after every check has passed.
    book.cur_row = row;
    book.cur_column = column;
    value = stored_value(workbook, *sheet, row, column);
    return 0;
}

int put_value_text(XLS_BOOK& book, const std::string& text, bool is_date, char* out, int size) {
    // On overflow the buffer keeps the part that fits, and the message names the size and whether
    // a date or a string was asked for.
    if (copy_bounded(charset_of(book), text, out, static_cast<size_t>(size))) return 0;
    return fail(book, kDoesNotFit, Msg::BufferOverflow,
                {static_cast<long long>(size), std::string_view(is_date ? "CELL_DATE/CELL_DATE_TIME" : "CELL_STRING")});
}

// The type name goes in only with room to spare; a formula's that has none is a failure.
int put_type_name(const std::string& name, model::CellKind kind, char* out, int size) {
    // A missing type buffer is not a failure; the type is simply not returned.
    if (out == nullptr || size < 1) return 0;
    // The name needs two bytes to spare: "INTEGER" (7 bytes) is left out of a buffer of 8, with 0
    // returned since it is not a formula.
    if (name.size() < static_cast<size_t>(size) - 1) {
        copy_bounded(enc::kUtf8, name, out, static_cast<size_t>(size));
        return 0;
    }
    return kind == model::kFormula || kind == model::kFormulaResult ? kDoesNotFit : 0;
}

void empty_buffers(char* value, int value_size, char* type, int type_size) {
    if (value != nullptr && value_size >= 1) value[0] = '\0';
    if (type != nullptr && type_size >= 1) type[0] = '\0';
}

}  // namespace

int get_cell(XLS_BOOK& book, const char* reference, char* value, int value_size, char* type, int type_size) {
    // Emptied before any check, so an early refusal leaves both buffers empty.
    empty_buffers(value, value_size, type, type_size);
    // These refusals return -3 without recording a message.
    if (reference == nullptr || value == nullptr || value_size < 1) return kBadArgument;
    StoredValue stored;
    if (int rc = locate_cell(book, reference, stored)) return rc;
    const model::Workbook& workbook = work_area(book)->book;
    // The cell's own display code is used only when the unload flag is on.
    const RetrievalFormat format = value_text_format(stored, flag_on(book, XLS_FLAG_UNLOAD), book.max_string_bytes);
    if (int rc = put_value_text(book, retrieved_text(workbook, stored, format), is_date_kind(stored.kind), value,
                                value_size))
        return rc;
    // A formula whose type name does not fit fails after its value text was already written.
    if (int rc = put_type_name(type_name(workbook, stored), stored.kind, type, type_size))
        return fail_silently(book, rc);
    return 0;
}

int get_format_cell(XLS_BOOK& book, const char* reference, char* value, int value_size, int date_code,
                    int number_code, int decimals) {
    empty_buffers(value, value_size, nullptr, 0);
    if (reference == nullptr || value == nullptr || value_size < 1) return kBadArgument;
    StoredValue stored;
    if (int rc = locate_cell(book, reference, stored)) return rc;
    // The caller's codes take the place of the cell's own; the shared-string limit still comes
    // from the book.
    const RetrievalFormat format{date_code, number_code, decimals, book.max_string_bytes};
    return put_value_text(book, retrieved_text(work_area(book)->book, stored, format), is_date_kind(stored.kind),
                          value, value_size);
}

int get_cells(XLS_BOOK& book, const CellRun& run, char** values) {
    // Every buffer is checked before any is written, so a null among them leaves all untouched.
    if (run.count > 0 && values == nullptr) return kBadArgument;
    for (int i = 0; i < run.count; ++i)
        if (values[i] == nullptr) return kBadArgument;
    // All buffers start empty, so those past the point where the run stops keep empty texts.
    for (int i = 0; i < run.count; ++i) values[i][0] = '\0';
    const model::Workbook& workbook = work_area(book)->book;
    // run.sheet names any sheet, not the current one.
    if (run.sheet < 0 || static_cast<size_t>(run.sheet) >= workbook.sheets.size())
        return fail_silently(book, kNoCurrentSheet);
    if (run.row < 0) return fail_silently(book, kNoSuchRow);
    if (run.column < 0) return fail_silently(book, kNoSuchColumn);
    const model::Sheet& sheet = workbook.sheets[static_cast<size_t>(run.sheet)];
    const bool unload = flag_on(book, XLS_FLAG_UNLOAD);
    int32_t row = run.row, column = run.column;
    for (int i = 0; i < run.count; ++i) {
        // The run stops at the first cell outside use: along row 0 with 3 columns in use, starting
        // at column 1 with count 5, buffers 0 and 1 are filled and 2 to 4 stay empty.
        if (row >= sheet.rows_in_use() || column >= columns_in_use(sheet, row)) break;
        const StoredValue stored = stored_value(workbook, sheet, row, column);
        const std::string text =
            retrieved_text(workbook, stored, value_text_format(stored, unload, book.max_string_bytes));
        // Each buffer is taken to hold kRetrievalBufferBytes; the text is cut to that in the
        // book's set.
        copy_bounded(workbook.charset, text, values[i], kRetrievalBufferBytes);
        // A nonzero direction walks down the column; 0 walks along the row.
        if (run.direction != 0) ++row;
        else ++column;
    }
    return 0;
}

}  // namespace tova
