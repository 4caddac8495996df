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

constexpr size_t kMaxPathBytes = 256;

enum ArgumentId { kFile, kCharset };

constexpr args::Keyword kArguments[] = {
    {kFile, "FILE", {"ファイル"}},
    {kCharset, "CHARSET", {"文字コード"}},
};

struct StatementFile {
    std::string path;  // as written, the book's character set
    int charset = enc::kShiftJis;
};

int read_arguments(XLS_BOOK& book, const char* list, StatementFile& out) {
    const int charset = charset_of(book);
    args::ArgumentReader reader(book, list, charset);
    bool named = false;
    for (;;) {
        const int id = reader.next_keyword(kArguments);
        if (id == args::ArgumentReader::kEnd) break;
        if (id == args::ArgumentReader::kUnknown)
            return fail(book, kBadArgument, Msg::UnsupportedKeyword, {std::string_view(reader.token())});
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
    return named ? 0 : fail_silently(book, kBadArgument);
}

}  // namespace

int read_statement_file(XLS_BOOK& book, const char* list) {
    if (list == nullptr || work_area(book) == nullptr) return fail_silently(book, kBadArgument);
    StatementFile request;
    if (int rc = read_arguments(book, list, request)) return rc;
    const std::string path = enc::conv_charset(charset_of(book), enc::kUtf8, request.path);

    load::LoadNesting nesting;
    if (nesting.too_deep()) return load::fail_too_deep(book, path);
    load::TextFile file;
    if (!file.open(path))
        return fail(book, kCannotOpen, Msg::FileOpen, {std::string_view(quoted(charset_of(book), request.path))});
    const int file_charset = file.skip_byte_order_mark() ? enc::kUtf8 : request.charset;

    std::string line;
    load::LinePosition position;
    while (load::tob_read_line(file, line, position)) {
        if (!line.empty() && line[0] == '!') continue;  // a comment
        if (int rc = load::refuse_nul_byte(book.log, path, position, line)) return rc;
        const std::string statements = enc::conv_charset(file_charset, charset_of(book), line);
        const int rc = put_values(book, statements.c_str());
        if (rc != 0) return fail_silently(book, rc == kNoMemory ? kNoMemory : kFailed);  // its message stays
    }
    return 0;
}

}  // namespace tova::property
