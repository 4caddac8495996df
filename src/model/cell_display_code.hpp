// Number formats by id: the built-in ones every workbook knows without
// defining them, the kind of value a format makes of a number, and the
// display code a cell is written with.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/cell.hpp"

namespace tova::model {

// What a number read from a workbook is, by its number format.
enum class ValueKind : uint8_t {
    General = 10,
    Percent = 13,
    Date = 20,
    DateTime = 21,
    Time = 23,         // hours and minutes
    TimeSeconds = 24,
};

struct BuiltinNumberFormat {
    int32_t id;
    ValueKind kind;
    std::string_view code;  // UTF-8, as a Japanese spreadsheet shows it
};

// The built-in format of an id, or nullptr.
const BuiltinNumberFormat* builtin_number_format(int32_t id);

// The display code of a built-in format (display::kNone for an unknown id).
int builtin_display_code(int32_t id);

// The kind of value a number takes under the format `id`: a built-in format's
// own kind, else by the display code the workbook registered for the id
// (`registered_code`, display::kNone when it registered none).
ValueKind value_kind_of_format(int32_t id, int registered_code);

// The display code a cell of `kind` is written with under the format `id`:
// the code the workbook registered for the id, else a built-in format's code
// unless that writes the plain number, else the default of the cell's kind
// (display::kNone for kinds that have none).
int display_code_of_cell(int32_t id, int registered_code, CellKind kind);

}  // namespace tova::model
