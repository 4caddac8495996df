/*
 * Owns one zeroed XLS_BOOK per command: the constructor allocates it or exits with 1, and the
 * destructor passes it to TOVA_free_book and then frees the memory. The open methods check the
 * output name, build a UTF-8 keyword list and pass it to TOVA_open_book; open_sheet, put_values
 * and save then act on that open book. Library failures go through report, which prints the
 * library's message. save and discard close the book, and the destructor still runs after either.
 */
#include "book_session.hpp"

#include <cstdio>
#include <cstdlib>

#include "book/work_area.hpp"
#include "platform/ascii.hpp"

namespace tova::cli {

BookSession::BookSession() : book_(static_cast<XLS_BOOK*>(std::calloc(1, sizeof(XLS_BOOK)))) {
    if (book_ == nullptr) {
        std::fputs("tova: out of memory\n", stderr);
        std::exit(1);
    }
}

BookSession::~BookSession() {
    TOVA_free_book(book_);
    std::free(book_);
}

// Only negative codes count as failures; zero and positive codes return false and print nothing.
bool BookSession::report(int rc, const std::string& what) {
    if (rc >= 0) return false;
    std::fprintf(stderr, "tova: %s: %s\n", what.c_str(), TOVA_error_mesg(book_));
    return true;
}

namespace {

// The library would save a package under any name; a command names only what it can be opened as.
bool is_workbook_name(const std::string& name) {
    // Case is ignored, so "OUT.XLSX" passes; any other name is refused before the library sees it.
    if (ends_with_ignoring_case(name, ".xlsx") || ends_with_ignoring_case(name, ".xlsm")) return true;
    std::fprintf(stderr, "tova: %s: the output must end in .xlsx or .xlsm\n", name.c_str());
    return false;
}

}  // namespace

bool BookSession::open_new(const std::string& output) {
    if (!is_workbook_name(output)) return false;
    const std::string list = "CHARSET=UTF8 BOOK=\"" + output + "\"";
    return !report(TOVA_open_book(book_, list.c_str()), output);
}

// MODE=CREATE starts from the template's contents, and a failure is reported under the template's
// name rather than the output's.
bool BookSession::open_template(const std::string& template_book, const std::string& output) {
    if (!is_workbook_name(output)) return false;
    const std::string list = "CHARSET=UTF8 MODE=CREATE TEMPLATE=\"" + template_book + "\" BOOK=\"" + output + "\"";
    return !report(TOVA_open_book(book_, list.c_str()), template_book);
}

bool BookSession::open_update(const std::string& book) {
    if (!is_workbook_name(book)) return false;
    const std::string list = "CHARSET=UTF8 MODE=UPDATE BOOK=\"" + book + "\"";
    return !report(TOVA_open_book(book_, list.c_str()), book);
}

// First tries to select an existing sheet in read mode; when that fails, the same name without
// MODE adds the sheet, and only a failure of this second call is reported.
bool BookSession::open_sheet(const std::string& name) {
    const std::string select = "MODE=READ SHEET_NAME=\"" + name + "\"";
    if (TOVA_open_sheet(book_, select.c_str()) == 0) return true;
    const std::string create = "SHEET_NAME=\"" + name + "\"";
    return !report(TOVA_open_sheet(book_, create.c_str()), "sheet " + name);
}

// Sheet1 is added only when the book has no sheets at all.
bool BookSession::ensure_sheet() { return TOVA_sheet_num(book_) > 0 || open_sheet("Sheet1"); }

bool BookSession::put_values(const std::string& statements, const std::string& what) {
    return ensure_sheet() && !report(TOVA_put_values(book_, statements.c_str()), what);
}

int BookSession::save() {
    // The name is copied before TOVA_close_book so the message printed after the close does not
    // read the book.
    const std::string file = book_->file_name;
    // A book saved without sheets gets the three a new workbook has.
    const int sheets = TOVA_sheet_num(book_) > 0 ? TOVA_sheet_num(book_) : 3;
    if (report(TOVA_close_book(book_, "SAVE"), "save " + file)) return 1;
    std::printf("wrote %s (%d sheet%s)\n", file.c_str(), sheets, sheets == 1 ? "" : "s");
    return 0;
}

// The close's return value is ignored, and nothing is written.
void BookSession::discard() { TOVA_close_book(book_, "DESTROY"); }

// With no work area, no watcher is attached and progress() returns zero counts.
void BookSession::watch(ProgressWatcher* watcher) {
    if (WorkArea* area = work_area(*book_)) area->progress.watch(watcher);
}

ProgressCounts BookSession::progress() const {
    const WorkArea* area = work_area(*book_);
    return area ? area->progress.counts() : ProgressCounts{};
}

}  // namespace tova::cli
