// A recursive descent over at most kMaxTokens tokens, so its depth is bounded:
//   expression := term { ("+" | "-") term }
//   term       := factor { ("*" | "/") factor }
//   factor     := ("+" | "-") factor | primary
//   primary    := number | reference | function "(" [expression { "," expression }] ")" | "(" expression ")"
#include "calc/formula_parser.hpp"

#include <cstdio>
#include <optional>

#include "kernel/failure.hpp"
#include "book/work_area.hpp"
#include "calc/formula_functions.hpp"
#include "calc/formula_tokens.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"
#include "platform/encoding.hpp"

namespace tova::calc {
namespace {

// Number tokens longer than this are refused before read_decimal sees them, so the formula fails
// to compile.
constexpr size_t kNumberTextMax = 39;
// References longer than this fail read_reference before any copy of the text is made.
constexpr size_t kReferenceTextMax = 255;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A1, $A$1, A$1 or $A1 and nothing else (no A01, no A1.5), within the sheet's limits.
bool read_cell(std::string_view text, int32_t& row, int32_t& column) {
    // Only the shape is checked here: an optional $, one to three letters, an optional $, then
    // digits with no leading zero. parse_cell_simple then converts the text and applies the sheet
    // limits. For "$B$12", the letter B sits at index 1, the second $ at 2, and the digits run
    // from index 3.
    size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    const size_t letters = i;
    while (i < text.size() && is_letter(text[i])) ++i;
    if (i == letters || i - letters > 3) return false;
    if (i < text.size() && text[i] == '$') ++i;
    // An empty row part or a leading zero is refused here, which excludes both A01 and A0.
    if (i >= text.size() || text[i] == '0') return false;
    for (size_t j = i; j < text.size(); ++j)
        if (!is_digit(text[j])) return false;
    return model::parse_cell_simple(text, row, column) == 0;
}

// A cell or a range (corners in any order) with an optional prefix naming a
// sheet of the book; anything else (names, whole columns, other books) is not.
bool read_reference(XLS_BOOK& book, int32_t own_sheet, std::string_view text, Value& value) {
    if (text.size() > kReferenceTextMax) return false;
    std::string body(text);
    int32_t sheet = model::strip_sheet_prefix(work_area(book)->book, body);
    // A negative sheet means no prefix was taken. A '!' still left in body is then a prefix that
    // was not taken, so the reference is refused rather than read on the formula's own sheet.
    if (sheet < 0) {
        if (body.find('!') != std::string::npos) return false;
        sheet = own_sheet;
    }
    CellArea& area = value.area;
    area.sheet = sheet;
    const size_t colon = body.find(':');
    // Without a colon the value is a single cell, and both corners of its area coincide.
    if (colon == std::string::npos) {
        value.kind = Value::Kind::Cell;
        if (!read_cell(body, area.first_row, area.first_column)) return false;
        area.last_row = area.first_row;
        area.last_column = area.first_column;
        return true;
    }
    value.kind = Value::Kind::Range;
    std::string_view view(body);
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!read_cell(view.substr(0, colon), r1, c1) || !read_cell(view.substr(colon + 1), r2, c2)) return false;
    // The corners are put in order so that first ≤ last. B3:A1 therefore becomes the area with
    // A1's row and column first and B3's last.
    area.first_row = std::min(r1, r2);
    area.last_row = std::max(r1, r2);
    area.first_column = std::min(c1, c2);
    area.last_column = std::max(c1, c2);
    return true;
}

// A reader keeps the type attribute of a formula whose cached result was not
// a number; this formula's result type is not ours to change.
bool declares_type(std::string_view attributes) {
    // t= counts only at the start or after a space, so t= ending a longer attribute name is
    // ignored. Any occurrence at such a boundary counts, whatever its value.
    for (size_t at = attributes.find("t="); at != std::string_view::npos; at = attributes.find("t=", at + 1))
        if (at == 0 || attributes[at - 1] == ' ') return true;
    return false;
}

void report_unsupported_function(XLS_BOOK& book, std::string_view name) {
    // Output appears only with debug at 1 or more. The formula fails either way, because call()
    // returns false after this.
    if (book.log.debug < 1) return;
    std::FILE* err = work_area(book)->err;
    std::fputs(format_message(Msg::UnsupportedFunction, {std::string_view(quoted(enc::kUtf8, name))}).c_str(), err);
    std::fputs(message_text(Msg::SavingForRecalc).c_str(), err);
}

class Parser {
public:
    Parser(XLS_BOOK& book, CellId own, const std::vector<Token>& tokens, Program& program)
        : book_(book), own_(own), tokens_(tokens), program_(program) {}

    int parse() {
        // Success requires the whole token list to be consumed, so a trailing token such as an
        // unmatched ')' fails the formula.
        return expression() && next_ == tokens_.size() ? 0 : kFailed;
    }

private:
    bool at(TokenKind kind) const { return next_ < tokens_.size() && tokens_[next_].kind == kind; }
    bool accept(TokenKind kind) {
        if (!at(kind)) return false;
        ++next_;
        return true;
    }
    // Operators are emitted after their operands, so program_.ops is in postfix order. For
    // example, 1+2*3 gives 1, 2, 3, Multiply, Add.
    void emit(OpKind kind) { program_.ops.push_back(Op{kind, 0, 0, {}}); }

    bool expression() {
        if (!term()) return false;
        // The loop keeps operators left-associative: 8-3-2 emits 8, 3, Subtract, 2, Subtract,
        // which is (8-3)-2.
        while (at(TokenKind::Plus) || at(TokenKind::Minus)) {
            OpKind kind = tokens_[next_++].kind == TokenKind::Plus ? OpKind::Add : OpKind::Subtract;
            if (!term()) return false;
            emit(kind);
        }
        return true;
    }

    bool term() {
        if (!factor()) return false;
        while (at(TokenKind::Times) || at(TokenKind::Divide)) {
            OpKind kind = tokens_[next_++].kind == TokenKind::Times ? OpKind::Multiply : OpKind::Divide;
            if (!factor()) return false;
            emit(kind);
        }
        return true;
    }

    bool factor() {
        // Unary signs recurse, so --A1 emits A1, Negate, Negate. They bind tighter than * and /,
        // so -2*3 emits 2, Negate, 3, Multiply.
        if (at(TokenKind::Plus) || at(TokenKind::Minus)) {
            OpKind kind = tokens_[next_++].kind == TokenKind::Plus ? OpKind::Plus : OpKind::Negate;
            if (!factor()) return false;
            emit(kind);
            return true;
        }
        return primary();
    }

    bool primary() {
        if (next_ >= tokens_.size()) return false;
        const Token& token = tokens_[next_++];
        switch (token.kind) {
            case TokenKind::Number: return number(token.text);
            case TokenKind::Reference: return reference(token.text);
            case TokenKind::Function: return call(token.text);
            // Parentheses emit no op, since the postfix order already carries the grouping.
            case TokenKind::Open: return expression() && accept(TokenKind::Close);
            default: return false;
        }
    }

    bool number(std::string_view text) {
        Op op;
        return text.size() <= kNumberTextMax && read_decimal(text, false, op.value.number) && push(op);
    }

    bool reference(std::string_view text) {
        Op op;
        if (!read_reference(book_, own_.sheet, text, op.value)) return false;
        // The reference's source text is appended to program_.texts, and the value records its
        // offset and length there.
        op.value.text_begin = static_cast<uint32_t>(program_.texts.size());
        op.value.text_length = static_cast<uint32_t>(text.size());
        program_.texts.append(text);
        return push(op);
    }

    bool push(const Op& op) {
        program_.ops.push_back(op);
        return true;
    }

    bool call(const std::string& name) {
        // find_function compares exactly against the table's upper-case names, so the token text
        // must already be upper case to match.
        std::optional<uint8_t> index = find_function(name);
        if (!index) {
            report_unsupported_function(book_, name);
            return false;
        }
        if (!accept(TokenKind::Open)) return false;
        int count = 0;
        // An immediate ')' gives zero arguments, which is allowed only where min_args is 0, as for
        // ROW().
        if (!accept(TokenKind::Close)) {
            do {
                if (!expression()) return false;
                ++count;
            } while (accept(TokenKind::Comma));
            if (!accept(TokenKind::Close)) return false;
        }
        const FunctionSpec& spec = function_at(*index);
        const bool too_few = count < spec.min_args;
        // A negative max_args (kAny) means no upper limit. For example, SUM(1,2,3) has count 3
        // against a minimum of 1 and passes.
        const bool too_many = spec.max_args >= 0 && count > spec.max_args;
        if (too_few || too_many) return false;
        // The Call op follows all its argument ops and carries the table index and the argument
        // count.
        program_.ops.push_back(Op{OpKind::Call, *index, static_cast<uint16_t>(count), {}});
        return true;
    }

    XLS_BOOK& book_;
    CellId own_;
    const std::vector<Token>& tokens_;
    Program& program_;
    size_t next_ = 0;
};

}  // namespace

int compile_formula(XLS_BOOK& book, CellId own, Program& program) {
    // program is reset first so that ops from an earlier compile never remain in it.
    program = Program{};
    const model::Sheet& sheet = work_area(book)->book.sheets[static_cast<size_t>(own.sheet)];
    const model::Cell* cell = model::find_cell(sheet, own.row, own.column);
    if (cell == nullptr || !model::holds_formula(cell->kind)) return kFailed;
    const std::string_view stored = cell->formula();
    // Text over kFormulaTextMax returns kNothing rather than kFailed, which gives the caller a
    // distinct code.
    if (stored.size() > kFormulaTextMax) return kNothing;
    // A declared result type fails the formula before tokenising, as does any formula tag
    // attribute.
    if (declares_type(cell->formula_attributes())) return kFailed;
    // A shared or array formula means more than its own text says.
    if (!cell->formula_tag_attributes().empty()) return kFailed;

    std::vector<Token> tokens;
    // A tokenising failure passes its own code through. Otherwise the result is the parser's 0 or
    // kFailed.
    if (int rc = cut_formula(book, stored, tokens)) return rc;
    return Parser(book, own, tokens, program).parse();
}

}  // namespace tova::calc
