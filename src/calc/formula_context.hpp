// What a formula sees while it is computed: the values of cells (formula
// cells already computed in this save), the application's coercions, and a
// mark for anything the library does not model, which leaves the formula
// without a cached value rather than with a guess.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "calc/formula_program.hpp"
#include "calc/formula_value.hpp"
#include "model/workbook.hpp"

namespace tova::calc {

uint64_t cell_key(CellId cell);

// The results of the formula cells of this save, by cell.
struct FormulaResults {
    struct Entry {
        bool computed = false;
        Value value;
    };
    // The cell_key of each formula, ascending as the cells are collected
    // (sheet by sheet, row by row): a formula's entry is at its key's position.
    std::vector<uint64_t> cells;
    std::vector<Entry> entries;

    // The position of the formula in `cell`, or -1 where the cell holds none.
    int64_t find(CellId cell) const {
        const uint64_t key = cell_key(cell);
        auto it = std::lower_bound(cells.begin(), cells.end(), key);
        return it != cells.end() && *it == key ? it - cells.begin() : -1;
    }
};

// Exact-match positions of the values of one row or column of cells, built
// once per save for every lookup over it.
struct LookupIndex {
    std::unordered_map<std::string, uint32_t> first;  // match key -> offset of its first cell
    bool unmodelled = false;                          // a cell of the line holds a value not modelled
};

// The cells of a criteria range grouped by value, with the numbers of their
// partners in a sum range: what SUMIF, COUNTIF and AVERAGEIF need for an
// equality criterion, built once per save for every formula over the ranges.
struct CriteriaGroup {
    Summation sum;
    long matches = 0;   // cells of the value
    long numbers = 0;   // numbers among their partners
    bool has_error = false;
    Value first_error;
};
struct CriteriaGroups {
    std::unordered_map<std::string, CriteriaGroup> by_value;  // match key -> group
    bool has_number_texts = false;                            // texts a number criterion may or may not meet
    bool unmodelled = false;
};

// Where another application's model of values departs from the spreadsheet
// application's, in classes of formulas where the two are known to compute
// differently: computing under them gives what that application shows, so
// that comparing with it tells its known departures from faults.
struct Departures {
    // TRUE and FALSE are the numbers 1 and 0 wherever they are read (still truth
    // values to ISLOGICAL), and a text that reads as a number is true when it is not 0.
    bool truth_values_as_numbers = false;
    bool aggregates_refuse_texts = false;   // SUM("3") and the like are #VALUE! rather than the number
    // An exact lookup of "3" finds the number 3 as well as the text, and one of an empty cell an empty text.
    bool lookups_convert = false;
    bool ranges_by_column = false;  // ranges are read column by column, each function its own way
    // The rows or columns of a range (ROW(A1:A3)) stay an array through operators and conditions, computed
    // element by element with conversions of its own, where the application reads their first.
    bool arrays_elementwise = false;
    // Of arguments holding different errors, the last comes out: arguments are read last to first.
    bool later_errors_first = false;
    bool zero_to_zero_is_one = false;  // 0^0, which the application takes for #NUM!
    bool origin_angle_is_zero = false;  // ATAN2(0,0), which the application takes for #DIV/0!
    bool choices_keep_references = false;  // IFERROR, IFNA, IFS and SWITCH give a chosen cell as IF does
    bool patterns_meet_numbers = false;  // a wildcard pattern meets numbers and truth values as the texts they show
    // COUNTIFS of several criteria leaves out some empty cells of its first range (C1:C2 of an empty column C,
    // not B3 of B3:B9 where B1 holds a value), its own way.
    bool counts_leave_out_blanks = false;
};

class Calculation {
public:
    Calculation(const model::Workbook& book, const FormulaResults& results, const Departures& departures)
        : book_(book), results_(results), departures_(departures) {}

    CellId own;
    bool used_volatile = false;

    void unmodelled() { unmodelled_ = true; }
    bool is_unmodelled() const { return unmodelled_; }
    // Whether anything was left unmodelled since the last call.
    bool take_unmodelled() { return std::exchange(unmodelled_, false); }

    // A function choosing among its arguments (IF, CHOOSE) names those its
    // value comes from: the conditions it read and the argument it chose.
    // The applications do not compute the others, so what those left
    // unmodelled does not reach its value.
    void start_choice(size_t arguments) { used_arguments_.assign(arguments, 0); }
    void uses_argument(size_t index) {
        if (index < used_arguments_.size()) used_arguments_[index] = 1;
    }
    bool used_argument(size_t index) const { return index < used_arguments_.size() && used_arguments_[index] != 0; }
    void start(CellId cell) {
        own = cell;
        unmodelled_ = false;
    }

    const model::Workbook& book() const { return book_; }
    const Departures& departures() const { return departures_; }
    // A value as the model computed under holds it.
    Value modelled(Value v) const {
        if (!departures_.truth_values_as_numbers || v.kind != Value::Kind::Boolean) return v;
        Value number = Value::of(v.boolean ? 1.0 : 0.0);
        number.boolean = true;  // a number that was a truth value
        return number;
    }

    // A cell's value: blank, number, text, boolean or error.
    Value cell(int32_t sheet, int32_t row, int32_t column) { return modelled(stored(sheet, row, column)); }

    // Calls visit(row, column, value) for each cell of the area holding a
    // value, row by row; stops when visit returns false.
    template <class Visit>
    void each_cell(const CellArea& area, Visit&& visit);

    // One value for an operand where one is wanted: a one-cell reference's
    // cell, a one-element array's element; a missing argument is blank.
    Value scalar(const Value& v);
    // The application's conversions; false with `error` set (an error value
    // as a result) when the value does not convert.
    bool number(const Value& scalar, double& out, Value& error);
    bool text(const Value& scalar, std::string& out, Value& error);
    bool boolean(const Value& scalar, bool& out, Value& error);

    // The match key of a value for exact lookups: texts without regard to case.
    static std::string match_key(const Value& v);
    // The positions of the values of a one-row or one-column area (or of its first column).
    const LookupIndex& lookup_index(const CellArea& line);
    const CriteriaGroups& criteria_groups(const CellArea& range, const CellArea& sums);

private:
    Value stored(int32_t sheet, int32_t row, int32_t column);

    const model::Workbook& book_;
    const FormulaResults& results_;
    const Departures departures_;
    bool unmodelled_ = false;
    std::vector<uint8_t> used_arguments_;
    std::unordered_map<std::string, LookupIndex> lookups_;
    std::unordered_map<std::string, CriteriaGroups> groups_;
};

template <class Visit>
void Calculation::each_cell(const CellArea& area, Visit&& visit) {
    const model::Sheet& sheet = book_.sheets[static_cast<size_t>(area.sheet)];
    const int32_t last_row = std::min(area.last_row, sheet.rows_in_use() - 1);
    for (int32_t r = area.first_row; r <= last_row; ++r) {
        const model::Row& row = sheet.rows[static_cast<size_t>(r)];
        if (row.streamed) {
            unmodelled();
            return;
        }
        auto it = std::lower_bound(row.cells.begin(), row.cells.end(), area.first_column,
                                   [](const model::Cell& c, int32_t column) { return c.column < column; });
        for (; it != row.cells.end() && it->column <= area.last_column; ++it) {
            if (it->kind == model::kEmpty) continue;
            const Value v = cell(area.sheet, r, it->column);
            if (v.kind == Value::Kind::Blank) continue;
            if (!visit(r, static_cast<int32_t>(it->column), v)) return;
        }
    }
}

}  // namespace tova::calc
