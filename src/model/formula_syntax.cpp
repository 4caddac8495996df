/*
 * Parses a formula by recursive descent, pulling tokens one at a time from a FormulaLexer and
 * appending nodes to a FormulaTree that many formulas may share. The Parser always holds the
 * current, unconsumed token. Each grammar method parses one level, from loosest to tightest:
 * binary operators by precedence climbing, then postfix "%", prefix signs, blank-separated
 * intersections, ":" ranges and finally primaries. Each leaves its result as the tree's last node,
 * which the caller reads through root() before adding the parent, so children always precede
 * parents. Function calls are checked against the signature table. A failure records the first
 * error and rolls the tree back to its size at entry.
 */
#include "model/formula_syntax.hpp"

#include "model/formula_lexer.hpp"
#include "model/function_signatures.hpp"

namespace tova::model {
namespace {

using Kind = FormulaToken::Kind;

// One entry of the operator table: the operator token's text, its binding level for binary(), and
// the node operation it builds.
struct BinaryOperator {
    std::string_view text;
    size_t level;  // from the loosest binding (0) to the tightest
    FormulaOp op;
};

// All of them left-associative, "^" included.
constexpr BinaryOperator kBinaryOperators[] = {
    {"=", 0, FormulaOp::Equal},     {"<>", 0, FormulaOp::NotEqual},    {"<", 0, FormulaOp::Less},
    {">", 0, FormulaOp::Greater},   {"<=", 0, FormulaOp::LessEqual},   {">=", 0, FormulaOp::GreaterEqual},
    {"&", 1, FormulaOp::Concat},    {"+", 2, FormulaOp::Add},          {"-", 2, FormulaOp::Subtract},
    {"*", 3, FormulaOp::Multiply},  {"/", 3, FormulaOp::Divide},       {"^", 4, FormulaOp::Power},
};

// Upper-cases ASCII letters only, so other bytes pass through unchanged, and then drops a leading
// "_XLFN." followed by a leading "_XLWS.". For example, "_xlfn.concat" becomes "CONCAT".
std::string function_name(std::string_view written) {
    std::string name;
    for (char c : written) name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    // rfind(prefix, 0) == 0 is a starts-with test; it searches only at position 0.
    for (std::string_view prefix : {"_XLFN.", "_XLWS."})
        if (name.rfind(prefix, 0) == 0) name.erase(0, prefix.size());
    return name;
}

class Parser {
public:
    Parser(std::string_view formula, FormulaTree& tree, FormulaSyntaxError& error)
        : lexer_(formula), formula_(formula), tree_(tree), error_(error) {
        // Reads the first token so that every grammar method finds token_ already holding the
        // token it must examine.
        advance();
    }

    bool parse() {
        // Records the sizes of the four tree parts before parsing, so a failure can remove exactly
        // this formula's additions and keep earlier formulas' nodes.
        const size_t nodes = tree_.nodes.size(), children = tree_.children.size(),
                     references = tree_.references.size(), texts = tree_.texts.size();
        if (whole_formula()) return true;
        tree_.nodes.resize(nodes);
        tree_.children.resize(children);
        tree_.references.resize(references);
        tree_.texts.resize(texts);
        return false;
    }

private:
    bool whole_formula() {
        if (!expression()) return false;
        if (token_.kind == Kind::End) return true;
        if (token_.kind == Kind::Close) return fail(FormulaSyntaxError::Kind::Parenthesis, token_);
        return fail_here();
    }

    // Overwrites token_, and a token's text view lasts only until the next read. Callers therefore
    // copy what they still need first, such as a position, the name in call(), or the "(" token.
    void advance() { lexer_.next(token_); }

    bool fail(FormulaSyntaxError::Kind kind, const FormulaToken& at) {
        error_.kind = kind;
        error_.position = at.begin;
        // The fragment is cut from the formula by the token's offsets, not from token.text. This
        // function always returns false so that callers can write `return fail(...)`.
        error_.fragment = std::string(formula_.substr(at.begin, at.end - at.begin));
        return false;
    }

    // The token cannot stand here: an operator or stray character is named as such.
    bool fail_here() {
        // "[" and "]" arrive as Unknown tokens but are reported as Unexpected; every other Unknown
        // character is treated like a misplaced operator.
        const bool operator_like = token_.kind == Kind::Operator || token_.kind == Kind::Semicolon ||
                                   (token_.kind == Kind::Unknown && token_.text != "[" && token_.text != "]");
        return fail(operator_like ? FormulaSyntaxError::Kind::MisplacedOperator : FormulaSyntaxError::Kind::Unexpected,
                    token_);
    }

    // A new node at the end of the tree, standing at the current token.
    FormulaNode& add(FormulaNode::Kind kind) {
        // The returned reference lives only until the next node is added, because nodes is a
        // vector, so callers fill it in at once.
        FormulaNode& node = tree_.nodes.emplace_back();
        node.kind = kind;
        node.position = static_cast<uint32_t>(token_.begin);
        return node;
    }

    void set_text(FormulaNode& node, std::string_view text) {
        // The offset indexes the tree's single texts string, so texts from all formulas sit side
        // by side in one buffer.
        node.text_offset = static_cast<uint32_t>(tree_.texts.size());
        node.text_length = static_cast<uint32_t>(text.size());
        tree_.texts += text;
    }

    void set_children(FormulaNode& node, std::span<const uint32_t> children) {
        node.first_child = static_cast<uint32_t>(tree_.children.size());
        node.child_count = static_cast<uint32_t>(children.size());
        // Children form one contiguous slice of the shared children vector, starting at
        // first_child.
        tree_.children.insert(tree_.children.end(), children.begin(), children.end());
    }

    void add_operator(FormulaOp op, size_t position, std::initializer_list<uint32_t> operands) {
        FormulaNode& node = add(FormulaNode::Kind::Operator);
        node.op = op;
        // Overrides add()'s position, because token_ has already moved past the operator by the
        // time its operands are parsed.
        node.position = static_cast<uint32_t>(position);
        set_children(node, std::span<const uint32_t>(operands.begin(), operands.size()));
    }

    bool is_operator(std::string_view text) const { return token_.kind == Kind::Operator && token_.text == text; }

    // Guards the machine's stack against formulas nested beyond any the application accepts.
    class Depth {
    public:
        // Increments the parser's depth on entry and decrements it when the scope ends, even on an
        // early return. prefix() and primary() each count one level, so every nested sign,
        // parenthesis, call or array adds one.
        explicit Depth(Parser& parser) : parser_(parser) { ++parser_.depth_; }
        ~Depth() { --parser_.depth_; }
        bool too_deep() const { return parser_.depth_ > kMaxFormulaNesting; }

    private:
        Parser& parser_;
    };

    // Level 0 accepts every binary operator, including the comparisons.
    bool expression() { return binary(0); }

    // The binary operator the current token is, or null.
    const BinaryOperator* binary_operator() const {
        // "%" and ":" are Operator tokens but are absent from the table. They return null here and
        // end the binary loop, leaving them to postfix() and range().
        if (token_.kind != Kind::Operator) return nullptr;
        for (const BinaryOperator& candidate : kBinaryOperators)
            if (candidate.text == token_.text) return &candidate;
        return nullptr;
    }

    // Operands joined by operators binding at least as tightly as `level`
    // (precedence climbing: one call per operand whatever the levels).
    bool binary(size_t level) {
        if (!postfix()) return false;
        for (const BinaryOperator* op = binary_operator(); op != nullptr && op->level >= level; op = binary_operator()) {
            const size_t position = token_.begin;
            // The left operand must be taken before the right one is parsed, since parsing it
            // appends nodes and moves root().
            const uint32_t left = tree_.root();
            advance();
            if (!binary(op->level + 1)) return false;
            add_operator(op->op, position, {left, tree_.root()});
        }
        return true;
    }

    bool postfix() {
        // "%" applies to what prefix() produced and may repeat: "-5%%" becomes
        // Percent(Percent(Negate(5))).
        if (!prefix()) return false;
        while (is_operator("%")) {
            add_operator(FormulaOp::Percent, token_.begin, {tree_.root()});
            advance();
        }
        return true;
    }

    // Signs bind tighter than every binary operator: "-2^2" parses as Power(Negate(2),2), and
    // "--1" recurses once per sign under the depth guard.
    bool prefix() {
        if (is_operator("-") || is_operator("+")) {
            Depth depth(*this);
            if (depth.too_deep()) return fail(FormulaSyntaxError::Kind::Unexpected, token_);
            const FormulaOp op = token_.text == "-" ? FormulaOp::Negate : FormulaOp::Identity;
            const size_t position = token_.begin;
            advance();
            if (!prefix()) return false;
            add_operator(op, position, {tree_.root()});
            return true;
        }
        return intersection();
    }

    // The tokens that can begin the right operand of an intersection.
    bool starts_reference_operand() const {
        return token_.kind == Kind::Reference || token_.kind == Kind::Name || token_.kind == Kind::Function ||
               token_.kind == Kind::Open;
    }

    // An intersection is a blank followed by a reference-like operand, as in "A1:B2 B1:C3". The
    // blank is not a token, so the right-hand range() starts at the current token without an
    // advance. The node's position is that operand's first token.
    bool intersection() {
        if (!range()) return false;
        while (token_.after_blank && starts_reference_operand()) {
            const uint32_t left = tree_.root();
            const size_t position = token_.begin;
            if (!range()) return false;
            add_operator(FormulaOp::Intersect, position, {left, tree_.root()});
        }
        return true;
    }

    bool range() {
        // ":" binds tighter than intersection and is left-associative, so "A1:B2:C3" becomes
        // Range(Range(A1,B2),C3).
        if (!primary()) return false;
        while (is_operator(":")) {
            const uint32_t left = tree_.root();
            const size_t position = token_.begin;
            advance();
            if (!primary()) return false;
            add_operator(FormulaOp::Range, position, {left, tree_.root()});
        }
        return true;
    }

    bool primary() {
        Depth depth(*this);
        // The depth is counted here, so each nested parenthesis, call or array counts one level
        // toward kMaxFormulaNesting.
        if (depth.too_deep()) return fail(FormulaSyntaxError::Kind::Unexpected, token_);
        switch (token_.kind) {
            // Literal, reference and name tokens become leaf nodes and are consumed by the advance
            // after the switch. Calls, parentheses and arrays consume their own tokens and return
            // directly.
            case Kind::Number: add(FormulaNode::Kind::Number).number = token_.number; break;
            case Kind::Text: set_text(add(FormulaNode::Kind::Text), token_.text); break;
            case Kind::Boolean: add(FormulaNode::Kind::Boolean).boolean = token_.boolean; break;
            case Kind::Error: add(FormulaNode::Kind::Error).error = token_.error; break;
            case Kind::Reference:
                // The index is taken before the push, so it names the reference about to be added.
                // Its begin and end then get the token's offsets, which is_moved_formula uses to
                // slice the source text.
                add(FormulaNode::Kind::Reference).reference = static_cast<uint32_t>(tree_.references.size());
                tree_.references.push_back(token_.reference);
                tree_.references.back().begin = static_cast<uint32_t>(token_.begin);
                tree_.references.back().end = static_cast<uint32_t>(token_.end);
                break;
            case Kind::Name: {
                FormulaNode& node = add(FormulaNode::Kind::Name);
                set_text(node, token_.text);
                // The sheet prefix is appended right after the name, and both are addressed by
                // offsets into texts.
                node.sheet_offset = static_cast<uint32_t>(tree_.texts.size());
                node.sheet_length = static_cast<uint32_t>(token_.name_sheet.size());
                tree_.texts += token_.name_sheet;
                break;
            }
            case Kind::Function: return call();
            case Kind::Open: return parenthesised();
            case Kind::BraceOpen: return array();
            // The formula ended where an operand was still required.
            case Kind::End: return fail(FormulaSyntaxError::Kind::Unexpected, token_);
            default: return fail_here();
        }
        advance();
        return true;
    }

    // "(" expression ")", or a union of references "(A1:B2,D4)".
    bool parenthesised() {
        // The "(" is copied so that an unclosed parenthesis is reported at its own position rather
        // than at the end.
        const FormulaToken open = token_;
        advance();
        if (!expression()) return false;
        // Commas inside plain parentheses build unions left to right: "(A1,B2,C3)" becomes
        // Union(Union(A1,B2),C3).
        while (token_.kind == Kind::Comma) {
            const uint32_t left = tree_.root();
            const size_t position = token_.begin;
            advance();
            if (!expression()) return false;
            add_operator(FormulaOp::Union, position, {left, tree_.root()});
        }
        if (token_.kind == Kind::End) return fail(FormulaSyntaxError::Kind::Parenthesis, open);
        if (token_.kind != Kind::Close) return fail_here();
        advance();
        return true;
    }

    bool call() {
        const FormulaToken name = token_;
        const std::string upper_name = function_name(token_.text);
        advance();  // the name; "(" follows, maybe after blanks
        const FormulaToken open = token_;
        advance();
        std::vector<uint32_t> arguments;
        // "F()" has no arguments. An empty slot becomes a Missing node instead: "F(,)" has two
        // Missing arguments, and "F(1,)" has 1 and one Missing.
        if (token_.kind == Kind::Close) {
            advance();
        } else {
            for (;;) {
                if (token_.kind == Kind::Comma || token_.kind == Kind::Close) {
                    add(FormulaNode::Kind::Missing);
                } else if (!expression()) {
                    return false;
                }
                arguments.push_back(tree_.root());
                if (token_.kind == Kind::Comma) {
                    advance();
                    continue;
                }
                if (token_.kind == Kind::Close) {
                    advance();
                    break;
                }
                if (token_.kind == Kind::End) return fail(FormulaSyntaxError::Kind::Parenthesis, open);
                return fail_here();
            }
        }
        // Known functions must fall within their minimum and maximum argument counts. Unknown
        // names are still accepted, capped at kAnyCount arguments. Either error points at the name
        // token.
        if (const FunctionSignature* signature = find_signature(upper_name)) {
            if (arguments.size() < signature->min_args) return fail(FormulaSyntaxError::Kind::TooFewArguments, name);
            if (arguments.size() > signature->max_args) return fail(FormulaSyntaxError::Kind::TooManyArguments, name);
        } else if (arguments.size() > kAnyCount) {
            return fail(FormulaSyntaxError::Kind::TooManyArguments, name);
        }
        // The call node is added after all its arguments, keeping children before parents. Its
        // position is that of the name.
        FormulaNode& node = tree_.nodes.emplace_back();
        node.kind = FormulaNode::Kind::Call;
        node.position = static_cast<uint32_t>(name.begin);
        set_text(node, upper_name);
        set_children(node, arguments);
        return true;
    }

    // {1,2;3,4}: constants only, every row as long as the first.
    bool array() {
        const size_t position = token_.begin;
        advance();
        std::vector<uint32_t> elements;
        size_t columns = 0, in_row = 0;
        for (;;) {
            double sign = 1.0;
            // A sign inside an array folds into the number itself, with no Negate node, and must
            // be followed by a number.
            if (is_operator("-") || is_operator("+")) {
                sign = token_.text == "-" ? -1.0 : 1.0;
                advance();
                if (token_.kind != Kind::Number) return fail_here();
            }
            switch (token_.kind) {
                case Kind::Number: add(FormulaNode::Kind::Number).number = sign * token_.number; break;
                case Kind::Text: set_text(add(FormulaNode::Kind::Text), token_.text); break;
                case Kind::Boolean: add(FormulaNode::Kind::Boolean).boolean = token_.boolean; break;
                case Kind::Error: add(FormulaNode::Kind::Error).error = token_.error; break;
                default: return fail_here();
            }
            elements.push_back(tree_.root());
            ++in_row;
            advance();
            if (token_.kind == Kind::Comma) {
                advance();
                continue;
            }
            if (token_.kind != Kind::Semicolon && token_.kind != Kind::BraceClose) return fail_here();
            // The first ";" or "}" fixes the row length, because in_row is at least 1 by then.
            // Later rows must match it: "{1,2;3}" fails at "}" because 1 differs from 2.
            if (columns != 0 && in_row != columns) return fail(FormulaSyntaxError::Kind::Unexpected, token_);
            columns = in_row;
            in_row = 0;
            const bool closed = token_.kind == Kind::BraceClose;
            advance();
            if (closed) break;
        }
        FormulaNode& node = tree_.nodes.emplace_back();
        node.kind = FormulaNode::Kind::Array;
        node.position = static_cast<uint32_t>(position);
        // The row count is child_count divided by array_columns.
        node.array_columns = static_cast<uint32_t>(columns);
        set_children(node, elements);
        return true;
    }

    // The lexer reads the same text that formula_ keeps for error fragments. depth_ is the current
    // nesting, maintained only by Depth.
    FormulaLexer lexer_;
    std::string_view formula_;
    FormulaTree& tree_;
    FormulaSyntaxError& error_;
    FormulaToken token_;
    int depth_ = 0;
};

}  // namespace

void FormulaTree::clear() {
    // Clears every formula in the tree, since all of them share these four parts.
    nodes.clear();
    children.clear();
    references.clear();
    texts.clear();
}

bool parse_formula(std::string_view formula, FormulaTree& tree, FormulaSyntaxError& error) {
    // A fresh Parser for each formula; its nodes are appended to whatever the tree already holds.
    return Parser(formula, tree, error).parse();
}

}  // namespace tova::model
