// Number format codes and number texts of any bytes are classified and
// written without reading out of bounds; every code a format classifies to
// writes a value of any bits, and so does the code itself as a date format.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "model/cell_display_code.hpp"
#include "model/date_format_code.hpp"
#include "model/display_number.hpp"
#include "model/display_text.hpp"
#include "model/number_format_kind.hpp"
#include "platform/encoding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tova;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    double value = 0;
    std::memcpy(&value, data, size < sizeof value ? size : sizeof value);
    for (int charset : {enc::kShiftJis, enc::kEucJp, enc::kUtf8}) {
        const int code = model::classify_number_format(text, charset);
        const model::DisplayFormat format{code, code, static_cast<int>(size % 40) - 8 + (size > 1 && data[1] == 0xFF ? 1 << 30 : 0), charset, size % 2 == 0};
        for (model::CellKind kind : {model::kDecimal, model::kPercent, model::kDate, model::kTimeSeconds})
            model::format_for_display(kind, value, format);
        model::value_kind_of_format(static_cast<int32_t>(size), code);
    }
    model::date_code_text(value, text);
    if (std::optional<model::DecimalNumber> number = model::DecimalNumber::parse(text)) {
        for (int code : {0, 107, 201, 900}) model::number_text(*number, code, 2, enc::kUtf8);
        model::percent_text(*number, -1);
    }
    return 0;
}
