#include "model/formula_moved.hpp"

#include <charconv>
#include <cstring>

#include "model/cell_ref.hpp"

namespace tova::model {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The formula goes on at `at` with `text`: true, `at` past it.
bool matches(std::string_view formula, size_t& at, std::string_view text) {
    if (formula.size() - at < text.size() || std::memcmp(formula.data() + at, text.data(), text.size()) != 0)
        return false;
    at += text.size();
    return true;
}

// One dimension of a reference, columns or rows: whether the reference
// writes it, and whether with "$".
struct Axis {
    bool written = false, absolute = false;
};

// The cell part of a reference ("$A1:B$2", "A:C", "3:5") moved, found in the
// formula at `at`. Both ends of a range must anchor an axis alike: with one
// end moved and the other not, the corners could swap.
bool moved_cells(std::string_view cells, int32_t rows, int32_t columns, std::string_view formula, size_t& at,
                 Axis& column_axis, Axis& row_axis) {
    for (size_t i = 0; i < cells.size();) {
        if (cells[i] == ':') {
            if (!matches(formula, at, ":")) return false;
            ++i;
            continue;
        }
        const bool absolute = cells[i] == '$';
        if (absolute && !matches(formula, at, cells.substr(i++, 1))) return false;
        const bool letters = i < cells.size() && is_letter(cells[i]);
        size_t end = i;
        while (end < cells.size() && (letters ? is_letter(cells[end]) : is_digit(cells[end]))) ++end;
        const std::string_view run = cells.substr(i, end - i);
        Axis& axis = letters ? column_axis : row_axis;
        if (run.empty() || (axis.written && axis.absolute != absolute)) return false;
        axis = Axis{true, absolute};
        i = end;
        if (absolute) {
            if (!matches(formula, at, run)) return false;
            continue;
        }
        if (letters) {
            const int32_t column = column_from_letters(run) + columns;
            if (column < 0 || column > kLastColumn || !matches(formula, at, column_letters(column))) return false;
            continue;
        }
        int32_t row = 0;
        std::from_chars(run.data(), run.data() + run.size(), row);
        row += rows;
        char buffer[8];
        if (row < 1 || row > kLastRow + 1) return false;
        const auto printed = std::to_chars(buffer, buffer + sizeof buffer, row);
        if (!matches(formula, at, std::string_view(buffer, static_cast<size_t>(printed.ptr - buffer)))) return false;
    }
    return true;
}

}  // namespace

bool is_moved_formula(std::string_view formula, const ParsedFormula& source, const FormulaTree& tree, int32_t rows,
                      int32_t columns, std::vector<ReferenceMove>& moves) {
    moves.clear();
    size_t from = 0, at = 0;
    for (uint32_t k = source.first_reference; k < source.reference_end; ++k) {
        const ReferenceSyntax& reference = tree.references[k];
        if (!matches(formula, at, source.formula.substr(from, reference.begin - from))) return false;
        const std::string_view text = source.formula.substr(reference.begin, reference.end - reference.begin);
        from = reference.end;
        // The sheet prefix ends at the last "!": a sheet name may hold one, a cell part never does.
        const size_t bang = text.rfind('!');
        const size_t cells = bang == std::string_view::npos ? 0 : bang + 1;
        Axis column_axis, row_axis;
        if (!matches(formula, at, text.substr(0, cells)) ||
            !moved_cells(text.substr(cells), rows, columns, formula, at, column_axis, row_axis))
            return false;
        moves.push_back(ReferenceMove{column_axis.written && !column_axis.absolute,
                                      row_axis.written && !row_axis.absolute});
    }
    return matches(formula, at, source.formula.substr(from)) && at == formula.size();
}

}  // namespace tova::model
