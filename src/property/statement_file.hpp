// Statement files: FILE=name [CHARSET=...], one statement list a line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tova_api.h"

namespace tova::property {

// Runs every line of the statement file the list names; "!" lines are
// comments. Stops at the first failing line, whose message stays. A file
// that is not a regular file does not open (-101); a read error is -101 and a
// line longer than load::kMaxLineBytes -1, both naming the file and the line.
int read_statement_file(XLS_BOOK& book, const char* list);

// A statement file to run: its path (UTF-8) and its character set, which a
// UTF-8 byte order mark overrides.
struct StatementSource {
    std::string path;
    int charset;
};

// A line that failed: where its statement began, its code and its message in
// the book's character set.
struct LineFailure {
    int64_t line;
    int code;
    std::string message;
};

// How a run goes on after a failing line, and what failed.
struct StatementRun {
    bool keep_going = false;
    std::vector<LineFailure> failures;
};

// Runs the lines of a statement file into the book. A quote the file ends
// inside fails on the line it opened on, and what follows it is not run.
// 0; the file cannot be opened (-101, with its message); or the code of the
// last failing line, whose message stays in the book.
int run_statement_lines(XLS_BOOK& book, const StatementSource& source, StatementRun& run);

}  // namespace tova::property
