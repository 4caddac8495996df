// What packages write for the page setup and protection codes a sheet keeps:
// the paperSize number of each paper code and the attribute of each
// protection option, one table each for the writers and the readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/sheet.hpp"

namespace tova::model {

// The paperSize of a paper code; A4's for a code without one of its own.
int32_t paper_number(int32_t paper_code);

// The paper code of a paperSize, or nullopt for a paper no code stands for.
std::optional<int32_t> paper_code(int64_t paper_number);

// The sheetProtection attribute of each option, in the order of ProtectionOption.
constexpr std::string_view kProtectionAttributes[] = {
    "formatCells", "formatColumns", "formatRows", "insertColumns", "insertRows", "insertHyperlinks", "deleteColumns",
    "deleteRows", "sort", "autoFilter", "pivotTables", "objects", "scenarios",
};
static_assert(std::size(kProtectionAttributes) == kProtectionOptions);

// What an option is when its attribute is left out: locked, but for objects and scenarios.
constexpr uint8_t protection_default(size_t option) {
    return option == kProtectObjects || option == kProtectScenarios ? 0 : 1;
}

}  // namespace tova::model
