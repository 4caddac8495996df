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

bool compile_program(const model::Workbook& book, CellId own, std::string_view formula, Programs& store,
                     Program& program) {
    const size_t first = store.tree.nodes.size();
    model::FormulaSyntaxError error;
    if (!model::parse_formula(formula, store.tree, error)) return false;
    const model::FormulaTree& tree = store.tree;
    const size_t end = tree.nodes.size();
    store.areas.resize(end, CellArea{});
    store.resolved.resize(end, 0);
    program.root = static_cast<uint32_t>(end - 1);
    program.first_read = static_cast<uint32_t>(store.reads.size());
    // Arguments of ROW, COLUMN, ROWS and COLUMNS, marked only in formulas that call them.
    std::vector<uint8_t> position_only;
    for (size_t i = first; i < end; ++i) {
        const model::FormulaNode& node = tree.nodes[i];
        if (node.kind != model::FormulaNode::Kind::Call || !reads_positions_only(tree.text(node))) continue;
        position_only.resize(end - first, 0);
        for (uint32_t child : tree.children_of(node)) position_only[child - first] = 1;
    }
    auto resolve = [&](size_t i, const CellArea& area) {
        store.areas[i] = area;
        store.resolved[i] = 1;
        if (position_only.empty() || !position_only[i - first]) store.reads.push_back(area);
    };
    for (size_t i = first; i < end; ++i) {
        const model::FormulaNode& node = tree.nodes[i];
        if (node.kind == model::FormulaNode::Kind::Name) {
            // A name the book holds for one rectangle reads as that rectangle; any other is left to the application.
            const model::DefinedName* name =
                tree.name_sheet(node).empty() ? model::find_defined_name(book.names, tree.text(node)) : nullptr;
            if (name == nullptr || name->sheet < 0 || name->areas.size() != 1) continue;
            const XLS_RECT& r = name->areas[0];
            resolve(i, CellArea{name->sheet, std::min(r.first_row, r.last_row), std::min(r.first_column, r.last_column),
                                std::max(r.first_row, r.last_row), std::max(r.first_column, r.last_column)});
            continue;
        }
        if (node.kind != model::FormulaNode::Kind::Reference) continue;
        const model::ReferenceSyntax& r = tree.reference(node);
        if (r.is_broken || !r.last_sheet.empty()) continue;
        const int32_t sheet = r.first_sheet.empty() ? own.sheet : sheet_named(book, r.first_sheet);
        if (sheet < 0) continue;
        resolve(i, CellArea{sheet, r.first_row, r.first_column, r.last_row, r.last_column});
    }
    program.read_count = static_cast<uint32_t>(store.reads.size() - program.first_read);
    return true;
}

}  // namespace tova::calc
