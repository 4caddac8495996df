// The functions of the formula language whose argument counts are checked
// when a formula is put: their names and how many arguments they take.
// Functions outside the table are left to the spreadsheet application.
#pragma once

#include <cstdint>
#include <string_view>

namespace tova::model {

constexpr uint8_t kAnyCount = 255;

struct FunctionSignature {
    std::string_view name;  // upper case, without the file format's prefix
    uint8_t min_args;
    uint8_t max_args;       // kAnyCount: up to the format's 255
    bool prefixed;          // written "_xlfn.NAME" in a package (a function newer than the format's first edition)
};

const FunctionSignature* find_signature(std::string_view upper_name);

}  // namespace tova::model
