/*
 * Compiles a formula cell's text into its own slice of the shared Programs store and ties its
 * references and names to rectangles of the book. compile_program first asks filled_from whether
 * the text is a recent formula of the same sheet moved down or across. If it is, the formula
 * reuses that formula's tree nodes and resolve_moved shifts the source's areas by the cell offset.
 * Otherwise the text is parsed, resolve_parsed looks up each node with area_of_node, and the new
 * formula becomes the recent one. Last, the ranges the formula reads are appended to the store's
 * reads, leaving out position-only arguments and flagging the tables that lookups search.
 */
#include "calc/formula_program.hpp"

#include <algorithm>

namespace tova::calc {
namespace {

// Only ASCII letters fold; bytes of UTF-8 sequences pass unchanged.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Sheet names compare without regard to ASCII case, as the application matches them.
int32_t sheet_named(const model::Workbook& book, std::string_view name) {
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const std::string& candidate = book.sheets[i].name;
        if (candidate.size() == name.size() &&
            std::equal(candidate.begin(), candidate.end(), name.begin(), [](char a, char b) { return upper(a) == upper(b); }))
            return static_cast<int32_t>(i);
    }
    // No sheet of that name: area_of_node then fails.
    return -1;
}

bool reads_positions_only(std::string_view function) {
    return function == "ROW" || function == "COLUMN" || function == "ROWS" || function == "COLUMNS";
}

// The arguments a lookup searches (its tables), by position.
struct SearchedArguments {
    std::string_view function;
    uint32_t first, last;
};
// Positions are zero-based argument indexes, first to last inclusive: VLOOKUP(x, table, n) marks
// only the table, and LOOKUP marks both index 1 and index 2.
constexpr SearchedArguments kSearchedArguments[] = {
    {"HLOOKUP", 1, 1}, {"INDEX", 0, 0}, {"LOOKUP", 1, 2}, {"MATCH", 1, 1}, {"VLOOKUP", 1, 1}, {"XLOOKUP", 1, 2},
};

// The areas of the formula's nodes, as parsed: each reference on the sheet
// it names, each name as the rectangle the book holds for it.
void resolve_parsed(const model::Workbook& book, CellId own, const Program& program, Programs& store) {
    // Nodes first_node..root map one to one onto the slice of areas at first_area; a node that
    // does not resolve keeps the 0 it was given when the store grew.
    for (uint32_t i = program.first_node; i <= program.root; ++i) {
        const size_t at = program.first_area + (i - program.first_node);
        if (area_of_node(book, own, store.tree, store.tree.nodes[i], store.areas[at])) store.resolved[at] = 1;
    }
}

// The areas of a formula filled from `source`: its references moved as the
// formula's text moved them, names where they were.
void resolve_moved(const RecentFormulas::Entry& source, CellId own, const std::vector<model::ReferenceMove>& moves,
                   const Program& program, Programs& store) {
    const model::FormulaTree& tree = store.tree;
    std::vector<CellArea>& areas = store.areas;
    std::vector<uint8_t>& resolved = store.resolved;
    // A source at row 2 and this cell at row 5 of the same column give rows = 3 and columns = 0.
    const int32_t rows = own.row - source.cell.row, columns = own.column - source.cell.column;
    for (uint32_t i = program.first_node; i <= program.root; ++i) {
        const size_t from = source.program.first_area + (i - program.first_node);
        const size_t at = program.first_area + (i - program.first_node);
        // What the source could not resolve stays unresolved here too.
        if (!resolved[from]) continue;
        CellArea area = areas[from];
        const model::FormulaNode& node = tree.nodes[i];
        if (node.kind == model::FormulaNode::Kind::Reference) {
            // The nodes are the source's own, so node.reference counts among the source's
            // references, and subtracting its first_reference indexes the moves filled_from
            // computed. Only the parts flagged to move shift: with the offset above, a
            // row-relative A2 becomes A5.
            const model::ReferenceMove move = moves[node.reference - source.parsed.first_reference];
            if (move.columns) {
                area.first_column += columns;
                area.last_column += columns;
            }
            if (move.rows) {
                area.first_row += rows;
                area.last_row += rows;
            }
        }
        areas[at] = area;
        resolved[at] = 1;
    }
}

// The recent formula this one was filled from, with `recent.moves` set; or null.
const RecentFormulas::Entry* filled_from(std::string_view formula, CellId own, const model::FormulaTree& tree,
                                         RecentFormulas& recent) {
    // A change of sheet clears every entry, because formulas are matched only within one sheet.
    if (recent.sheet != own.sheet) {
        recent = RecentFormulas{};
        recent.sheet = own.sheet;
    }
    const size_t column = static_cast<size_t>(own.column);
    // Growing in_column here keeps in_column[column] valid for compile_program, which writes it
    // after this call.
    if (recent.in_column.size() <= column) recent.in_column.resize(column + 1);
    // The column's last formula is tried before the last one overall, and the first accepted wins.
    for (const RecentFormulas::Entry* entry : {&recent.in_column[column], &recent.last})
        if (entry->set && model::is_moved_formula(formula, entry->parsed, tree, own.row - entry->cell.row,
                                                  own.column - entry->cell.column, recent.moves))
            return entry;
    return nullptr;
}

}  // namespace

bool area_of_node(const model::Workbook& book, CellId own, const model::FormulaTree& tree, const model::FormulaNode& node,
                  CellArea& area) {
    if (node.kind == model::FormulaNode::Kind::Name) {
        // A name the book holds for one rectangle reads as that rectangle; any other is left to the application.
        const model::DefinedName* name =
            tree.name_sheet(node).empty() ? model::find_defined_name(book.names, tree.text(node)) : nullptr;
        if (name == nullptr || name->sheet < 0 || name->areas.size() != 1) return false;
        const XLS_RECT& r = name->areas[0];
        // A stored rectangle of rows 5 to 2 becomes rows 2 to 5.
        area = CellArea{name->sheet, std::min(r.first_row, r.last_row), std::min(r.first_column, r.last_column),
                        std::max(r.first_row, r.last_row), std::max(r.first_column, r.last_column)};
        return true;
    }
    if (node.kind != model::FormulaNode::Kind::Reference) return false;
    const model::ReferenceSyntax& r = tree.reference(node);
    if (r.is_broken || !r.last_sheet.empty()) return false;
    const int32_t sheet = r.first_sheet.empty() ? own.sheet : sheet_named(book, r.first_sheet);
    if (sheet < 0) return false;
    area = CellArea{sheet, r.first_row, r.first_column, r.last_row, r.last_column};
    return true;
}

bool compile_program(const model::Workbook& book, CellId own, std::string_view formula, Programs& store,
                     RecentFormulas& recent, Program& program) {
    const RecentFormulas::Entry* source = filled_from(formula, own, store.tree, recent);
    model::ParsedFormula parsed{formula, static_cast<uint32_t>(store.tree.references.size()), 0};
    if (source != nullptr) {
        program.first_node = source->program.first_node;
        program.root = source->program.root;
    } else {
        model::FormulaSyntaxError error;
        // Parsing appends to the shared tree, so the first new node is at the old size.
        program.first_node = static_cast<uint32_t>(store.tree.nodes.size());
        if (!model::parse_formula(formula, store.tree, error)) return false;
        program.root = store.tree.root();
        parsed.reference_end = static_cast<uint32_t>(store.tree.references.size());
    }
    const model::FormulaTree& tree = store.tree;
    const uint32_t node_count = program.root - program.first_node + 1;
    program.first_area = static_cast<uint32_t>(store.areas.size());
    store.areas.resize(store.areas.size() + node_count, CellArea{});
    store.resolved.resize(store.resolved.size() + node_count, 0);
    if (source != nullptr) {
        resolve_moved(*source, own, recent.moves, program, store);
    } else {
        resolve_parsed(book, own, program, store);
        // Only a freshly parsed formula becomes a source, so a long fill keeps matching the one it
        // was filled from.
        recent.last = RecentFormulas::Entry{own, parsed, program, true};
        recent.in_column[static_cast<size_t>(own.column)] = recent.last;
    }
    // What it reads, but for the arguments of ROW, COLUMN, ROWS and COLUMNS,
    // and which of it lookups search (marked only in formulas that call them).
    enum : uint8_t { kRead, kPositionOnly, kSearched };
    // This stays empty unless some argument is position-only or searched; it then holds one mark
    // per node, kRead by default.
    std::vector<uint8_t> use;
    for (uint32_t i = program.first_node; i <= program.root; ++i) {
        const model::FormulaNode& node = tree.nodes[i];
        if (node.kind != model::FormulaNode::Kind::Call) continue;
        const std::span<const uint32_t> children = tree.children_of(node);
        const std::string_view name = tree.text(node);
        for (uint32_t k = 0; k < children.size(); ++k) {
            // Only direct arguments are marked. An argument that is an expression takes the mark
            // itself, and the references inside it are still read.
            uint8_t how = reads_positions_only(name) ? kPositionOnly : kRead;
            for (const SearchedArguments& s : kSearchedArguments)
                if (s.function == name && k >= s.first && k <= s.last) how = kSearched;
            if (how == kRead) continue;
            use.resize(node_count, kRead);
            use[children[k] - program.first_node] = how;
        }
    }
    program.first_read = static_cast<uint32_t>(store.reads.size());
    for (uint32_t i = program.first_node; i <= program.root; ++i) {
        const CellArea* area = program.area(store, i);
        const uint8_t how = use.empty() ? kRead : use[i - program.first_node];
        // Skipping a node adds to neither reads nor searched, so the two stay the same length.
        if (area == nullptr || how == kPositionOnly) continue;
        store.reads.push_back(*area);
        store.searched.push_back(how == kSearched);
    }
    program.read_count = static_cast<uint32_t>(store.reads.size() - program.first_read);
    return true;
}

}  // namespace tova::calc
