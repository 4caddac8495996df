// The private work area a book's handle points to: its streams, diagnostic log
// and all the tables of the book (its character set among them).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "book/progress.hpp"
#include "kernel/diagnostic_log.hpp"
#include "model/cell_ref.hpp"
#include "model/workbook.hpp"
#include "platform/mfile.hpp"
#include "tova_api.h"

namespace tova {

struct WorkArea {
    // Off for books built from untrusted statements, whose $NAME values must
    // not read the process environment (ENVIRONMENT=OFF).
    bool environment_lookup = true;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    DiagnosticLog log;
    Progress progress;
    uintptr_t handle = 0;  // what the record's handle holds: a number never handed out twice in the process
    std::string temp_directory;  // the temporary directory made for this book, removed on release
    std::string name_list_path;  // where an unload-names opening lists the names of an .xls book
    mem::Space memory;           // the memory files of the book's reading and saving
    model::Workbook book;
    model::Shape shape_template;  // what the next autoshape is made with
    model::Control control_template;  // what the next form controls are made with
    model::ChartLook chart_defaults;  // what the next chart is made with
};

// The work area of an open book, or null.
WorkArea* work_area(XLS_BOOK& book);
const WorkArea* work_area(const XLS_BOOK& book);

// Whether the record's handle names a work area that has been released: the
// record, or the copy of it the caller holds, outlived its book.
bool holds_released_book(const XLS_BOOK& book);

// The book's character set; Shift-JIS when the book has no work area.
int charset_of(const XLS_BOOK& book);

// The style registry of an open book (one with a work area).
model::StyleRegistry& styles_of(XLS_BOOK& book);

// What the reference parsers need of an open book: its tables, its current
// sheet and its message buffer.
model::RefContext ref_context(XLS_BOOK& book);

// Gives the book a fresh work area. A work area this process made earlier for
// the record is released first; a handle that names no live work area (a
// stray value in a record that was not zero-filled, a released book's) is
// never followed.
WorkArea& create_work_area(XLS_BOOK& book);

// Releases the work area (if it is one of ours) and sets handle to null.
void destroy_work_area(XLS_BOOK& book);

}  // namespace tova
