// One workbook of a command: opened in UTF-8 (as file names and terminals
// are here), failures printed with their messages, released on every way out.
#pragma once

#include <string>

#include "book/progress.hpp"
#include "tova_api.h"

namespace tova::cli {

class BookSession {
public:
    BookSession();
    ~BookSession();
    BookSession(const BookSession&) = delete;
    BookSession& operator=(const BookSession&) = delete;

    XLS_BOOK& book() { return *book_; }

    // Opens a new book that a save writes to `output`.
    bool open_new(const std::string& output);

    // Opens a copy of the package `template_book` that a save writes to
    // `output`, and the package `book` that a save writes back into.
    bool open_template(const std::string& template_book, const std::string& output);
    bool open_update(const std::string& book);

    // Selects sheet `name`, adding it when the book has none of that name.
    bool open_sheet(const std::string& name);

    // Statements need a current sheet: a book without one gets Sheet1.
    bool ensure_sheet();

    // Runs a statement list given on the command line; `what` names it in a failure.
    bool put_values(const std::string& statements, const std::string& what);

    // Saves and prints where: 0, or 1 after printing why not.
    int save();

    // Releases the book without saving.
    void discard();

    // Shows progress of the work through `watcher` (null: none).
    void watch(ProgressWatcher* watcher);
    ProgressCounts progress() const;

    // "tova: WHAT: message" on standard error when rc is a failure; true then.
    bool report(int rc, const std::string& what);

private:
    XLS_BOOK* book_;
};

}  // namespace tova::cli
