// The formula grammar: what the spreadsheet application reads parses into the
// tree its precedence gives, and what it cannot read is named where it fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/formula_syntax.hpp"

namespace tova::model {
namespace {

// The tree written back in prefix form, so that precedence and associativity show.
std::string shape(const FormulaTree& tree, uint32_t index) {
    // Renders the subtree at `index` in prefix form: leaves print as their value, and calls,
    // arrays and operators print as a head followed by their children.
    const FormulaNode& n = tree.nodes[index];
    // Joins the prefix forms of the node's children, each after one space, so a call or operator
    // reads as "(head child child)" and an empty call as "(PI)".
    auto children = [&] {
        std::string out;
        for (uint32_t child : tree.children_of(n)) out += " " + shape(tree, child);
        return out;
    };
    switch (n.kind) {
        case FormulaNode::Kind::Number: {
            char text[32];
            // %.15g drops a zero fraction, so 1.5E3 prints as 1500 and 2e-2 as 0.02, as the
            // expected shapes in kGood spell them.
            std::snprintf(text, sizeof text, "%.15g", n.number);
            return text;
        }
        case FormulaNode::Kind::Text: return "\"" + std::string(tree.text(n)) + "\"";
        case FormulaNode::Kind::Boolean: return n.boolean ? "TRUE" : "FALSE";
        case FormulaNode::Kind::Error: return std::string(error_text(n.error));
        case FormulaNode::Kind::Missing: return "_";
        case FormulaNode::Kind::Name: {
            const std::string sheet(tree.name_sheet(n));
            // A sheet-scoped name prints as "Sheet2!name:Total" and a book-level one as
            // "name:Rate"; the "name:" prefix keeps names apart from references such as R0C0.
            return (sheet.empty() ? "" : sheet + "!") + "name:" + std::string(tree.text(n));
        }
        case FormulaNode::Kind::Call: return "(" + std::string(tree.text(n)) + children() + ")";
        // The column count comes before the elements in row order, so {1,2;-3,"a"} prints as {2 1
        // 2 -3 "a"}.
        case FormulaNode::Kind::Array: return "{" + std::to_string(n.array_columns) + children() + "}";
        case FormulaNode::Kind::Reference: {
            const ReferenceSyntax& r = tree.reference(n);
            // Two sheets are joined by a colon, and the "!" is added only when a first sheet is
            // named, so Sheet1:Sheet3!C3 gives "Sheet1:Sheet3!R2C2".
            std::string out = r.first_sheet + (r.last_sheet.empty() ? "" : ":" + r.last_sheet) + (r.first_sheet.empty() ? "" : "!");
            if (r.is_broken) return out + "#REF!";
            // Rows and columns print zero-based, so A1 is R0C0 and XFD1048576 is R1048575C16383.
            out += "R" + std::to_string(r.first_row) + "C" + std::to_string(r.first_column);
            if (r.is_area) out += ":R" + std::to_string(r.last_row) + "C" + std::to_string(r.last_column);
            return out;
        }
        case FormulaNode::Kind::Operator: break;
    }
    // Operator nodes fall through the switch to here. The table is indexed by the operator's
    // enumerator value, so its order must match FormulaNode's op enumeration.
    static constexpr const char* kOps[] = {"neg", "id", "%", "^", "*", "/", "+", "-", "&", "=", "<>", "<", ">", "<=", ">=", ":", "isect", "union"};
    return std::string("(") + kOps[static_cast<size_t>(n.op)] + children() + ")";
}

struct Good {
    const char* formula;
    const char* shape;
};

// Each entry pins one rule. "1-2-3" and "2^3^2" both group to the left. In "-2^2" negation binds
// tighter than ^, and in "-50%^2" negation applies before %. "A1048577" lies past the last row, so
// it reads as a name.
constexpr Good kGood[] = {
    {"1+2*3", "(+ 1 (* 2 3))"},
    {"1-2-3", "(- (- 1 2) 3)"},
    {"2^3^2", "(^ (^ 2 3) 2)"},
    {"-2^2", "(^ (neg 2) 2)"},
    {"2^-1", "(^ 2 (neg 1))"},
    {"50%", "(% 50)"},
    {"-50%^2", "(^ (% (neg 50)) 2)"},
    {"1+2&3=\"x\"", "(= (& (+ 1 2) 3) \"x\")"},
    {"A1<>B1", "(<> R0C0 R0C1)"},
    {"a1<=$B$2", "(<= R0C0 R1C1)"},
    {"1>=2", "(>= 1 2)"},
    {"--A1", "(neg (neg R0C0))"},
    {"+-1", "(id (neg 1))"},
    {"1.5E3+.5+5.+2e-2", "(+ (+ (+ 1500 0.5) 5) 0.02)"},
    {"\"say \"\"hi\"\"\"", "\"say \"hi\"\""},
    {"TRUE<>false", "(<> TRUE FALSE)"},
    {"#N/A", "#N/A"},
    {"IFERROR(#DIV/0!,#value!)", "(IFERROR #DIV/0! #VALUE!)"},
    {"B2:A1", "R0C0:R1C1"},
    {"A:C", "R0C0:R1048575C2"},
    {"$2:$3", "R1C0:R2C16383"},
    {"Sheet2!A1", "Sheet2!R0C0"},
    {"'My ''Q'' Sheet'!A1:B2", "My 'Q' Sheet!R0C0:R1C1"},
    {"Sheet1:Sheet3!C3", "Sheet1:Sheet3!R2C2"},
    {"'Jan 1:Mar 1'!A:A", "Jan 1:Mar 1!R0C0:R1048575C0"},
    {"Sheet1!#REF!+1", "(+ Sheet1!#REF! 1)"},
    {"SUM(A1:B2 B1:C3)", "(SUM (isect R0C0:R1C1 R0C1:R2C2))"},
    {"SUM((A1,B2),C3)", "(SUM (union R0C0 R1C1) R2C2)"},
    {"A1:INDEX(B:B,2)", "(: R0C0 (INDEX R0C1:R1048575C1 2))"},
    {"SUM( A1 , A2 )", "(SUM R0C0 R1C0)"},
    {"SUM (A1:A3)", "(SUM R0C0:R2C0)"},
    {" 1 +  2 * ( A3 - b2 ) ", "(+ 1 (* 2 (- R2C0 R1C1)))"},
    {"IF(A1,,2)", "(IF R0C0 _ 2)"},
    {"PI()*2", "(* (PI) 2)"},
    {"_xlfn.XLOOKUP(1,A:A,B:B)", "(XLOOKUP 1 R0C0:R1048575C0 R0C1:R1048575C1)"},
    {"LOG10(100)+TRUE()", "(+ (LOG10 100) (TRUE))"},
    {"NPV(0.1,A1:A3)", "(NPV 0.1 R0C0:R2C0)"},
    {"{1,2;-3,\"a\"}", "{2 1 2 -3 \"a\"}"},
    {"SUM({1,2,3})", "(SUM {3 1 2 3})"},
    {"Rate*2+Sheet2!Total", "(+ (* name:Rate 2) Sheet2!name:Total)"},
    {"税率*A1", "(* name:税率 R0C0)"},
    {"XFD1048576", "R1048575C16383"},
    {"A1048577", "name:A1048577"},
};

// `position` is the byte offset the error names and `fragment` is the text found there; for an
// unclosed parenthesis both point at the opening one.
struct Bad {
    const char* formula;
    FormulaSyntaxError::Kind kind;
    size_t position;
    const char* fragment;
};

using K = FormulaSyntaxError::Kind;
// An empty formula, or one that ends after an operator, fails as Unexpected at its end with an
// empty fragment. An unfinished number or string is named whole from its first byte.
constexpr Bad kBad[] = {
    {"A1+", K::Unexpected, 3, ""},
    {"", K::Unexpected, 0, ""},
    {"SUM(A1;A1)", K::MisplacedOperator, 6, ";"},
    {"A1*/3", K::MisplacedOperator, 3, "/"},
    {"*2", K::MisplacedOperator, 0, "*"},
    {"1 2", K::Unexpected, 2, "2"},
    {"SUM(A2", K::Parenthesis, 3, "("},
    {"(1+2", K::Parenthesis, 0, "("},
    {"1+2)", K::Parenthesis, 3, ")"},
    {"ROUND(1.5)", K::TooFewArguments, 0, "ROUND"},
    {"round(1.5,1,2)", K::TooManyArguments, 0, "round"},
    {"PI(1)", K::TooManyArguments, 0, "PI"},
    {"IF()", K::TooFewArguments, 0, "IF"},
    {"1.2.3", K::Unexpected, 0, "1.2.3"},
    {"1E", K::Unexpected, 0, "1E"},
    {"\"abc", K::Unexpected, 0, "\"abc"},
    {"'Sheet1!A1", K::Unexpected, 0, "'Sheet1!A1"},
    {"Table1[Qty]", K::Unexpected, 6, "["},
    {"[1]Sheet1!A1", K::Unexpected, 0, "["},
    {"{1,2;3}", K::Unexpected, 6, "}"},
    {"{A1}", K::Unexpected, 1, "A1"},
    {"A1=>B1", K::MisplacedOperator, 3, ">"},
    {"#FOO!", K::MisplacedOperator, 0, "#"},
    {"1abc", K::Unexpected, 0, "1abc"},
    {"A1 @", K::MisplacedOperator, 3, "@"},
};

// All the formulas go into one tree, as a book's formulas do when they are
// computed, with a malformed one after each that must leave the tree as it was.
TEST(FormulaSyntax, ParsesWithTheApplicationsPrecedence) {
    // A single tree receives every formula, so each root must stay readable after later formulas
    // append their nodes.
    FormulaTree tree;
    std::vector<uint32_t> roots;
    for (size_t i = 0; i < std::size(kGood); ++i) {
        const Good& c = kGood[i];
        FormulaSyntaxError error;
        // A failed parse reports where the error lies and the text named there.
        ASSERT_TRUE(parse_formula(c.formula, tree, error)) << c.formula << " fails at " << error.position << " " << error.fragment;
        roots.push_back(tree.root());
        // kGood has more entries than kBad, so the modulo wraps round and reuses the malformed
        // formulas.
        EXPECT_FALSE(parse_formula(kBad[i % std::size(kBad)].formula, tree, error));
        // A failed parse must not move the root that the preceding good formula set.
        EXPECT_EQ(tree.root(), roots.back());
    }
    // Shapes are checked only after every parse, so a check would fail if any later parse, good or
    // bad, had disturbed an earlier tree.
    for (size_t i = 0; i < std::size(kGood); ++i) EXPECT_EQ(shape(tree, roots[i]), kGood[i].shape) << kGood[i].formula;
}

TEST(FormulaSyntax, NamesWhereAMalformedFormulaFails) {
    for (const Bad& c : kBad) {
        // A fresh tree per case keeps each error report independent of the cases before it.
        FormulaTree tree;
        FormulaSyntaxError error;
        ASSERT_FALSE(parse_formula(c.formula, tree, error)) << c.formula;
        EXPECT_EQ(error.kind, c.kind) << c.formula;
        EXPECT_EQ(error.position, c.position) << c.formula;
        EXPECT_EQ(error.fragment, c.fragment) << c.formula;
    }
}

// 100000 open parentheses, and 100000 unary minus signs, must each be refused with an error rather
// than by deep recursion, while 64 nested ABS calls must still parse. The nesting bound therefore
// lies between those two depths.
TEST(FormulaSyntax, RefusesNestingBeyondTheBoundInsteadOfExhaustingTheStack) {
    std::string deep(100000, '(');
    deep += "1";
    FormulaTree tree;
    FormulaSyntaxError error;
    EXPECT_FALSE(parse_formula(deep, tree, error));
    EXPECT_FALSE(parse_formula(std::string(100000, '-') + "1", tree, error));
    std::string nested;
    for (int i = 0; i < 64; ++i) nested += "ABS(";
    nested += "1" + std::string(64, ')');
    EXPECT_TRUE(parse_formula(nested, tree, error));
}

}  // namespace
}  // namespace tova::model

#include "model/formula_check.hpp"

namespace tova::model {
namespace {

// A function newer than the file format's first edition is written with the
// prefix the application reads it by; without it the application shows #NAME?.
TEST(FormulaSyntax, NewerFunctionsAreStoredWithTheirFilePrefix) {
    // `put` is the formula as entered and `stored` is what check_formula leaves in the string.
    struct Case {
        const char* put;
        const char* stored;
    };
    // A lowercase newer function such as "xor" gets the prefix and keeps its own case. A name that
    // already carries the prefix is left alone. "IFS(" inside a string literal is text, not a
    // call, so it is unchanged.
    constexpr Case kCases[] = {
        {"IFS(A1>1,\"a\",TRUE,\"b\")", "_xlfn.IFS(A1>1,\"a\",TRUE,\"b\")"},
        {"SUM(xor(A1),CONCAT(\"a\",B1))+IFNA(A1,0)", "SUM(_xlfn.xor(A1),_xlfn.CONCAT(\"a\",B1))+_xlfn.IFNA(A1,0)"},
        {"_xlfn.XLOOKUP(1,A:A,B:B)", "_xlfn.XLOOKUP(1,A:A,B:B)"},
        {"SUM(A1:A3)&\"IFS(\"", "SUM(A1:A3)&\"IFS(\""},
    };
    for (const Case& c : kCases) {
        std::string formula = c.put;
        XLS_LOG log{};
        // check_formula rewrites the string in place and returns 0 on success.
        ASSERT_EQ(check_formula(formula, log), 0) << c.put;
        EXPECT_EQ(formula, c.stored) << c.put;
    }
}

}  // namespace
}  // namespace tova::model
