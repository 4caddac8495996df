// Books made from statements, decompiled, and made again from what the
// decompiler wrote: what the decompiler tests compare.
#pragma once

#include <map>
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
// "!" lines about differences of its kind (by the note's wording): one naming
// a place of the sheet holding it, or, but for a cell, the sheet alone, or the
// word itself (a defined name); a difference of no place is named by any place
// of its sheet.
bool named_by(const std::string& difference, const std::vector<std::string>& notes);

// Runs the statement file, written to `file_path`, into a new book that saves to `book_path`
// through TOVA_read_file, naming Shift-JIS as its character set: its byte order mark must win.
BookPtr book_of_statement_file(const std::string& statements, const std::string& file_path,
                               const std::string& book_path, std::string& failure);

// The book of a package read in UTF-8, or null when the library does not read it (damaged, encrypted...).
BookPtr read_package(const std::string& path);

// A package, its statement file and the book the statements made again.
struct MadeAgain {
    std::string original;
    std::string rebuilt;
    std::string statements;  // the decompiled file of the original
};

// Decompiles the package at `path`, runs the statements into `stem`.txt and
// saves `stem`.xlsx, which must decompile to the same statements (the pair is
// added to `made`); what went wrong, or nothing (also for a package the
// library does not read, which is left out).
std::string make_again(const std::string& path, const std::string& stem, std::vector<MadeAgain>& made);

// What openpyxl reads differently in the books of each pair, by pair:
// "KIND\tSHEET\tPLACE\tDETAIL" lines of tests/tools/statement_roundtrip.py,
// which compares links, page setup, validations, rules and names by their whole meaning when `deeply`.
enum class Judged { ByCount, Deeply };
std::map<size_t, std::vector<std::string>> openpyxl_differences(const std::vector<MadeAgain>& made,
                                                                Judged judged = Judged::ByCount);

}  // namespace tova::test
