// Books made from statements, decompiled, and made again from what the
// decompiler wrote: what the decompiler tests compare.
#pragma once

#include <string>
#include <vector>

#include "decompile/decompile.hpp"
#include "support/test_support.hpp"

namespace tova::test {

// A new UTF-8 book that saves to `path`, with the statement lines run into it (failures added to `failures`).
BookPtr book_of_statements(const std::string& path, const std::vector<std::string>& lines, std::string& failures);

// The book's statement file in the language.
std::string decompiled(XLS_BOOK& book, decompile::Language language);

// The statement file without its byte order mark and its "!" comment lines.
std::string statements_only(const std::string& file);

// The "!" comment lines of a statement file.
std::vector<std::string> comment_lines(const std::string& file);

// Whether a difference openpyxl finds ("KIND\tSHEET\tPLACE\t...", the place a
// cell, a column's letters, a row's number or a word) is named by one of the
// "!" lines: one naming a place of the sheet holding it, or, but for a cell,
// the sheet alone; a difference of no place is named by any place of its sheet.
bool named_by(const std::string& difference, const std::vector<std::string>& notes);

// Runs the statement file, written to `file_path`, into a new book that saves to `book_path`
// through TOVA_read_file, naming Shift-JIS as its character set: its byte order mark must win.
BookPtr book_of_statement_file(const std::string& statements, const std::string& file_path,
                               const std::string& book_path, std::string& failure);

}  // namespace tova::test
