// Shared formulas: a file writes a formula once on the first cell of a range
// and lets the other cells share it, each reading its relative references as
// moved by its distance from that cell. The statements write every cell's
// formula whole.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/sheet.hpp"

namespace tova::decompile {

// The formula moved by rows and columns: relative references shift, absolute
// ones ($A$1) stay; a reference moved off the sheet becomes #REF!.
std::string moved_formula(std::string_view formula, int32_t rows, int32_t columns);

class SharedFormulas {
public:
    // The masters of the sheet's shared formulas, by their index.
    explicit SharedFormulas(const model::Sheet& sheet);

    // The whole formula of a formula cell: its own, or the master's moved to it; none when it shares one
    // whose master the sheet does not have.
    std::optional<std::string> formula_of(int32_t row, const model::Cell& cell) const;

private:
    struct Master {
        int32_t row, column;
        std::string formula;
    };
    std::map<std::string, Master> masters_;  // by the si attribute
};

}  // namespace tova::decompile
