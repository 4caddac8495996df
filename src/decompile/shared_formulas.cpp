/*
 * Expands shared formulas so that each cell can be written with its whole formula. SharedFormulas
 * scans a sheet once and keeps, for each si attribute value, the first shared cell that has
 * formula text as its master. formula_of returns a cell's own text, or the master's text moved by
 * the row and column distance. moved_formula lexes the formula, rewrites only reference tokens
 * corner by corner through move_corner, and copies all other text unchanged.
 */
#include "decompile/shared_formulas.hpp"

#include "model/cell_ref.hpp"
#include "model/formula_lexer.hpp"

namespace tova::decompile {
namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One corner of a reference ($A$1, A1, A, $1 and the like) moved; false when
// it leaves the sheet or is no corner.
bool move_corner(std::string_view corner, int32_t rows, int32_t columns, std::string& out) {
    size_t at = 0;
    // A leading $ fixes the column only when a letter follows it, so in $1 the $ is left for the
    // row part.
    const bool column_fixed = corner.size() > 1 && corner[0] == '$' && is_letter(corner[1]);
    if (column_fixed) ++at;
    const size_t letters = at;
    while (at < corner.size() && is_letter(corner[at])) ++at;
    std::string moved;
    if (at > letters) {
        int32_t column = model::column_from_letters(corner.substr(letters, at - letters));
        if (column < 0) return false;
        if (!column_fixed) column += columns;
        std::string name;
        // The column letters are the name formatted for row 0 minus its last character; a column
        // the formatter refuses counts as off the sheet.
        if (model::format_cell_name(0, column, name) != 0) return false;
        moved += column_fixed ? "$" : "";
        moved += name.substr(0, name.size() - 1);
    }
    const bool row_fixed = at < corner.size() && corner[at] == '$';
    if (row_fixed) ++at;
    const size_t digits = at;
    while (at < corner.size() && is_digit(corner[at])) ++at;
    // Fails on leftover characters, or on an empty corner such as the one between doubled colons.
    if (at != corner.size() || (at == digits && letters == at)) return false;
    if (at > digits) {
        int64_t row = std::stoll(std::string(corner.substr(digits, at - digits)));
        if (!row_fixed) row += rows;
        // Rows are checked 1-based, so A1 moved up by one row fails and turns the whole reference
        // into #REF!.
        if (row < 1 || row > model::kLastRow + 1) return false;
        moved += row_fixed ? "$" : "";
        moved += std::to_string(row);
    }
    out += moved;
    return true;
}

}  // namespace

std::string moved_formula(std::string_view formula, int32_t rows, int32_t columns) {
    std::string out;
    model::FormulaLexer lexer(formula);
    size_t copied = 0;
    model::FormulaToken token;
    for (lexer.next(token); token.kind != model::FormulaToken::Kind::End; lexer.next(token)) {
        // A malformed token stops the scan; the rest, from the last reference onward, is copied as
        // it stands.
        if (token.kind == model::FormulaToken::Kind::Malformed) break;
        if (token.kind != model::FormulaToken::Kind::Reference) continue;
        std::string_view text = formula.substr(token.begin, token.end - token.begin);
        // Only the text after the last ! is moved, so a sheet prefix is copied unchanged.
        const size_t bang = text.rfind('!');
        const size_t corners = bang == std::string_view::npos ? 0 : bang + 1;
        out += formula.substr(copied, token.begin + corners - copied);
        std::string moved;
        bool inside = true;
        std::string_view rest = text.substr(corners);
        // Every colon-separated corner is moved in turn; the first failure stops the loop.
        // Example: A1:$B$2 moved by 1 row and 2 columns gives C2:$B$2.
        for (size_t start = 0; start <= rest.size() && inside;) {
            size_t colon = rest.find(':', start);
            if (colon == std::string_view::npos) colon = rest.size();
            if (start > 0) moved += ':';
            inside = move_corner(rest.substr(start, colon - start), rows, columns, moved);
            start = colon + 1;
        }
        out += inside ? moved : std::string("#REF!");
        copied = token.end;
    }
    // Copies whatever follows the last rewritten reference.
    out += formula.substr(copied);
    return out;
}

namespace {

// The value of an attribute in a formula element's kept attributes (name="value" ...).
std::string attribute(std::string_view attributes, std::string_view name) {
    const std::string wanted = std::string(name) + "=\"";
    for (size_t at = attributes.find(wanted); at != std::string_view::npos; at = attributes.find(wanted, at + 1)) {
        // A match must start the text or follow a blank, so a longer attribute name that ends in
        // the wanted name is skipped.
        if (at > 0 && attributes[at - 1] != ' ') continue;
        const size_t start = at + wanted.size();
        // Without a closing quote, the rest of the text is taken.
        return std::string(attributes.substr(start, attributes.find('"', start) - start));
    }
    return {};
}

bool is_shared(const model::Cell& cell) { return attribute(cell.formula_tag_attributes(), "t") == "shared"; }

}  // namespace

SharedFormulas::SharedFormulas(const model::Sheet& sheet) {
    // try_emplace keeps the first master met in row order for an index; only cells with formula
    // text can be masters.
    for (int32_t r = 0; r < sheet.rows_in_use(); ++r)
        for (const model::Cell& cell : sheet.rows[static_cast<size_t>(r)].cells)
            if (model::holds_formula(cell.kind) && !cell.formula().empty() && is_shared(cell))
                masters_.try_emplace(attribute(cell.formula_tag_attributes(), "si"),
                                     Master{r, cell.column, std::string(cell.formula())});
}

std::optional<std::string> SharedFormulas::formula_of(int32_t row, const model::Cell& cell) const {
    // A cell with its own formula text is returned unmoved, whether or not it is shared.
    if (!cell.formula().empty()) return std::string(cell.formula());
    if (!is_shared(cell)) return std::nullopt;
    auto master = masters_.find(attribute(cell.formula_tag_attributes(), "si"));
    if (master == masters_.end()) return std::nullopt;
    // Example: a master at row 2, column 1 and this cell at row 5, column 1 move the formula by 3
    // rows and 0 columns.
    return moved_formula(master->second.formula, row - master->second.row, cell.column - master->second.column);
}

}  // namespace tova::decompile
