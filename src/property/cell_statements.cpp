/*
 * Stores one value into one cell of the current sheet. put_cell parses a cell reference and hands
 * the row and column to put_cell_at. put_cell_at checks the sheet, makes the cell, refuses a
 * formula cell in template mode and a value that is too long, then replaces $names and converts to
 * UTF-8 where needed before tob_put_cell stores the text. local_timestamp supplies the text for
 * $SYSDATETIME and $SYSDATE.
 */
#include "property/cell_statements.hpp"

#include <cstdlib>
#include <ctime>
#include <string>

#include "book/cell_input.hpp"
#include "book/work_area.hpp"
#include "kernel/failure.hpp"
#include "kernel/flags.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"
#include "platform/ascii.hpp"
#include "platform/encoding.hpp"

namespace tova::property {

std::string local_timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the adjustments.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

namespace {

constexpr size_t kMaxValueBytes = 65534;      // XLS_CELL_LEN
constexpr size_t kMaxCellCharacters = 32767;  // what a spreadsheet cell holds
constexpr size_t kCutCellCharacters = 32766;

// "\$name" is the literal text; $SYSDATETIME and $SYSDATE the local time; any
// other "$name" an environment variable (unless the book turned that lookup
// off), else a book variable, else as written.
std::string substitute_dollar_name(const XLS_BOOK& book, std::string_view value) {
    if (value.size() >= 2 && value[0] == '\\' && value[1] == '$') return std::string(value.substr(1));
    if (value.empty() || value[0] != '$') return std::string(value);
    if (equals_ignoring_case(value, "$SYSDATETIME")) return local_timestamp();
    // The first ten characters of the timestamp are the "YYYY/MM/DD" date.
    if (equals_ignoring_case(value, "$SYSDATE")) return local_timestamp().substr(0, 10);
    // A value of 82 bytes or more is returned as written, without any environment or variable
    // lookup.
    if (value.size() >= 82) return std::string(value);
    std::string name(value.substr(1));
    const WorkArea* area = work_area(book);
    // With no work area, the environment is always consulted; an environment variable takes
    // precedence over a book variable of the same name.
    if (area == nullptr || area->environment_lookup)
        if (const char* env = std::getenv(name.c_str())) return env;
    if (area != nullptr)
        if (auto variable = area->book.variables.get(name)) return std::string(*variable);
    return std::string(value);
}

// Cuts a text of more characters than a cell holds, on a character boundary.
void limit_cell_length(std::string& text) {
    // Every character is at least one byte, so a byte count within the limit proves the character
    // count is too, and the count is skipped.
    if (text.size() <= kMaxCellCharacters) return;
    if (enc::utf8_char_count(text) <= kMaxCellCharacters) return;
    size_t at = 0;
    // The text is cut to 32766 characters, one less than the cell limit, so a closing quote can be
    // added back. Example: 40000 characters beginning with '"' become 32766 characters plus '"',
    // 32767 in all.
    for (size_t n = 0; n < kCutCellCharacters && at < text.size(); ++n) at = enc::next_char(enc::kUtf8, text, at);
    bool quoted = text.front() == '"';
    text.resize(at);
    if (quoted) text += '"';
}

}  // namespace

int put_cell(XLS_BOOK& book, std::string_view reference, std::string_view value) {
    int32_t row = 0, column = 0;
    if (model::parse_cell_ref(ref_context(book), -1, reference, row, column) != 0)
        return fail(book, kBadArgument, Msg::BadCell, {std::string_view(quoted(charset_of(book), reference))});
    return put_cell_at(book, *work_area(book), row, column, value);
}

int put_cell_at(XLS_BOOK& book, WorkArea& area, int32_t row, int32_t column, std::string_view value) {
    if (book.cur_sheet < 0 || book.cur_sheet >= static_cast<int32_t>(area.book.sheets.size()))
        return fail(book, kNoCurrentSheet, Msg::NoSheet);
    // The current row and column move to this cell even when the value is later refused.
    book.cur_row = row;
    book.cur_column = column;
    model::Cell* cell = model::ensure_cell(area.book.sheets[book.cur_sheet], row, column);
    // The message reports the row one-based.
    if (cell == nullptr)  // the row went to the rows file already
        return fail(book, kBadArgument, Msg::RowAlreadyWritten, {static_cast<long long>(row) + 1});
    if (flag_on(book, XLS_FLAG_TEMPLATE_MODE) && model::holds_formula(cell->kind)) {
        std::string name;
        model::format_cell_name(row, column, name);
        return fail(book, kBadArgument, Msg::TemplateFormulaCell, {std::string_view(name)});
    }
    if (value.size() > kMaxValueBytes)
        return fail(book, kDoesNotFit, Msg::BufferOverflow, {65534LL, std::string_view("XLS_CELL_LEN")});

    // Most values are short ASCII that neither a substitution nor a conversion changes.
    std::string converted;
    std::string_view text = value;
    // Any text that is longer than the limit, not pure ASCII, or that starts with "$" or "\$" is
    // substituted, converted from the book's character set to UTF-8 and cut to length; everything
    // else is stored as given.
    if (value.size() > kMaxCellCharacters || !is_ascii(value) || value.starts_with('$') || value.starts_with("\\$")) {
        converted = enc::conv_charset(area.book.charset, enc::kUtf8, substitute_dollar_name(book, value));
        limit_cell_length(converted);
        text = converted;
    }
    int rc = tob_put_cell(book, area.book, area.book.sheets[book.cur_sheet], *cell, row, text);
    // kNothing means the cell keeps no value, which counts as success.
    if (rc == kNothing) {
        cell->clear_value();
        return 0;
    }
    if (rc == kNoMemory) return fail(book, kNoMemory, Msg::OutOfMemory);
    // A result of -9 is returned as kDoesNotFit with no message of its own.
    if (rc == -9) return kDoesNotFit;
    if (rc == kBadArgument) return rc;  // a formula refused, with its message
    if (rc != 0) {
        std::string what = "tob_put_cell() return=" + std::to_string(rc);
        return fail(book, kFailed, Msg::InternalError, {std::string_view(what)});
    }
    return 0;
}

}  // namespace tova::property
