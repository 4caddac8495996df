// The row and column expressions that may stand inside a reference.
#include <algorithm>

#include "kernel/arglist.hpp"
#include "kernel/failure.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_ref_expression.hpp"

namespace tova::model {
namespace {

// The operator waiting for the next operand; None means that operand replaces the running value
// instead of being added to or taken from it.
enum class Sign { None, Plus, Minus };

// The zero-based row $ROWNUM stands for: the last row of the latest data load,
// else the last row in use.
int32_t last_loaded_row_index(const Sheet* sheet) {
    // last_loaded_row counts from one, so a load that ended at row 50 gives index 49; with no
    // load, 10 rows in use give 9, and an empty sheet or a missing sheet gives 0.
    if (sheet == nullptr) return 0;
    if (sheet->last_loaded_row >= 1) return sheet->last_loaded_row - 1;
    return std::max(sheet->rows_in_use() - 1, 0);
}

ExpressionValue failure(Msg error, std::string token) { return {0, error, std::move(token)}; }

// Logs the message with the offending token quoted in the workbook's charset and returns what fail
// returns.
int report(const RefContext& context, const ExpressionValue& result) {
    return fail(context.log, kFailed, *result.error, {quoted(context.book.charset, result.token)});
}

}  // namespace

// Expects text[open] to be "(": depth rises at each "(" and the ")" that brings it back to zero is
// returned, so "(a(b))c" from 0 gives 5; npos when the parentheses never close.
size_t matching_parenthesis(std::string_view text, size_t open) {
    size_t depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')' && --depth == 0) return i;
    }
    return std::string_view::npos;
}

// Evaluates left to right with no precedence: a "+" or "-" only sets the sign for the next
// operand. With counter_value 49, "$ROWNUM-2+1" gives 49, then 47, then 48; an empty expression
// returns the default result.
ExpressionValue evaluate_expression(const Workbook& book, std::string_view expression, std::string_view counter,
                                    int32_t counter_value) {
    ExpressionValue result;
    Sign sign = Sign::None;
    std::string token;
    for (size_t position = 0;;) {
        int rc = args::next_expression(book.charset, expression, position, token);
        if (rc == kNothing) return result;
        if (rc != 0) return failure(Msg::UnsupportedKeyword, std::string(expression));

        int64_t operand = 0;
        if (token == counter) {
            operand = counter_value;
        } else if (token.front() == '$') {
            auto value = book.variables.get(std::string_view(token).substr(1));
            if (!value) return failure(Msg::VariableUnavailable, token);
            if (!is_number_text(*value)) return failure(Msg::BadNumber, token);
            operand = leading_integer(*value);
        } else if (token == "+" || token == "-") {
            sign = token == "+" ? Sign::Plus : Sign::Minus;
            continue;
        } else if (token == "*" || token == "/") {
            return failure(Msg::UnsupportedOperator, token);
        } else if (!is_number_text(token)) {
            return failure(Msg::UnsupportedKeyword, token);
        } else {
            operand = leading_integer(token);
        }
        // Kept within int32_t, where every operand is, so the sum never overflows.
        result.value = saturated(sign == Sign::Plus    ? int64_t{result.value} + operand
                                 : sign == Sign::Minus ? int64_t{result.value} - operand
                                                       : operand);
        sign = Sign::None;
    }
}

// The most columns any row of the sheet uses; 0 for a missing sheet or one with no rows.
int32_t last_used_column(const Sheet* sheet) {
    int32_t widest = 0;
    if (sheet != nullptr)
        for (const Row& row : sheet->rows) widest = std::max(widest, row.columns_in_use());
    return widest;
}

// On failure row stays 0 and the reported code is returned; $ROWNUM stands for the zero-based last
// loaded row of the sheet the reference names.
int eval_row_expression(const RefContext& context, int32_t sheet, std::string_view expression, int32_t& row) {
    row = 0;
    ExpressionValue result = evaluate_expression(context.book, expression, "$ROWNUM",
                                                 last_loaded_row_index(referenced_sheet(context, sheet)));
    if (result.error) return report(context, result);
    row = result.value;
    return 0;
}

int eval_column_expression(const RefContext& context, std::string_view expression, int32_t& column_number) {
    column_number = 0;
    // $CLMNUM always comes from the current sheet, whatever sheet the reference names.
    ExpressionValue result =
        evaluate_expression(context.book, expression, "$CLMNUM", last_used_column(referenced_sheet(context, -1)));
    if (result.error) return report(context, result);
    column_number = result.value;
    return 0;
}

}  // namespace tova::model
