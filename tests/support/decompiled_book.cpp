#include "support/decompiled_book.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "model/cell_ref.hpp"
#include "support/readers.hpp"

namespace tova::test {

BookPtr book_of_statements(const std::string& path, const std::vector<std::string>& lines, std::string& failures) {
    BookPtr book = make_zeroed_book();
    const std::string open = "CHARSET=UTF8 BOOK=\"" + path + "\"";
    // Failures never stop the run: a failed open and each failing line only add their message,
    // later lines still run, and the book is returned either way.
    if (TOVA_open_book(book.get(), open.c_str()) != 0) failures += "open: " + utf8_of_sjis(book->log.error_info);
    for (const std::string& line : lines)
        if (TOVA_put_values(book.get(), line.c_str()) != 0)
            failures += line + ": " + utf8_of_sjis(book->log.error_info) + "\n";
    return book;
}

std::string decompiled(XLS_BOOK& book, decompile::Language language) {
    std::string out;
    decompile::decompile_book(book, language, out);
    return out;
}

std::string statements_only(const std::string& file) {
    // A leading UTF-8 byte order mark (EF BB BF) is skipped so the first line is seen as written.
    // Every kept line gets a newline, so a last line without one compares equal to one with it.
    std::istringstream in(file.starts_with("\xEF\xBB\xBF") ? file.substr(3) : file);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with('!')) out += line + "\n";
    return out;
}

std::vector<std::string> comment_lines(const std::string& file) {
    std::istringstream in(file.starts_with("\xEF\xBB\xBF") ? file.substr(3) : file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (line.starts_with('!')) out.push_back(line);
    return out;
}

namespace {

// A last_row of -1 marks a place that names no cells; callers test last_row >= 0.
constexpr XLS_RECT kNowhere = {0, 0, -1, -1};

// The cells a place names: a cell, a range, rows (3:5) or columns (A:C, or a column's letters alone).
XLS_RECT area_of(std::string_view place) {
    XLS_RECT area = kNowhere;
    int32_t row = 0, column = 0;
    // Tried in turn: a cell, a range, rows, then columns; a zero return from a parser is taken as
    // a match.
    if (model::parse_cell_simple(place, row, column) == 0) return {row, column, row, column};
    if (model::parse_range_simple(place, area) == 0) return area;
    const bool row_alone = !place.empty() && std::all_of(place.begin(), place.end(), [](char c) { return c >= '0' && c <= '9'; });
    // A bare row number is doubled into a range, so 5 is read as 5:5.
    const std::string rows = row_alone ? std::string(place) + ":" + std::string(place) : std::string(place);
    if (model::parse_row_range(rows, area.first_row, area.last_row) == 0) {
        area.first_column = 0;
        area.last_column = model::kLastColumn;
        return area;
    }
    // With no colon, first takes the whole place and last repeats it, so B names column B alone;
    // A:C spans columns A to C over every row. Lowercase or mixed text falls through to kNowhere.
    const size_t colon = place.find(':');
    const std::string_view first = place.substr(0, colon);
    const std::string_view last = colon == std::string_view::npos ? first : place.substr(colon + 1);
    const auto letters = [](std::string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    };
    if (letters(first) && letters(last))
        return {0, model::column_from_letters(first), model::kLastRow, model::column_from_letters(last)};
    return kNowhere;
}

// True when inner lies inside outer on both axes, with the edges included.
bool holds(const XLS_RECT& outer, const XLS_RECT& inner) {
    return outer.first_row <= inner.first_row && inner.last_row <= outer.last_row &&
           outer.first_column <= inner.first_column && inner.last_column <= outer.last_column;
}

// What a note's wording is about, by the start of the wording: the kinds of
// difference (tests/tools/statement_roundtrip.py, looks_by_meaning.py) it may name. The first entry
// whose wording starts the note decides; a note of a wording not listed names nothing.
struct NoteKinds {
    std::string_view wording;
    std::string_view kinds;  // blank-separated
};
constexpr std::string_view kLooks = "format font fill border alignment protection";
// Order matters because the first matching wording decides: conditional format gradient fill must
// precede conditional format. The trailing blank of "name " keeps it from matching notes that
// start with "names of the sheet".
constexpr NoteKinds kNoteKinds[] = {
    {"number format", "format"},
    {"text format of", "format"},
    {"font", "font"},  // its name, style, colour of the theme, or a font without a name or size
    {"underline of another kind than single", "font conditional"},
    {"rich text runs", "font"},
    {"gradient fill", "fill gradient"},
    {"fill", "fill"},  // its pattern or colour of the theme
    {"border", "border"},
    {"alignment", "alignment"},
    {"text control", "alignment"},
    {"format of rows crossing formatted columns", kLooks},
    {"rows written out while the book was made", "value format font fill border alignment protection height hidden outline"},
    {"text written out while the book was made", "value"},
    {"array formula", "value"},
    {"formula (written as its value)", "value"},
    {"value longer than a statement line", "value"},
    {"error value", "value"},
    {"merge of one cell", "merge"},
    {"column width", "width"},
    {"default column width", "width"},
    {"column without a width", "width"},
    {"column of width 0 not hidden", "width hidden"},
    {"row of height 0 not hidden", "height hidden"},
    {"row height", "height"},
    {"very hidden sheet", "sheet"},
    {"chart, dialog or macro sheet", "sheet"},
    {"tab colour of the theme", "view"},
    {"split panes", "view"},
    {"custom views", "view"},
    {"data validation", "validation"},
    {"validation bound", "validation"},
    {"conditional format gradient fill", "conditional gradient"},
    {"conditional format", "conditional"},
    {"link", "link"},  // to a place in the book, to a name or a place of no cell
    {"hyperlinks", "link"},
    {"auto filter", "filter"},
    {"sort state", "filter"},
    {"headers and footers", "page header"},
    {"header or footer", "page header"},  // its font, colour, code, runs of fonts
    {"header and footer pictures", "page"},
    {"print options", "page"},
    {"paper size", "page"},
    {"fit to pages", "page"},
    {"page breaks", "page"},
    {"name ", "name print_area"},
    {"names of the sheet", "name print_area"},  // past the most a sheet keeps one by one
};

// Whether the note (its "! not kept: " left out) is about differences of the kind.
bool about(std::string_view note, std::string_view kind) {
    for (const NoteKinds& entry : kNoteKinds) {
        // Once an entry's wording starts the note, its kinds alone give the answer; later entries
        // are not consulted, even when none of its kinds match.
        if (!note.starts_with(entry.wording)) continue;
        std::istringstream kinds{std::string(entry.kinds)};
        for (std::string named; kinds >> named;)
            if (named == kind) return true;
        return false;
    }
    return false;
}

}  // namespace

// Example: fill\tData\tB2 against the note "! not kept: fill of the theme Data!A1:C3". The body
// starts with fill, the note does not end in " Data", the text after the last " Data!" is A1:C3,
// and that range holds B2, so the difference is named.
bool named_by(const std::string& difference, const std::vector<std::string>& notes) {
    std::istringstream fields(difference);
    std::string kind, sheet, place;
    std::getline(fields, kind, '\t');
    std::getline(fields, sheet, '\t');
    std::getline(fields, place, '\t');
    const XLS_RECT where = area_of(place);
    // Only a place that parses to one cell counts as a cell; rows, columns, ranges and words that
    // parse to nothing do not.
    const bool of_a_cell = where.last_row >= 0 && where.first_row == where.last_row && where.first_column == where.last_column;
    constexpr std::string_view kNoted = "! not kept: ";
    for (const std::string& note : notes) {
        // min keeps substr in range for a note shorter than the prefix, which the starts_with test
        // then rejects.
        const std::string_view body = std::string_view(note).substr(std::min(note.size(), kNoted.size()));
        if (!note.starts_with(kNoted) || !about(body, kind)) continue;
        // A defined name is named by a note naming it.
        if (kind == "name" && !place.empty() && body.find(" " + place + " ") != std::string_view::npos) return true;
        // What the sheet as a whole lacks names its settings, not the look or value of a cell.
        if (note.ends_with(" " + sheet) && !of_a_cell) return true;
        const size_t at = note.rfind(" " + sheet + "!");
        if (at == std::string::npos) continue;
        // A difference with no place is named by any place on its sheet.
        if (place.empty()) return true;
        // The places of a note, parted by commas.
        std::istringstream places(note.substr(at + sheet.size() + 2));
        for (std::string named; std::getline(places, named, ',');)
            if (where.last_row >= 0 && area_of(named).last_row >= 0 && holds(area_of(named), where)) return true;
    }
    return false;
}

BookPtr book_of_statement_file(const std::string& statements, const std::string& file_path,
                               const std::string& book_path, std::string& failure) {
    // Written in binary, so the bytes, byte order mark included, reach the file unchanged.
    std::ofstream(file_path, std::ios::binary) << statements;
    BookPtr book = make_zeroed_book();
    const std::string open = "CHARSET=UTF8 BOOK=\"" + book_path + "\"";
    if (TOVA_open_book(book.get(), open.c_str()) != 0) failure = "open: " + utf8_of_sjis(book->log.error_info);
    const std::string read = "FILE=\"" + file_path + "\" CHARSET=SJIS";
    // A read failure overwrites any message the open left in failure; the book is returned in
    // either case.
    if (TOVA_read_file(book.get(), read.c_str()) != 0) failure = utf8_of_sjis(book->log.error_info);
    return book;
}

BookPtr read_package(const std::string& path) {
    BookPtr book = make_zeroed_book();
    const std::string open = "MODE=READ CHARSET=UTF8 BOOK=\"" + path + "\"";
    // A failed open gives null, and the book's message is dropped with it.
    if (TOVA_open_book(book.get(), open.c_str()) != 0) return nullptr;
    return book;
}

std::string make_again(const std::string& path, const std::string& stem, std::vector<MadeAgain>& made) {
    BookPtr book = read_package(path);
    if (!book) return {};
    const std::string statements = decompiled(*book, decompile::Language::English);
    TOVA_close_book(book.get(), "DESTROY");
    std::string failure;
    BookPtr again = book_of_statement_file(statements, stem + ".txt", stem + ".xlsx", failure);
    if (!failure.empty()) return "the statements fail: " + failure;
    if (TOVA_close_book(again.get(), "SAVE") != 0) return "not saved: " + utf8_of_sjis(again->log.error_info);
    BookPtr reread = read_package(stem + ".xlsx");
    if (!reread) return "the book made again does not read";
    if (statements_only(decompiled(*reread, decompile::Language::English)) != statements_only(statements))
        return "the book made again decompiles to other statements";
    made.push_back({path, stem + ".xlsx", statements});
    return {};
}

std::map<size_t, std::vector<std::string>> openpyxl_differences(const std::vector<MadeAgain>& made, Judged judged) {
    std::string command =
        "/usr/bin/python3 " + shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/statement_roundtrip.py");
    if (judged == Judged::Deeply) command += " --deep";
    // Pairs are passed as original then rebuilt, in the order of made.
    for (const MadeAgain& m : made) command += " " + shell_quote(m.original) + " " + shell_quote(m.rebuilt);
    std::map<size_t, std::vector<std::string>> differences;
    std::istringstream lines(run_command(command).output);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        // A single pair's lines carry no number.
        if (made.size() == 1) differences[0].push_back(line);
        else differences[std::stoul(line.substr(0, tab))].push_back(line.substr(tab + 1));
    }
    return differences;
}

}  // namespace tova::test
