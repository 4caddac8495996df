// The formula language of the file format: a formula as written (without its
// leading "=") read into a tree, or the place where it stops making sense.
// Only syntax here: sheet names stay names and functions stay names, so the
// tree says nothing about the book it will be computed in.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tova::model {

// The error values, in the order of the file format's error codes.
enum class ErrorValue : uint8_t { Null, Div0, Value, Ref, Name, Num, NA, GettingData };

std::string_view error_text(ErrorValue error);
// An error literal as written ("#N/A", "#div/0!"), without regard to case.
std::optional<ErrorValue> error_from_text(std::string_view text);

enum class FormulaOp : uint8_t {
    Negate, Identity, Percent,         // one operand
    Power, Multiply, Divide, Add, Subtract, Concat,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
    Range, Intersect, Union,           // references
};

// A reference as written. Whole columns and whole rows span the sheet's
// other dimension. Sheet names are empty for the formula's own sheet; the
// last one is set only for a 3-D reference (Sheet1:Sheet3!A1).
struct ReferenceSyntax {
    std::string first_sheet, last_sheet;
    int32_t first_row = 0, first_column = 0, last_row = 0, last_column = 0;
    bool is_area = false;     // written with ":" (A1:A1 is a range of one cell)
    bool is_broken = false;   // #REF! after a sheet name
    uint32_t begin = 0, end = 0;  // byte offsets in its formula, sheet prefix included
};

// A node of a tree. Its texts, reference and children live in the tree, so
// that a node stays small and many formulas can share one tree.
struct FormulaNode {
    enum class Kind : uint8_t { Number, Text, Boolean, Error, Reference, Name, Call, Operator, Array, Missing };

    Kind kind = Kind::Number;
    FormulaOp op = FormulaOp::Add;
    bool boolean = false;
    ErrorValue error = ErrorValue::Null;
    uint32_t position = 0;            // byte offset of the node's token in the formula
    double number = 0.0;
    // Text: the text; Name: as written, sheet prefix aside; Call: the name in
    // upper case, without the file format's "_xlfn." and "_xlws." prefixes.
    uint32_t text_offset = 0, text_length = 0;
    uint32_t sheet_offset = 0, sheet_length = 0;  // Name: the sheet it is scoped to, if written
    uint32_t reference = 0;                       // Reference: its index among the tree's references
    uint32_t first_child = 0, child_count = 0;    // operands, arguments or elements, in order
    uint32_t array_columns = 0;                   // Array: elements are the children, row by row
};

// Nodes come after their children; a formula's root is the last node it added.
struct FormulaTree {
    std::vector<FormulaNode> nodes;
    std::vector<uint32_t> children;
    std::vector<ReferenceSyntax> references;
    std::string texts;

    uint32_t root() const { return static_cast<uint32_t>(nodes.size() - 1); }
    std::string_view text(const FormulaNode& node) const {
        return std::string_view(texts).substr(node.text_offset, node.text_length);
    }
    std::string_view name_sheet(const FormulaNode& node) const {
        return std::string_view(texts).substr(node.sheet_offset, node.sheet_length);
    }
    const ReferenceSyntax& reference(const FormulaNode& node) const { return references[node.reference]; }
    std::span<const uint32_t> children_of(const FormulaNode& node) const {
        return std::span<const uint32_t>(children).subspan(node.first_child, node.child_count);
    }
    void clear();
};

struct FormulaSyntaxError {
    enum class Kind : uint8_t {
        Unexpected,           // a token that cannot stand where it stands (or the formula ended early)
        MisplacedOperator,    // an operator where an operand belongs, or one the language lacks
        Parenthesis,          // a "(" never closed or a ")" never opened
        TooFewArguments,
        TooManyArguments,
    };
    Kind kind = Kind::Unexpected;
    size_t position = 0;   // byte offset; the formula's length when it ended early
    std::string fragment;  // the token found there, or the function's name
};

// Formulas nest at most this deep (parentheses, calls, operators).
constexpr int kMaxFormulaNesting = 200;

// Adds the formula's nodes to the tree: true, its root the tree's last node;
// or false with the error, the tree as it was.
bool parse_formula(std::string_view formula, FormulaTree& tree, FormulaSyntaxError& error);

}  // namespace tova::model
