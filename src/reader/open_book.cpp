// Opening a book: the argument list, the record's initialisation and, by mode,
// reading the workbook into the book.
#include "reader/open_book.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "kernel/arglist.hpp"
#include "book/book_lifecycle.hpp"
#include "kernel/failure.hpp"
#include "kernel/flags.hpp"
#include "kernel/lower_results.hpp"
#include "book/temp_paths.hpp"
#include "book/work_area.hpp"
#include "platform/ascii.hpp"
#include "platform/encoding.hpp"
#include "platform/file_type.hpp"
#include "platform/mfile.hpp"
#include "reader/readers.hpp"
#include "tova_api.h"

namespace tova::reader {
namespace {

// Ids shared by English and Japanese spellings; EXCEL and BOOK both give kBook.
enum KeywordId {
    kBook, kMode, kList, kTemplate, kCharset, kVersion, kBookSize, kReadMemory, kWriteMemory, kRawStream, kEnvironment
};

constexpr args::Keyword kKeywords[] = {
    {.id = kBook, .english = "EXCEL", .names_file = true},
    {.id = kBook, .english = "BOOK", .japanese = {"ブック"}, .names_file = true},
    {kMode, "MODE", {"モード"}},
    {.id = kList, .english = "LIST", .japanese = {"リスト"}, .names_file = true},
    {.id = kTemplate, .english = "TEMPLATE", .japanese = {"テンプレート"}, .names_file = true},
    {kCharset, "CHARSET", {"キャラクタセット"}},
    {kVersion, "VERSION"},
    {kBookSize, "XLS_BOOK"},
    {kReadMemory, "READ_MEMORY"},
    {kWriteMemory, "WRITE_MEMORY"},
    {.id = kRawStream, .english = "TEMP_WORKBOOK_PATH", .names_file = true},
    {kEnvironment, "ENVIRONMENT", {"環境変数"}},
};

// set_mode_flags maps LOAD, UNLOAD and UNLOAD_NAME to book flags; other modes set none.
enum Mode { kModeRead, kModeCreate, kModeUpdate, kModeLoad, kModeUnload, kModeList, kModeUnloadName };

constexpr args::Keyword kModes[] = {
    {kModeRead, "READ", {"読込", "読み込み"}, false},
    {kModeCreate, "CREATE", {"新規"}, false},
    {kModeUpdate, "UPDATE", {"更新"}, false},
    {kModeLoad, "LOAD", {"ロード"}, false},
    {kModeUnload, "UNLOAD", {"アンロード"}, false},
    {kModeList, "LIST", {"一覧"}, false},
    {kModeUnloadName, "UNLOAD_NAME", {"名前アンロード"}, false},
};

// Whether $NAME values may read the process environment.
constexpr args::Keyword kSwitches[] = {
    {1, "ON", {"する"}, false},
    {1, "TRUE", {}, false},
    {0, "OFF", {"しない"}, false},
    {0, "FALSE", {}, false},
};

// Byte limit for BOOK, LIST and TEMPLATE values after conversion to UTF-8.
constexpr size_t kMaxNameBytes = 256;
constexpr const char* kDefaultNameListFile = "K-VANTO_name.log";

// mode stays -1 when MODE is absent, and open_into then takes create; book_named tells whether
// BOOK was given, since open_into fills book_name with "Book1.xlsx" otherwise.
struct OpenOptions {
    std::string book_name;
    int mode = -1;
    std::string list_name;  // empty: a file of the default name in the book's temporary directory
    bool book_named = false;
    std::string template_name;
    bool read_memory = false;
    bool write_memory = false;
    std::string raw_stream_path;
};


// A name without a workbook ending gets ".xlsx"; a longer name that names a
// directory or carries any ending of its own is kept.
void apply_extension_rule(std::string& name) {
    // "data.xls" is kept; "sales" and "report" become "sales.xlsx" and "report.xlsx"; "dir/report"
    // is kept; "a.csv", only five bytes, becomes "a.csv.xlsx".
    if (ends_with_ignoring_case(name, ".xls")) return;
    if (name.size() > 5) {
        if (ends_with_ignoring_case(name, ".xlsx") || ends_with_ignoring_case(name, ".xlsm")) return;
        if (name.find_first_of("/\\.") != std::string::npos) return;
    }
    name += ".xlsx";
}

// File names are handed to the operating system, whose names are UTF-8 here.
std::string file_name_value(int charset, std::string value) {
    // Quotes come off before the conversion.
    args::remove_quotes(value);
    return enc::conv_charset(charset, enc::kUtf8, value);
}

std::string sjis_value(int charset, const std::string& value) { return enc::conv_charset(charset, enc::kShiftJis, value); }

// charset is updated in place, so a CHARSET argument changes the conversion of later values only.
// The first failure returns its code at once; 0 once the whole list is read.
int parse_options(XLS_BOOK& book, const char* list, int& charset, OpenOptions& options) {
    args::ArgumentReader reader(book, list, charset);
    for (int id; (id = reader.next_keyword(kKeywords)) != args::ArgumentReader::kEnd;) {
        if (id == args::ArgumentReader::kUnknown)
            return fail(book, kBadArgument, Msg::UnsupportedKeyword, {std::string_view(reader.token())});
        // Other negative ids are the reader's own failures, returned through fail_silently.
        if (id < 0) return fail_silently(book, id);
        std::string value = reader.value();
        switch (id) {
            case kBook:
                options.book_name = file_name_value(charset, value);
                options.book_named = true;
                apply_extension_rule(options.book_name);
                // The length limit applies after any ".xlsx" is added.
                if (options.book_name.size() > kMaxNameBytes) return fail(book, kBadArgument, Msg::FileNameTooLong);
                break;
            case kMode: {
                std::string word = sjis_value(charset, value);
                options.mode = args::find_keyword(word, kModes);
                if (options.mode < 0) return fail(book, kBadArgument, Msg::UnsupportedKeyword, {std::string_view(word)});
                break;
            }
            case kList:
            case kTemplate: {
                std::string name = file_name_value(charset, value);
                if (name.size() > kMaxNameBytes) return fail(book, kBadArgument, Msg::FileNameTooLong);
                (id == kList ? options.list_name : options.template_name) = name;
                break;
            }
            case kCharset: {
                args::remove_quotes(value);
                const int code = args::charset_named(value);
                if (code < 0)
                    return fail(book, kBadArgument, Msg::UnsupportedKeyword, {std::string_view(quoted(charset, value))});
                charset = code;
                break;
            }
            case kVersion:
                args::remove_quotes(value);
                // The value must equal TOVA_VERSION_TEXT exactly once its quotes are removed.
                if (value != TOVA_VERSION_TEXT)
                    return fail(book, kFailed, Msg::VersionMismatch, {std::string_view(sjis_value(charset, value))});
                break;
            case kBookSize: {
                args::remove_quotes(value);
                long long size = 0;
                auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
                // The caller's stated record size must equal this build's sizeof(XLS_BOOK); a
                // value that is not a number fails the same way and is shown as 0, since
                // from_chars leaves size untouched.
                if (ec != std::errc() || size != static_cast<long long>(sizeof(XLS_BOOK))) {
                    char sizes[96];
                    std::snprintf(sizes, sizeof sizes, "CALL側:%lldbyte DLL側:%dbyte", size, static_cast<int>(sizeof(XLS_BOOK)));
                    return fail(book, kFailed, Msg::BookSizeMismatch,
                                {std::string_view(enc::conv_charset(enc::kUtf8, enc::kShiftJis, sizes))});
                }
                break;
            }
            case kReadMemory:
            case kWriteMemory:
                args::remove_quotes(value);
                // Any value other than TRUE leaves the option off without an error.
                if (args::is_word(value, "TRUE")) (id == kReadMemory ? options.read_memory : options.write_memory) = true;
                break;
            case kEnvironment: {
                args::remove_quotes(value);
                const std::string word = sjis_value(charset, value);
                const int lookup = args::find_keyword(word, kSwitches);
                if (lookup < 0) return fail(book, kBadArgument, Msg::UnsupportedKeyword, {std::string_view(word)});
                // Written straight into the work area, so it stays set even if a later argument
                // fails.
                work_area(book)->environment_lookup = lookup == 1;
                break;
            }
            case kRawStream:
                args::remove_quotes(value);
                // Must fit with its terminator, because read_xls copies it together with the NUL.
                if (value.size() >= sizeof book.temp_workbook_path) return fail(book, kBadArgument, Msg::FileNameTooLong);
                options.raw_stream_path = value;
                break;
        }
    }
    return 0;
}

// Only a leading "/" makes a path absolute.
bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// Joins a relative name to the current directory; false when the result does
// not fit file_name. Memory files too: a package saved into memory under a
// relative name waits under the joined name, and reopens by the name it was saved by.
bool resolve_path(const std::string& name, std::string& path) {
    if (is_absolute(name)) {
        path = name;
    } else {
        std::array<char, PATH_MAX> cwd{};
        // A failing getcwd is reported by the caller like a name too long.
        if (::getcwd(cwd.data(), cwd.size()) == nullptr) return false;
        path = std::string(cwd.data()) + "/" + name;
    }
    return path.size() < sizeof(XLS_BOOK::file_name);
}

void set_file_name(XLS_BOOK& book, const std::string& name) {
    // Names longer than the buffer are cut to fit, always NUL-terminated.
    size_t n = std::min(name.size(), sizeof book.file_name - 1);
    std::memcpy(book.file_name, name.data(), n);
    book.file_name[n] = '\0';
}

// A macro-enabled package keeps its kind: the extension after the last "." becomes ".xlsm".
void make_macro_enabled_name(XLS_BOOK& book) {
    std::string name = book.file_name;
    if (ends_with_ignoring_case(name, ".xlsm")) return;
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    // A "." before the last "/" belongs to a directory: "/d.x/book" becomes "/d.x/book.xlsm",
    // while "/d/book.xlsx" becomes "/d/book.xlsm". A result too long for file_name leaves the name
    // unchanged.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = name.size();
    name = name.substr(0, dot) + ".xlsm";
    if (name.size() < sizeof book.file_name) set_file_name(book, name);
}

void set_mode_flags(XLS_BOOK& book, int mode) {
    // UNLOAD_NAME sets all three flags, UNLOAD the first two, LOAD only the first.
    if (mode == kModeLoad || mode == kModeUnload || mode == kModeUnloadName) set_flag(book, XLS_FLAG_LOAD, true);
    if (mode == kModeUnload || mode == kModeUnloadName) set_flag(book, XLS_FLAG_UNLOAD, true);
    if (mode == kModeUnloadName) set_flag(book, XLS_FLAG_UNLOAD_NAMES, true);
}

// Each rule maps a lower layer's result to the record's code and message; kAnyOtherResult catches
// whatever the rows above do not.
constexpr ResultRule kXlsReadResults[] = {
    {kNoMemory, kNoMemory, Msg::OutOfMemory},
    {kTooLong, kFailed, Msg::XlsRead, true},
    {kProtectedXls, kPasswordProtected, Msg::XlsRead, true},
    {kUnsupportedFile, kUnsupportedFile, Msg::UnsupportedFile},
    {kAnyOtherResult, kFailed, Msg::XlsRead},
};

constexpr ResultRule kPackageReadResults[] = {
    {kCannotOpen, kCannotOpen, Msg::ExcelFileOpen},
    {kReadFailed, kCannotOpen, Msg::ExcelFileOpen},
    {kUnsupportedFile, kUnsupportedFile, Msg::UnsupportedFile, true},
    {kNoMemory, kNoMemory, Msg::OutOfMemory},
    {kAnyOtherResult, kFailed, Msg::InternalError, true},
};

// A failed reading releases the book; the code and message of the failure,
// told by the operation's rules, stay in the record.
int discard_and_report(XLS_BOOK& book, int rc, std::span<const ResultRule> rules, std::string_view subject) {
    // The lower layer's message is copied before discard_book runs, so the report can still carry
    // it.
    const std::string lower_message = book.log.error_info;
    discard_book(book);
    return report_lower_result(book.log, rc, rules, subject, lower_message);
}

// The unload-names opening lists names into the file LIST named or, by
// default, into a file of the book's own temporary directory, where no other
// user can put a file in its way.
int prepare_name_list(XLS_BOOK& book, const OpenOptions& options) {
    std::string path = options.list_name;
    if (path.empty()) {
        std::string directory;
        // Any failure to find the temporary directory is passed on as it came.
        if (int rc = tob_tempfile_path(book, kTempDirectory, directory)) return rc;
        path = directory + "/" + kDefaultNameListFile;
    }
    WorkArea& area = *work_area(book);
    area.name_list_path = path;
    // book.name_list points into the work area, so it stays valid only as long as that area.
    book.name_list = &area.name_list_path;
    return 0;
}

// A book read from .xls is saved as a package only under a package name that
// BOOK gave beside the .xls it came from, never over the .xls itself.
std::string xls_output_name(const OpenOptions& options, const std::string& path) {
    const std::string& name = options.book_name;
    const bool package_name = ends_with_ignoring_case(name, ".xlsx") || ends_with_ignoring_case(name, ".xlsm");
    std::string output;
    // With BOOK "out.xlsx" and TEMPLATE given, the book reads from the .xls at `path` and is named
    // by the joined "out.xlsx"; without TEMPLATE or a package ending, it keeps `path`.
    if (options.book_named && !options.template_name.empty() && package_name && resolve_path(name, output))
        return output;
    return path;
}

int read_xls(XLS_BOOK& book, const OpenOptions& options, const std::string& path) {
    // The book is reset to the .xls kind before the stream path and mode flags are set, since the
    // reader sees both.
    reset_book(book, kFileTypeXls);
    std::memcpy(book.temp_workbook_path, options.raw_stream_path.c_str(), options.raw_stream_path.size() + 1);
    set_mode_flags(book, options.mode);
    // The list file is set up before reading, so the records read can append their lines to it.
    if (options.mode == kModeUnloadName)
        if (int rc = prepare_name_list(book, options))
            return discard_and_report(book, rc, kXlsReadResults, quoted(enc::kUtf8, path));
    const int rc = reader::tob_read_excel2003(book, path, options.read_memory);
    if (rc == 0) {
        set_file_name(book, xls_output_name(options, path));
        return 0;
    }
    return discard_and_report(book, rc, kXlsReadResults, quoted(enc::kUtf8, path));
}

int read_package(XLS_BOOK& book, const OpenOptions& options, const std::string& path) {
    set_flag(book, XLS_FLAG_TEMPLATE_MODE, true);
    set_mode_flags(book, options.mode);
    // Without TEMPLATE the book takes the resolved path; with it, BOOK's name as given, not joined
    // to the current directory.
    set_file_name(book, options.template_name.empty() ? path : options.book_name);
    if (flag_on(book, XLS_FLAG_MACRO_ENABLED)) make_macro_enabled_name(book);
    int rc = reader::tob_read_excel2007(book, path, options.read_memory);
    if (rc != 0) return discard_and_report(book, rc, kPackageReadResults, quoted(enc::kUtf8, path));
    // The memory flags are set only after a successful read.
    set_flag(book, XLS_FLAG_READ_MEMORY, options.read_memory);
    set_flag(book, XLS_FLAG_WRITE_MEMORY, options.write_memory);
    return 0;
}

int open_into(XLS_BOOK& book, const char* list) {
    // A record opened again without TOVA_free_book: the book it held goes first, its files with it.
    release_book(book);
    WorkArea& area = create_work_area(book);
    // Kept alive for the whole opening.
    mem::SpaceScope files(&area.memory);
    remove_stale_work_directories();
    OpenOptions options;
    if (list != nullptr)
        if (int rc = parse_options(book, list, area.book.charset, options)) return rc;
    // A record opened with no BOOK gets the default name.
    if (options.book_name.empty()) options.book_name = "Book1.xlsx";

    // The file read is TEMPLATE's when given, otherwise BOOK's.
    const std::string& source = options.template_name.empty() ? options.book_name : options.template_name;
    std::string path;
    if (!resolve_path(source, path)) return fail(book, kBadArgument, Msg::FileNameTooLong);
    // The mode defaults only after parsing, so a MODE anywhere in the list counts.
    if (options.mode < 0) options.mode = kModeCreate;

    initialise_book(book, kFileTypeXlsx);
    set_flag(book, XLS_FLAG_TEMPLATE_MODE, !options.template_name.empty());

    switch (options.mode) {
        case kModeCreate:
            // Create without a template reads no file; the book is only named by its resolved
            // path.
            if (options.template_name.empty()) {
                set_file_name(book, path);
                return 0;
            }
            return read_package(book, options, path);
        case kModeList: {
            int rc = reader::tob_list_excel2007(book, path, options.read_memory);
            return rc == 0 ? 0 : discard_and_report(book, rc, kPackageReadResults, quoted(enc::kUtf8, path));
        }
        default: {
            int type = kTypeUnknown;
            const std::string quoted_path = quoted(enc::kUtf8, path);
            // A file whose type cannot be probed is reported as one that cannot be opened.
            if (probe_file_type(options.read_memory ? kProbeMemoryFile : kProbeDiskFile, path.c_str(), type) != 0)
                return discard_and_report(book, kCannotOpen, kPackageReadResults, quoted_path);
            switch (type) {
                case kTypeXls: return read_xls(book, options, path);
                // Marked macro-enabled before reading, so read_package gives the name an ".xlsm"
                // ending.
                case kTypeXlsm: set_flag(book, XLS_FLAG_MACRO_ENABLED, true); return read_package(book, options, path);
                case kTypeXlsx: return read_package(book, options, path);
                default:
                    return discard_and_report(book, kUnsupportedFile, kPackageReadResults, quoted_path);
            }
        }
    }
}

}  // namespace

int open_book(XLS_BOOK& book, const char* list) {
    // Only bad_alloc is caught; the book is discarded and the exception passed on, while other
    // exceptions pass through without a discard.
    try {
        return open_into(book, list);
    } catch (const std::bad_alloc&) {
        // A book set up halfway is none: released, the record can be opened again.
        discard_book(book);
        throw;
    }
}

}  // namespace tova::reader
