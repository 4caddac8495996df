/*
 * Parses a formula with the syntax parser. On success it inserts "_xlfn." before each call whose
 * signature is marked prefixed and is not already written with an underscore, and returns 0. On
 * failure it reports through fail with kBadArgument. The message is chosen by the error kind and
 * carries the quoted formula with its "=", the quoted fragment and the position counted in
 * characters.
 */
#include "model/formula_check.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/failure.hpp"
#include "model/formula_syntax.hpp"
#include "model/function_signatures.hpp"
#include "platform/encoding.hpp"

namespace tova::model {
namespace {

// Characters, not bytes, so that a position past Japanese text still points at the right place.
long long character_position(std::string_view formula, size_t offset) {
    // For "A1+" with the error at byte 2, "A" and "1" are counted, giving 4: "=" is 1, "A" 2, "1"
    // 3 and "+" 4.
    long long characters = 2;  // the "=" is the first; the next is the formula's first
    for (size_t i = 0; i < offset && i < formula.size(); ++i)
        if ((static_cast<unsigned char>(formula[i]) & 0xC0) != 0x80) ++characters;
    return characters;
}

}  // namespace

int check_formula(std::string& formula, XLS_LOG& log) {
    FormulaTree tree;
    FormulaSyntaxError error;
    if (parse_formula(formula, tree, error)) {
        // Nodes come after their children, so inserting from the last call backwards keeps earlier offsets.
        std::vector<uint32_t> calls;
        for (const FormulaNode& node : tree.nodes)
            if (node.kind == FormulaNode::Kind::Call) {
                const FunctionSignature* signature = find_signature(tree.text(node));
                // A name already starting with "_" is taken as prefixed and left as it is.
                if (signature != nullptr && signature->prefixed && formula.compare(node.position, 1, "_") != 0)
                    calls.push_back(node.position);
            }
        // Nodes are not in text order, so sorting is what makes the reverse walk go from the
        // rightmost call to the leftmost.
        std::sort(calls.begin(), calls.end());
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) formula.insert(*it, "_xlfn.");
        return 0;
    }
    // The formula is still as given, since nothing is inserted on failure.
    const std::string written = quoted(enc::kUtf8, "=" + std::string(formula));
    const std::string fragment = quoted(enc::kUtf8, error.fragment);
    const long long position = character_position(formula, error.position);
    switch (error.kind) {
        case FormulaSyntaxError::Kind::MisplacedOperator:
            return fail(log, kBadArgument, Msg::FormulaOperator, {std::string_view(fragment), std::string_view(written), position});
        case FormulaSyntaxError::Kind::Parenthesis:
            return fail(log, kBadArgument, Msg::UnbalancedParentheses, {std::string_view(written), position});
        case FormulaSyntaxError::Kind::TooFewArguments:
            return fail(log, kBadArgument, Msg::TooFewArguments, {std::string_view(fragment), std::string_view(written), position});
        case FormulaSyntaxError::Kind::TooManyArguments:
            return fail(log, kBadArgument, Msg::TooManyArguments, {std::string_view(fragment), std::string_view(written), position});
        // Unexpected breaks out to the general syntax message, which takes its arguments in a
        // different order.
        case FormulaSyntaxError::Kind::Unexpected: break;
    }
    return fail(log, kBadArgument, Msg::FormulaSyntax, {std::string_view(written), position, std::string_view(fragment)});
}

}  // namespace tova::model
