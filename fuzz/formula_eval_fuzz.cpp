// Any formulas, one a line, held in a book as a package would hold them (never
// refused) over cells of every kind on two sheets, are computed without a
// fault: the save goes on or stops on a cycle, and every cached result is a
// value of its type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "book/work_area.hpp"
#include "calc/recalc.hpp"
#include "fuzz_support.hpp"
#include "model/cell_store.hpp"
#include "model/formula_syntax.hpp"

namespace {

using namespace tova;

constexpr int kMostFormulas = 64;

void put_formulas(XLS_BOOK* book, std::string_view input) {
    model::Sheet& sheet = work_area(*book)->book.sheets[0];
    for (int row = 0; row < kMostFormulas && !input.empty(); ++row) {
        const size_t end = input.find('\n');
        model::Value formula;
        formula.kind = model::kFormula;
        formula.text = input.substr(0, end);
        model::store_value(*model::ensure_cell(sheet, row, 5), formula);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
}

void check_results(XLS_BOOK* book) {
    for (const model::Sheet& sheet : work_area(*book)->book.sheets)
        for (const model::Row& row : sheet.rows)
            for (const model::Cell& cell : row.cells) {
                if (cell.kind != model::kFormulaResult) continue;
                const std::string_view type = cell.formula_attributes();
                const std::string_view result = cell.formula_result();
                if (type == "t=\"b\"" && result != "0" && result != "1") std::abort();
                if (type == "t=\"e\"" && !model::error_from_text(result)) std::abort();
                if (type.empty() && (result.empty() || std::strtod(std::string(result).c_str(), nullptr) != std::strtod(std::string(result).c_str(), nullptr)))
                    std::abort();
            }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (bool departing : {false, true}) {
        fuzz::ScratchBook book("CHARSET=UTF8");
        TOVA_open_sheet(book.get(), "SHEET_NAME=\"Other Data\"");
        TOVA_put_values(book.get(), "Fuzz!A1=1 Fuzz!A2=2.5 Fuzz!A3=abc Fuzz!B1=2024/02/29 Fuzz!B2=12.5% Fuzz!C1=\"=1/0\" "
                                    "Fuzz!C2=\"=TRUE()\" Fuzz!D1=K2 'Other Data'!A1=-3 'Other Data'!B2=xyz");
        put_formulas(book.get(), input);
        const int rc = calc::recalculate_under(*book.get(), calc::Departures{departing, departing, departing, departing});
        if (rc != 0 && rc != -1) std::abort();
        check_results(book.get());
    }
    return 0;
}
