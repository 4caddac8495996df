/*
 * Loads a comma- or tab-separated text file into one sheet, one line per row, starting at the
 * target's first row and column. tob_load_datasource checks the sheet and request, counts the
 * nesting, and runs a DataLoad. That opens the file, finds its character set and rewinds. It then
 * reads line by line. A line starting with the statement marker runs as statements against the
 * target sheet. Any other line is converted to UTF-8, split into fields, checked against every
 * bound and stored cell by cell. The first failure stops the load, and rows already stored stay.
 */
#include "load/data_source.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "book/cell_input.hpp"
#include "book/work_area.hpp"
#include "kernel/failure.hpp"
#include "kernel/flags.hpp"
#include "load/field_splitter.hpp"
#include "load/line_reader.hpp"
#include "load/load_nesting.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"
#include "platform/charset_detection.hpp"

namespace tova::load {
namespace {

// Turns a splitter failure into a message: its reason goes after "file:line:", and its limit fills
// the number.
struct SplitFailure {
    SplitResult result;
    Msg message;
    long long limit;
    std::string_view reason;
};

// A split result not listed here is a success and goes on to storing.
constexpr SplitFailure kSplitFailures[] = {
    {SplitResult::UnclosedQuote, Msg::UnclosedQuote, 0, "unclosed quote"},
    {SplitResult::FieldTooLong, Msg::CountLimit, static_cast<long long>(kMaxFieldBytes), "bytes of a field"},
    {SplitResult::TooManyFields, Msg::CountLimit, static_cast<long long>(kMaxFields), "fields"},
};

// False when the book has no work area or the index is outside its sheets.
bool valid_sheet(XLS_BOOK& book, int32_t sheet) {
    const WorkArea* area = work_area(book);
    return area != nullptr && sheet >= 0 && sheet < static_cast<int32_t>(area->book.sheets.size());
}

// One run of tob_load_datasource. The sheet is looked up by index every time:
// a statement line may add sheets, which moves them.
class DataLoad {
public:
    DataLoad(XLS_BOOK& book, int32_t sheet, const DataSourceRequest& request, const DataTarget& target)
        : book_(book), sheet_(sheet), request_(request), target_(target) {}

    int run();

private:
    model::Sheet& sheet() { return work_area(book_)->book.sheets[sheet_]; }
    int detect_charset(TextFile& file);
    int run_statement(std::string_view text);
    int load_line(const std::string& line);
    int store_row(int32_t row, const std::vector<std::string_view>& fields);
    int store_field(int32_t row, int32_t column, std::string_view field);

    // "file:line: what", quoted for a message; a quote the file ends inside is
    // placed on the line it opened on.
    std::string where(std::string_view what) const {
        const int64_t line = position_.open_quote_line ? position_.open_quote_line : position_.line_number;
        return quoted(enc::kUtf8, request_.path) + ":" + std::to_string(line) + ": " + std::string(what);
    }
    // Reports a CountLimit failure: for example "path:12: rows" with the limit 1048576.
    int fail_limit(std::string_view what, int32_t limit) {
        return fail(book_, kFailed, Msg::CountLimit, {std::string_view(where(what)), static_cast<long long>(limit)});
    }

    XLS_BOOK& book_;
    const int32_t sheet_;
    const DataSourceRequest& request_;
    const DataTarget& target_;
    // Replaced by detect_charset before the first line is read.
    int charset_ = enc::kShiftJis;
    LinePosition position_;
    // Data lines stored so far. The next row is first_row + loaded_, and statement lines do not
    // advance it.
    int32_t loaded_ = 0;
    // Reused for each line. It holds views into load_line's converted text, so it is valid only
    // within that call.
    std::vector<std::string_view> fields_;
};

int DataLoad::run() {
    TextFile file;
    if (!file.open(request_.path))
        return fail(book_, kCannotOpen, Msg::DataSourceOpen, {std::string_view(quoted(enc::kUtf8, request_.path))});
    if (int rc = detect_charset(file)) return rc;
    // Set before any line, so a file with no data lines still records where loading began.
    sheet().last_loaded_row = target_.first_row;
    std::string line;
    int read;
    while ((read = tob_read_line(file, line, position_)) == kLineRead) {
        // The marker is compared against the raw first byte and removed before the statement runs.
        const bool statement = !line.empty() && line[0] == request_.statement_marker;
        if (int rc = statement ? run_statement(std::string_view(line).substr(1)) : load_line(line)) return rc;
    }
    if (read == kEndOfFile) return 0;
    // Any read result other than a line or the end of the file is reported as a failure, at the
    // current line.
    return fail_line(book_.log, read, quoted(enc::kUtf8, request_.path), position_, Msg::DataSourceOpen);
}

// The file's character set, from the whole of it: a line far down may be the
// first to show it. Reading starts again from the top (past a byte order mark).
int DataLoad::detect_charset(TextFile& file) {
    // A byte order mark decides UTF-8 without running the detector.
    if (file.skip_byte_order_mark()) {
        charset_ = enc::kUtf8;
        return 0;
    }
    enc::CharsetDetector detector(request_.euc_jp_possible);
    // Feeds blocks until the detector settles or the file runs out.
    for (std::string_view block; !detector.settled() && file.next_block(block);) detector.feed(block);
    charset_ = detector.charset();
    if (file.rewind()) return 0;
    // A read error is the file failing as if it did not open; a file that cannot go back is a failure of its own.
    return fail(book_, file.failed() ? kCannotOpen : kFailed, Msg::DataSourceOpen,
                {std::string_view(quoted(enc::kUtf8, request_.path))});
}

int DataLoad::run_statement(std::string_view text) {
    if (int rc = refuse_nul_byte(book_.log, request_.path, position_, text)) return rc;
    const std::string statement = enc::conv_charset(charset_, charset_of(book_), text);
    const int32_t caller_sheet = book_.cur_sheet;
    // The statements see the target sheet as current. The caller's sheet is restored before the
    // result is checked, so it is restored after a failure too.
    book_.cur_sheet = sheet_;
    const int rc = request_.run_statements(book_, statement.c_str());
    book_.cur_sheet = caller_sheet;
    if (rc == 0) return 0;
    // Any failure other than running out of memory is reported as kFailed.
    return fail_silently(book_, rc == kNoMemory ? kNoMemory : kFailed);
}

int DataLoad::load_line(const std::string& line) {
    const int32_t row = target_.first_row + loaded_;
    // Example: first_row 2 and last_row 4. Three data lines fill rows 2 to 4. A fourth is read and
    // dropped, and loaded_ stays 3.
    if (target_.last_row >= 0 && row > target_.last_row) return 0;  // read on: statement lines may follow
    std::string utf8 = enc::conv_charset(charset_, enc::kUtf8, line);
    const SplitResult split = tob_split_fields(request_.separator == kTab ? '\t' : ',', utf8, fields_);
    for (const SplitFailure& failure : kSplitFailures)
        if (failure.result == split)
            return fail(book_, kFailed, failure.message, {std::string_view(where(failure.reason)), failure.limit});
    if (int rc = store_row(row, fields_)) return rc;
    ++loaded_;
    // Kept one past the last stored row.
    sheet().last_loaded_row = target_.first_row + loaded_;
    work_area(book_)->progress.row_loaded();
    return 0;
}

// Every bound is checked before the row changes, so a refused line leaves no trace.
int DataLoad::store_row(int32_t row, const std::vector<std::string_view>& fields) {
    size_t count = fields.size();
    if (target_.last_column >= 0)
        count = std::min(count, static_cast<size_t>(std::max(0, target_.last_column - target_.first_column + 1)));
    const int32_t row_limit = sheet_row_limit(book_);
    const int32_t column_limit = sheet_column_limit(book_);
    // Rows count from zero, so with a limit of 500 row 500 is the first refused.
    if (row >= row_limit) return fail_limit("rows", row_limit);
    // The sum is taken in 64 bits so a large first column cannot overflow. A line with no fields
    // stored skips this check.
    if (count > 0 && static_cast<int64_t>(target_.first_column) + static_cast<int64_t>(count) > column_limit)
        return fail_limit("columns", column_limit);
    {
        model::Sheet& s = sheet();
        if (row <= s.last_streamed_row || (row < s.rows_in_use() && s.rows[row].streamed))
            return fail(book_, kFailed, Msg::RowAlreadyWritten, {static_cast<long long>(row) + 1});
        // In template mode, with a scroll row set, rows at or past it are scrolled first.
        if (flag_on(book_, XLS_FLAG_TEMPLATE_MODE) && s.scroll_row >= 1 && row >= s.scroll_row)
            if (int rc = tob_scroll_rows(book_, sheet_, row)) return rc;
    }
    // Runs even when no field is stored, so an empty line still creates its row.
    model::ensure_row(sheet(), row);
    for (size_t i = 0; i < count; ++i)
        if (int rc = store_field(row, target_.first_column + static_cast<int32_t>(i), fields[i])) return rc;
    return 0;
}

int DataLoad::store_field(int32_t row, int32_t column, std::string_view field) {
    // The cell is created before the empty check, so an empty field leaves an existing cell and
    // its value as they are.
    model::Cell* cell = model::ensure_cell(sheet(), row, column);
    if (field.empty()) return 0;
    if (cell == nullptr) return internal_error(book_, "tob_put_cell() return=" + std::to_string(kFailed));
    if (flag_on(book_, XLS_FLAG_TEMPLATE_MODE) && model::holds_formula(cell->kind)) return 0;  // the template's formula stays
    const int rc = tob_put_cell(book_, work_area(book_)->book, sheet(), *cell, row, field);
    if (rc == 0) return 0;
    // kNothing from tob_put_cell empties the cell instead of failing the load.
    if (rc == kNothing) {
        cell->clear_value();
        return 0;
    }
    if (rc == kNoMemory) return fail(book_, kNoMemory, Msg::OutOfMemory);
    if (rc == -9) return fail_silently(book_, kFailed);  // a format table is full; its message is there
    if (rc == kBadArgument) return rc;                   // a formula refused, with its message
    return internal_error(book_, "tob_put_cell() return=" + std::to_string(rc));
}

}  // namespace

int32_t sheet_row_limit(const XLS_BOOK& book) {
    constexpr int32_t kRows = model::kLastRow + 1;
    // A positive max_rows can only lower the sheet's own limit. Zero or less means no extra limit.
    return book.max_rows > 0 ? std::min(book.max_rows, kRows) : kRows;
}

int32_t sheet_column_limit(const XLS_BOOK& book) {
    constexpr int32_t kColumns = model::kLastColumn + 1;
    return book.max_columns > 0 ? std::min(book.max_columns, kColumns) : kColumns;
}

// Corners given in reverse are swapped. A range one row high or one column wide sets no last row
// or last column; DataTarget's own value is kept.
DataTarget datasource_target(const XLS_RECT& range) {
    DataTarget target;
    target.first_row = std::min(range.first_row, range.last_row);
    target.first_column = std::min(range.first_column, range.last_column);
    if (range.first_row != range.last_row) target.last_row = std::max(range.first_row, range.last_row);
    if (range.first_column != range.last_column) target.last_column = std::max(range.first_column, range.last_column);
    return target;
}

int tob_load_datasource(XLS_BOOK& book, int32_t sheet, const DataSourceRequest& request, const DataTarget& target) {
    if (!valid_sheet(book, sheet)) return fail(book, kNoCurrentSheet, Msg::NoSheet);
    if ((request.separator != kComma && request.separator != kTab) || target.first_row < 0 || target.first_column < 0)
        return internal_error(book, "tob_load_datasource() request");
    LoadNesting nesting;
    // nesting is held until run() returns.
    if (nesting.too_deep()) return fail_too_deep(book, request.path);
    return DataLoad(book, sheet, request, target).run();
}

}  // namespace tova::load
