// An .xls file: the workbook stream out of its compound document (or a file
// holding the raw stream), then its records into the book.
#include <span>
#include <vector>

#include "book/work_area.hpp"
#include "kernel/failure.hpp"
#include "platform/encoding.hpp"
#include "platform/qfs.hpp"
#include "reader/compound_document.hpp"
#include "reader/readers.hpp"
#include "reader/xls_book_reader.hpp"

namespace tova::reader {
namespace {

// Codes of the diagnostic log lines.
constexpr int kLogFileOpen = 3000;
constexpr int kLogFileRead = 3002;
constexpr int kLogBuffer = 4000;
constexpr int kLogPassword = 901;

// Sets the log's code before adding the text, so the line is filed under that code.
void log_line(XLS_BOOK& book, int code, std::string_view text) {
    DiagnosticLog& log = work_area(book)->log;
    log.set_code(code);
    log.add(text);
}

std::span<const uint8_t> bytes_of(const std::vector<char>& content) {
    return {reinterpret_cast<const uint8_t*>(content.data()), content.size()};
}

// from_memory picks the qfs_load mode. A compound document without a "Workbook" or "Book" stream
// gives kNothing, which the caller turns into an empty book; an unsupported one is logged under
// kLogBuffer.
int read_compound_file(XLS_BOOK& book, const std::string& path, bool from_memory, std::vector<uint8_t>& stream) {
    std::vector<char> file;
    if (qfs::qfs_load(from_memory ? 0 : 1, path, file) != 0) {
        log_line(book, kLogFileOpen, path);
        return kFailed;
    }
    CompoundResult result = read_compound_stream(bytes_of(file), {"Workbook", "Book"}, stream);
    switch (result.status) {
        case CompoundStatus::kOk: return 0;
        case CompoundStatus::kNotFound: return kNothing;
        case CompoundStatus::kUnsupported: log_line(book, kLogBuffer, result.detail); return kUnsupportedFile;
        case CompoundStatus::kBroken: log_line(book, kLogFileRead, result.detail); return kFailed;
    }
    // Reached only when the status holds a value outside the enumerators handled above.
    return kFailed;
}

// The file at the book's temp path holds the raw workbook stream, which is copied byte for byte;
// the caller's path is not used.
int read_raw_stream(XLS_BOOK& book, std::vector<uint8_t>& stream) {
    const std::string path = book.temp_workbook_path;
    std::vector<char> file;
    if (qfs::qfs_load(1, path, file) != 0) {
        log_line(book, kLogFileOpen, path);
        return fail(book, kTooLong, Msg::OutputFileOpen, {std::string_view(quoted(enc::kUtf8, path))});
    }
    stream.assign(file.begin(), file.end());
    return 0;
}

}  // namespace

int tob_read_excel2003(XLS_BOOK& book, const std::string& path, bool from_memory) {
    std::vector<uint8_t> stream;
    // A non-empty temp path chooses the raw stream over the compound document.
    int rc = book.temp_workbook_path[0] != '\0' ? read_raw_stream(book, stream)
                                                : read_compound_file(book, path, from_memory, stream);
    if (rc == kNothing) return 0;  // no workbook stream: an empty book
    if (rc != 0) return rc;
    rc = read_workbook_stream(book, stream);
    // A protected workbook logs a password line without text; its return code is still passed on.
    if (rc == kProtectedXls) log_line(book, kLogPassword, {});
    return rc;
}

}  // namespace tova::reader
