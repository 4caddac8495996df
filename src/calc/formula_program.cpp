#include "calc/formula_program.hpp"

#include <algorithm>

namespace tova::calc {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Sheet names compare without regard to ASCII case, as the application matches them.
int32_t sheet_named(const model::Workbook& book, std::string_view name) {
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const std::string& candidate = book.sheets[i].name;
        if (candidate.size() == name.size() &&
            std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) { return upper(a) == upper(b); }))
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool reads_positions_only(std::string_view function) {
    return function == "ROW" || function == "COLUMN" || function == "ROWS" || function == "COLUMNS";
}

}  // namespace

bool compile_program(const model::Workbook& book, CellId own, std::string_view formula, Program& program) {
    model::FormulaSyntaxError error;
    if (!model::parse_formula(formula, program.tree, error)) return false;
    const std::vector<model::FormulaNode>& nodes = program.tree.nodes;
    program.areas.assign(nodes.size(), CellArea{});
    program.resolved.assign(nodes.size(), false);
    std::vector<bool> position_only(nodes.size(), false);
    for (const model::FormulaNode& node : nodes)
        if (node.kind == model::FormulaNode::Kind::Call && reads_positions_only(node.text))
            for (uint32_t child : node.children) position_only[child] = true;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const model::FormulaNode& node = nodes[i];
        if (node.kind == model::FormulaNode::Kind::Name) {
            // A name the book holds for one rectangle reads as that rectangle; any other is left to the application.
            const model::DefinedName* name = node.name_sheet.empty() ? model::find_defined_name(book.names, node.text) : nullptr;
            if (name == nullptr || name->sheet < 0 || name->areas.size() != 1) continue;
            const XLS_RECT& r = name->areas[0];
            program.areas[i] = CellArea{name->sheet, std::min(r.first_row, r.last_row), std::min(r.first_column, r.last_column),
                                        std::max(r.first_row, r.last_row), std::max(r.first_column, r.last_column)};
            program.resolved[i] = true;
            if (!position_only[i]) program.reads.push_back(program.areas[i]);
            continue;
        }
        if (node.kind != model::FormulaNode::Kind::Reference) continue;
        const model::ReferenceSyntax& r = node.reference;
        if (r.is_broken || !r.last_sheet.empty()) continue;
        const int32_t sheet = r.first_sheet.empty() ? own.sheet : sheet_named(book, r.first_sheet);
        if (sheet < 0) continue;
        program.areas[i] = CellArea{sheet, r.first_row, r.first_column, r.last_row, r.last_column};
        program.resolved[i] = true;
        if (!position_only[i]) program.reads.push_back(program.areas[i]);
    }
    return true;
}

}  // namespace tova::calc
