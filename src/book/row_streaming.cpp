/*
 * Writes rows of the current sheet out to the sheet's rows file once streaming is active, opening
 * the book's shared-strings file and the sheet's rows file on first need. stream_row checks the
 * row number, returns quietly while streamed_row is 0 or the row is not past it, refuses rows not
 * after the sheet's last streamed row, and then hands the row to model::stream_out_row.
 */
#include "book/row_streaming.hpp"

#include <string>

#include "book/temp_paths.hpp"
#include "book/work_area.hpp"
#include "kernel/failure.hpp"
#include "kernel/flags.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"

namespace tova {
namespace {

// Opens a temporary file of the book, with the failure messages of row streaming.
int open_stream_file(XLS_BOOK& book, model::TempFile& file, int kind, std::string_view path_failure) {
    std::string path;
    // A path failure is an internal error whose message names the calling step.
    if (tob_tempfile_path(book, kind, path) != 0) return fail(book, kFailed, Msg::InternalError, {path_failure});
    const int rc = file.create(path);
    // Out of memory from create is passed on as such; any other failure reports the path that
    // could not be opened.
    if (rc == kNoMemory) return fail(book, kNoMemory, Msg::OutOfMemory);
    if (rc != 0) return fail(book, kCannotOpen, Msg::OutputFileOpen, {std::string_view(path)});
    return 0;
}

}  // namespace

int stream_row(XLS_BOOK& book, int32_t row_one_based) {
    // kRows counts rows, one past the last zero-based row, so valid numbers run from 1 to kRows.
    constexpr int32_t kRows = model::kLastRow + 1;
    if (row_one_based < 1 || row_one_based > kRows)
        return fail(book, kBadArgument, Msg::RowOutOfSheet,
                    {static_cast<long long>(row_one_based), static_cast<long long>(kRows)});
    // With streamed_row 100, a call for row 50 returns 0 and writes nothing; a zero streamed_row
    // returns 0 for every row.
    if (book.streamed_row == 0 || row_one_based <= book.streamed_row) return 0;

    model::Workbook& workbook = work_area(book)->book;
    if (book.cur_sheet < 0 || book.cur_sheet >= static_cast<int32_t>(workbook.sheets.size()))
        return fail(book, kNoCurrentSheet, Msg::NoSheet);
    model::Sheet& sheet = workbook.sheets[book.cur_sheet];
    const int32_t row = row_one_based - 1;
    // The rows file holds rows in ascending order only; an earlier row cannot be added.
    if (row <= sheet.last_streamed_row)
        return fail(book, kBadArgument, Msg::RowAlreadyWritten, {static_cast<long long>(row_one_based)});

    model::SharedStrings& strings = workbook.strings;
    if (!strings.file().is_open()) {
        if (int rc = open_stream_file(book, strings.file(), kTempStrings, "TOVA_write_row(() tob_tempfile_path()"))
            return rc;
        // Records whether the strings table stayed in memory once its file was opened.
        book.sst_in_memory = strings.in_memory();
        set_flag(book, XLS_FLAG_STRINGS_STREAMED, true);
    }
    // Each sheet opens its own rows file, on its first streamed row.
    if (!sheet.rows_file.is_open()) {
        if (int rc = open_stream_file(book, sheet.rows_file, kTempRows, "TOVA_write_row() tob_tempfile_path()"))
            return rc;
        set_flag(book, XLS_FLAG_ROWS_STREAMED, true);
    }
    return model::stream_out_row(sheet, row, book.log);
}

}  // namespace tova
