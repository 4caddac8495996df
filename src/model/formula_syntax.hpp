// The formula language of the file format: a formula as written (without its
// leading "=") read into a tree, or the place where it stops making sense.
// Only syntax here: sheet names stay names and functions stay names, so the
// tree says nothing about the book it will be computed in.
#pragma once

#include <cstdint>
#include <optional>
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
};

struct FormulaNode {
    enum class Kind : uint8_t { Number, Text, Boolean, Error, Reference, Name, Call, Operator, Array, Missing };

    Kind kind = Kind::Number;
    FormulaOp op = FormulaOp::Add;
    bool boolean = false;
    ErrorValue error = ErrorValue::Null;
    double number = 0.0;
    // Text: the text; Name: as written, sheet prefix aside; Call: the name in
    // upper case, without the file format's "_xlfn." and "_xlws." prefixes.
    std::string text;
    std::string name_sheet;  // Name: the sheet it is scoped to, if written
    ReferenceSyntax reference;
    uint32_t array_columns = 0;       // Array: elements are the children, row by row
    std::vector<uint32_t> children;   // operands, arguments or elements, in order
    uint32_t position = 0;            // byte offset of the node's token in the formula
};

// Nodes come after their children; the root is the last.
struct FormulaTree {
    std::vector<FormulaNode> nodes;
    uint32_t root() const { return static_cast<uint32_t>(nodes.size() - 1); }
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

// True with the tree, or false with the error.
bool parse_formula(std::string_view formula, FormulaTree& tree, FormulaSyntaxError& error);

}  // namespace tova::model
