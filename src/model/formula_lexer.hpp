// Cutting a formula into the tokens of the file format's grammar, one at a
// time, as the parser asks for them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/formula_syntax.hpp"

namespace tova::model {

struct FormulaToken {
    enum class Kind : uint8_t {
        End,
        Number, Text, Boolean, Error, Reference, Name, Function,
        Operator,     // + - * / ^ & % = <> < > <= >= :
        Open, Close, Comma, Semicolon, BraceOpen, BraceClose,
        Unknown,      // a character the language has no use for
        Malformed,    // a text never closed, a number or sheet name that does not read
    };
    Kind kind = Kind::End;
    size_t begin = 0, end = 0;  // byte offsets in the formula
    bool after_blank = false;   // blanks stand before it (an intersection between references)
    double number = 0.0;
    bool boolean = false;
    ErrorValue error = ErrorValue::Null;
    // Text: the text; Name, Function: the name; Operator: itself. It points
    // into the formula, or for a text with doubled quotes into the lexer,
    // and holds until the next token is read.
    std::string_view text;
    std::string name_sheet;     // Name: its sheet prefix
    ReferenceSyntax reference;
};

class FormulaLexer {
public:
    explicit FormulaLexer(std::string_view formula) : formula_(formula) {}

    // The next token into `token`, which may hold the one before.
    void next(FormulaToken& token);

private:
    bool reference_at(size_t at, ReferenceSyntax& reference, size_t& end) const;
    size_t column_at(size_t at, int32_t& column) const;
    size_t row_at(size_t at, int32_t& row) const;
    template <class Part>
    size_t span_at(size_t at, int32_t& first, int32_t& last, Part part) const;
    size_t cell_at(size_t at, int32_t& row, int32_t& column) const;
    size_t columns_at(size_t at, int32_t& first, int32_t& last) const;
    size_t rows_at(size_t at, int32_t& first, int32_t& last) const;
    bool sheet_prefix_at(size_t at, ReferenceSyntax& reference, size_t& end, bool& malformed) const;
    bool ends_word(size_t at) const;
    size_t name_end(size_t at) const;
    void word(FormulaToken& token);
    void number(FormulaToken& token);
    void text(FormulaToken& token);
    void error(FormulaToken& token);

    std::string_view formula_;
    std::string unquoted_;  // the last text token that held doubled quotes
    size_t at_ = 0;
};

}  // namespace tova::model
