/*
 * Builds the text of a statement file. StatementLines gathers "KEY=VALUE" lines, with keys spelled
 * through the Spelling it holds by reference, into one body. It also keeps a list of notes on what
 * the statements leave out, in first-seen order and without repeats. The free functions name
 * cells, rectangles, whole rows and whole columns in A1 style, both for targets and for the places
 * in notes.
 */
#include "decompile/statement_lines.hpp"

#include "model/cell_ref.hpp"

namespace tova::decompile {

void StatementLines::statement(std::string_view target, int32_t code, std::string_view value) {
    // Without a target the key is the bare path; with one it is "TARGET.PATH".
    body_ += target.empty() ? spelling_.path(code) : spelling_.key(target, code);
    body_ += '=';
    body_ += value;
    body_ += '\n';
}

void StatementLines::line(std::string_view statements) {
    // An empty string writes nothing, not even a blank line.
    if (statements.empty()) return;
    body_ += statements;
    body_ += '\n';
}

void StatementLines::not_kept(std::string_view what, std::string_view where) {
    std::string note(what);
    if (!where.empty()) {
        note += ' ';
        note += where;
    }
    // insert reports whether the note is new, and only new notes are appended, so unkept_ holds
    // each note once in the order first seen.
    if (unkept_seen_.insert(note).second) unkept_.push_back(std::move(note));
}

void StatementLines::not_kept(std::vector<std::string> notes) {
    for (std::string& note : notes) not_kept(note, {});
}

std::string cell_name(int32_t row, int32_t column) {
    std::string name;
    model::format_cell_name(row, column, name);
    return name;
}

std::string columns_name(int32_t first, int32_t last) {
    // A column's letters come from its row-0 cell name with the trailing row digit dropped.
    // Columns 2 and 4 give "C1" and "E1", hence "C:E".
    std::string a = cell_name(0, first), b = cell_name(0, last);
    return a.substr(0, a.size() - 1) + ":" + b.substr(0, b.size() - 1);
}

// Rows are zero-based inside and one-based in names, so rows 2 to 4 give "3:5".
std::string rows_name(int32_t first, int32_t last) { return std::to_string(first + 1) + ":" + std::to_string(last + 1); }

std::string area_name(const XLS_RECT& area) {
    // A rectangle from column 0 to kLastColumn or beyond is named as whole rows. One spanning
    // every row is named as whole columns, and that check wins when both hold.
    const bool all_columns = area.first_column == 0 && area.last_column >= model::kLastColumn;
    const bool all_rows = area.first_row == 0 && area.last_row >= model::kLastRow;
    if (all_columns && !all_rows) return rows_name(area.first_row, area.last_row);
    if (all_rows) return columns_name(area.first_column, area.last_column);
    if (area.first_row == area.last_row && area.first_column == area.last_column)
        return cell_name(area.first_row, area.first_column);
    return cell_name(area.first_row, area.first_column) + ":" + cell_name(area.last_row, area.last_column);
}

std::string corners_name(const XLS_RECT& area) {
    return cell_name(area.first_row, area.first_column) + ":" + cell_name(area.last_row, area.last_column);
}

// A list names each rectangle by its corners, whatever its shape.
std::string areas_name(const std::vector<XLS_RECT>& areas) {
    // Only a lone rectangle may be named as rows, columns or a single cell.
    if (areas.size() == 1) return area_name(areas[0]);
    std::string out;
    for (const XLS_RECT& area : areas) {
        if (!out.empty()) out += ',';
        out += corners_name(area);
    }
    return out;
}

std::string place(std::string_view sheet, std::string_view target) {
    std::string out(sheet);
    // An empty target leaves just the sheet name, with no "!".
    if (!target.empty()) {
        out += '!';
        out += target;
    }
    return out;
}

}  // namespace tova::decompile
