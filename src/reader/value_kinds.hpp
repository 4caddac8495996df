// What kind of value a number stored under a number format is: plain, a
// percentage, a date, a time. Shared by the workbook readers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/styles.hpp"

namespace tova::reader {

enum ValueKind : uint8_t {
    kGeneralValue = 10,
    kPercentValue = 13,
    kDateValue = 20,
    kDateTimeValue = 21,
    kTimeValue = 23,
    kTimeSecondsValue = 24,
};

// The display code of a number format text (Shift-JIS), as the number formats registry keeps it.
uint16_t display_code_of_format(std::string_view sjis_text);

// By the built-in ids first, then by the display code of the registered
// format of that id; an id that is neither is general.
ValueKind value_kind_of_format_id(uint16_t id, const std::vector<model::XLS_NUMFMT>& registry);

}  // namespace tova::reader
