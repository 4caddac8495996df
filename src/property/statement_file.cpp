// Statement files: one statement list a line, each run as a list of values.
#include "property/statement_file.hpp"

#include <string>

#include "kernel/arglist.hpp"
#include "kernel/failure.hpp"
#include "book/work_area.hpp"
#include "load/line_reader.hpp"
#include "load/load_nesting.hpp"
#include "platform/encoding.hpp"
#include "property/put_statements.hpp"
#include "tova_api.h"

namespace tova::property {
namespace {

// A FILE value longer than this many bytes fails with FileNameTooLong. The bytes are counted after
// the quotes are removed and before the value is converted to UTF-8.
constexpr size_t kMaxPathBytes = 256;

enum ArgumentId { kFile, kCharset };

constexpr args::Keyword kArguments[] = {
    {.id = kFile, .english = "FILE", .japanese = {"ファイル"}, .names_file = true},
    {kCharset, "CHARSET", {"文字コード"}},
};

// Holds what read_arguments collects. The path stays in the book's character set until
// read_statement_file converts it. The character set stays Shift JIS unless CHARSET names another.
struct StatementFile {
    std::string path;  // as written, the book's character set
    int charset = enc::kShiftJis;
};

// Reads keywords until the list ends. A repeated FILE keeps the last value. A CHARSET that
// charset_named does not know fails, quoting the value. A list with no FILE fails as a missing
// argument.
int read_arguments(XLS_BOOK& book, const char* list, StatementFile& out) {
    const int charset = charset_of(book);
    args::ArgumentReader reader(book, list, charset);
    bool named = false;
    for (;;) {
        const int id = reader.next_keyword(kArguments);
        if (id == args::ArgumentReader::kEnd) break;
        if (id == args::ArgumentReader::kUnknown)
            return fail(book, kBadArgument, Msg::UnsupportedKeyword, {std::string_view(reader.token())});
        // A negative id other than the end or unknown markers is the reader's own failure code and
        // is passed up unchanged.
        if (id < 0) return id;
        std::string value = reader.value();
        args::remove_quotes(value);
        if (id == kCharset) {
            out.charset = args::charset_named(value);
            if (out.charset < 0)
                return fail(book, kBadArgument, Msg::UnsupportedKeyword, {std::string_view(quoted(charset, value))});
            continue;
        }
        if (value.size() > kMaxPathBytes) return fail(book, kBadArgument, Msg::FileNameTooLong);
        out.path = std::move(value);
        named = true;
    }
    return named ? 0 : missing_argument(book, "FILE");
}

int fail_open_quote(XLS_BOOK& book, const std::string& path, int64_t line) {
    const std::string where = quoted(enc::kUtf8, path) + ":" + std::to_string(line);
    return fail(book, kBadArgument, Msg::UnclosedQuote, {std::string_view(where)});
}

// Renders the log's message in the book's character set, then records it in the run together with
// the line and the code.
void note_failure(XLS_BOOK& book, int64_t line, int code, StatementRun& run) {
    fill_error_mesg(book.log, charset_of(book));
    run.failures.push_back({line, code, book.log.error_mesg});
}

}  // namespace

int run_statement_lines(XLS_BOOK& book, const StatementSource& source, StatementRun& run) {
    load::LoadNesting nesting;
    if (nesting.too_deep()) return load::fail_too_deep(book, source.path);
    load::TextFile file;
    if (!file.open(source.path))
        return fail(book, kCannotOpen, Msg::FileOpen, {std::string_view(quoted(enc::kUtf8, source.path))});
    const int file_charset = file.skip_byte_order_mark() ? enc::kUtf8 : source.charset;

    std::string line;
    load::LinePosition position;
    int last_failure = 0;
    int read;
    while ((read = load::tob_read_line(file, line, position)) == load::kLineRead) {
        // The reader reports a quote still open at the end of the file. The failure names the line
        // the quote opened on, and nothing from there on is run.
        if (position.open_quote_line != 0) {
            last_failure = fail_open_quote(book, source.path, position.open_quote_line);
            note_failure(book, position.open_quote_line, last_failure, run);
            break;
        }
        if (!line.empty() && line[0] == '!') continue;  // a comment
        // A NUL byte ends the run at once with its own code and adds no entry to run.failures.
        if (int rc = load::refuse_nul_byte(book.log, source.path, position, line)) return rc;
        const std::string statements = enc::conv_charset(file_charset, charset_of(book), line);
        const int rc = put_values(book, statements.c_str());
        if (rc == 0) continue;
        last_failure = rc;
        note_failure(book, position.line_number, rc, run);
        // Running out of memory stops the run even when keep_going is set.
        if (!run.keep_going || rc == kNoMemory) break;
    }
    // Leaving the loop for anything but end of file is a read error, recorded against the last
    // position reached.
    if (read != load::kLineRead && read != load::kEndOfFile) {
        last_failure = load::fail_line(book.log, read, quoted(enc::kUtf8, source.path), position, Msg::FileOpen);
        note_failure(book, position.line_number, last_failure, run);
    }
    return last_failure;
}

int read_statement_file(XLS_BOOK& book, const char* list) {
    if (list == nullptr) return missing_argument(book, "FILE");
    StatementFile request;
    if (int rc = read_arguments(book, list, request)) return rc;
    StatementRun run;
    // The path is converted to UTF-8 so the file can be opened. The file's lines are converted
    // later, one at a time, from the file's character set to the book's.
    const StatementSource source{enc::conv_charset(charset_of(book), enc::kUtf8, request.path), request.charset};
    const int rc = run_statement_lines(book, source, run);
    // With no recorded failure, a nonzero code came before any line ran or outside the list
    // (nesting too deep, the open failing, a NUL byte), and it is returned as it is.
    if (rc == 0 || run.failures.empty()) return rc;
    // A failing statement fails the file; exhaustion and a file that could not be read keep their codes.
    const bool kept = rc == kNoMemory || rc == kCannotOpen;
    return fail_silently(book, kept ? rc : kFailed);  // the line's message stays
}

}  // namespace tova::property
