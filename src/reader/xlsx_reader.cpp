// The package readers as the opening of a book calls them: the book's options
// in, its option bytes out.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "book/work_area.hpp"
#include "kernel/flags.hpp"
#include "platform/mfile.hpp"
#include "reader/readers.hpp"
#include "reader/xlsx_package.hpp"
#include "reader/xlsx_values.hpp"

namespace tova::reader {
namespace {

// A property the package has into its field of the record, cut on a
// character boundary to fit.
template <size_t N>
void set_field(char (&field)[N], const std::string& value) {
    if (value.empty()) return;
    std::string bounded;
    append_bounded(bounded, value, N - 1);
    std::memcpy(field, bounded.c_str(), bounded.size() + 1);
}

// What the package says of the book, where it says anything: a book taking a
// template keeps the properties its statements gave it before.
void take_book_settings(XLS_BOOK& book, const BookSettings& settings) {
    set_field(book.title, settings.title);
    set_field(book.subject, settings.subject);
    set_field(book.keywords, settings.keywords);
    set_field(book.description, settings.description);
    set_field(book.creator, settings.creator);
    set_field(book.company, settings.company);
    set_field(book.manager, settings.manager);
    if (settings.final) set_flag(book, XLS_FLAG_FINAL, true);
    if (settings.backup) set_flag(book, XLS_FLAG_BACKUP, true);
    if (settings.window) {
        book.window_x = settings.window->x;
        book.window_y = settings.window->y;
        book.window_width = settings.window->width;
        book.window_height = settings.window->height;
    }
}

}  // namespace

int tob_read_excel2007(XLS_BOOK& book, const std::string& path, bool from_memory) {
    model::Workbook& workbook = work_area(book)->book;
    PackageOptions options;
    options.load_mode = flag_on(book, XLS_FLAG_LOAD);
    PackageOutcome outcome;
    book.log.error_info[0] = '\0';  // a message left now is this reading's own
    int rc = read_package(path, from_memory, workbook, options, outcome, book.log);
    if (rc != 0) return rc;
    if (outcome.macro_enabled) set_flag(book, XLS_FLAG_MACRO_ENABLED, true);
    take_book_settings(book, outcome.book);
    // Shared formulas are kept as written, which the recalculation cannot evaluate.
    if (outcome.shared_formulas) {
        set_flag(book, XLS_FLAG_RECALC, false);
        set_flag(book, XLS_FLAG_SHARED_FORMULAS, true);
    }
    // The package's own formats replaced the built-in ones a new book has.
    std::copy(std::begin(workbook.styles.builtin_xf), std::end(workbook.styles.builtin_xf), std::begin(book.builtin_xf));
    book.builtin_font = 0;
    book.cur_sheet = 0;
    if (from_memory) mem::mremove(path);
    return 0;
}

int tob_list_excel2007(XLS_BOOK& book, const std::string& path, bool from_memory) {
    book.log.error_info[0] = '\0';
    return list_package_sheets(path, from_memory, work_area(book)->book, book.log);
}

}  // namespace tova::reader
