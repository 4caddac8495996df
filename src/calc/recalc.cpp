/*
 * Computes the formulas of a book before it is saved and writes each computed result into its cell
 * as a cached value. recalculate_under checks the book's recalculation flag and runs an Evaluator
 * over the book. It then walks the formulas and their results side by side and passes each
 * computed result to keep_result. A formula left uncomputed, or any use of a volatile function,
 * turns the flag off so the saved book is recalculated on opening. Running out of memory ends in
 * out_of_memory.
 */
#include "calc/recalc.hpp"

#include <new>

#include "book/work_area.hpp"
#include "calc/formula_eval.hpp"
#include "calc/formula_value.hpp"
#include "kernel/failure.hpp"
#include "kernel/flags.hpp"
#include "model/cell_store.hpp"

namespace tova::calc {
namespace {

// The cached result as the worksheet carries it: its text and the cell's type attribute.
void keep_result(model::Cell& cell, const Value& value) {
    // Each kind maps to its text and type attribute; numbers, and any other kind, take
    // canonical_text with no attribute.
    switch (value.kind) {
        case Value::Kind::Text: cell.keep_formula_result(value.text, "t=\"str\""); return;
        case Value::Kind::Boolean: cell.keep_formula_result(value.boolean ? "1" : "0", "t=\"b\""); return;
        case Value::Kind::Error: cell.keep_formula_result(model::error_text(value.error), "t=\"e\""); return;
        default: cell.keep_formula_result(canonical_text(value.number), ""); return;
    }
}

}  // namespace

int recalculate_under(XLS_BOOK& book, const Departures& departures) {
    if (!flag_on(book, XLS_FLAG_RECALC)) return 0;
    if (flag_on(book, XLS_FLAG_ROWS_STREAMED)) {
        set_flag(book, XLS_FLAG_RECALC, false);
        return 0;
    }
    // Emptied first, so any message present after the run belongs to this run.
    book.log.error_info[0] = '\0';
    try {
        Evaluator evaluator(book, departures);
        if (int rc = evaluator.run()) {
            set_flag(book, XLS_FLAG_RECALC, false);
            return rc;
        }
        // Results that change over time would go stale when cached, so a volatile function counts
        // as not all computed.
        bool all_computed = !evaluator.used_volatile();
        std::vector<model::Sheet>& sheets = work_area(book)->book.sheets;
        for (size_t i = 0; i < evaluator.formulas().size(); ++i) {
            const FormulaResults::Entry& entry = evaluator.results().entries[i];
            if (!entry.computed) {
                all_computed = false;
                continue;
            }
            const CellId at = evaluator.formulas()[i].cell;
            keep_result(*model::find_cell(sheets[static_cast<size_t>(at.sheet)], at.row, at.column), entry.value);
        }
        // The application recalculates on opening what was left out, and what changes by the day.
        if (!all_computed) set_flag(book, XLS_FLAG_RECALC, false);
    } catch (const std::bad_alloc&) {
        return out_of_memory(book);
    }
    return 0;
}

int tob_recalculate(XLS_BOOK& book) { return recalculate_under(book, Departures{}); }

}  // namespace tova::calc
