#include "model/cell_display_code.hpp"

#include <array>

#include "model/display_codes.hpp"
#include "model/number_format_kind.hpp"
#include "platform/encoding.hpp"

namespace tova::model {
namespace {

using enum ValueKind;

// The built-in formats as a Japanese spreadsheet defines them; 27-36 and 50-58
// exist only there. Text (49) keeps a number's value as it is.
constexpr BuiltinNumberFormat kBuiltins[] = {
    {0, General, "General"},
    {1, General, "0"},
    {2, General, "0.00"},
    {3, General, "#,##0"},
    {4, General, "#,##0.00"},
    {5, General, R"("¥"#,##0;"¥"\-#,##0)"},
    {6, General, R"("¥"#,##0;[Red]"¥"\-#,##0)"},
    {7, General, R"("¥"#,##0.00;"¥"\-#,##0.00)"},
    {8, General, R"("¥"#,##0.00;[Red]"¥"\-#,##0.00)"},
    {9, Percent, "0%"},
    {10, Percent, "0.00%"},
    {11, General, "0.00E+00"},
    {12, General, "# ?/?"},
    {13, General, R"(# ??/??)"},
    {14, Date, "yyyy/m/d"},
    {15, Date, "d-mmm-yy"},
    {16, Date, "d-mmm"},
    {17, Date, "mmm-yy"},
    {18, Time, "h:mm AM/PM"},
    {19, TimeSeconds, "h:mm:ss AM/PM"},
    {20, Time, "h:mm"},
    {21, TimeSeconds, "h:mm:ss"},
    {22, DateTime, "yyyy/m/d h:mm"},
    {27, Date, R"([$-411]ge.m.d)"},
    {28, Date, R"([$-411]ggge"年"m"月"d"日")"},
    {29, Date, R"([$-411]ggge"年"m"月"d"日")"},
    {30, Date, "m/d/yy"},
    {31, Date, R"(yyyy"年"m"月"d"日")"},
    {32, Time, R"(h"時"mm"分")"},
    {33, TimeSeconds, R"(h"時"mm"分"ss"秒")"},
    {34, Date, R"(yyyy"年"m"月")"},
    {35, Date, R"(m"月"d"日")"},
    {36, Date, R"([$-411]ge.m.d)"},
    {37, General, "#,##0 ;(#,##0)"},
    {38, General, "#,##0 ;[Red](#,##0)"},
    {39, General, "#,##0.00 ;(#,##0.00)"},
    {40, General, "#,##0.00 ;[Red](#,##0.00)"},
    {41, General, R"(_ * #,##0_ ;_ * \-#,##0_ ;_ * "-"_ ;_ @_ )"},
    {42, General, R"(_ "¥"* #,##0_ ;_ "¥"* \-#,##0_ ;_ "¥"* "-"_ ;_ @_ )"},
    {43, General, R"(_ * #,##0.00_ ;_ * \-#,##0.00_ ;_ * "-"??_ ;_ @_ )"},
    {44, General, R"(_ "¥"* #,##0.00_ ;_ "¥"* \-#,##0.00_ ;_ "¥"* "-"??_ ;_ @_ )"},
    {45, TimeSeconds, "mm:ss"},
    {46, TimeSeconds, "[h]:mm:ss"},
    {47, TimeSeconds, "mm:ss.0"},
    {48, General, "##0.0E+0"},
    {49, General, "@"},
    {50, Date, R"([$-411]ge.m.d)"},
    {51, Date, R"([$-411]ggge"年"m"月"d"日")"},
    {52, Date, R"(yyyy"年"m"月")"},
    {53, Date, R"(m"月"d"日")"},
    {54, Date, R"([$-411]ggge"年"m"月"d"日")"},
    {55, Date, R"(yyyy"年"m"月")"},
    {56, Date, R"(m"月"d"日")"},
    {57, Date, R"([$-411]ge.m.d)"},
    {58, Date, R"([$-411]ggge"年"m"月"d"日")"},
    // Ids that older books give thousands formats without defining them.
    {177, General, "#,##0"},
    {178, General, "#,##0"},
};

constexpr int32_t kFirstCustomId = 164;

// Kinds of registered formats by their display codes; any other is General.
struct CodeRange {
    int first, last;
    ValueKind kind;
};
constexpr CodeRange kKindsByCode[] = {
    {301, 302, Date}, {303, 304, DateTime}, {305, 316, Date}, {317, 318, DateTime}, {319, 319, Date},
    {330, 335, Date}, {340, 343, Date},     {401, 407, DateTime}, {display::kPercent, display::kPercent, Percent},
};

struct KindDefault {
    CellKind kind;
    int code;
};
constexpr KindDefault kCellDefaults[] = {
    {kDate, display::kDate},
    {kDateTime, display::kDate},
    {kTime, display::kTimeWithSeconds},
    {kTimeSeconds, display::kTimeWithSeconds},
};

const std::array<int, std::size(kBuiltins)>& builtin_codes() {
    static const auto codes = [] {
        std::array<int, std::size(kBuiltins)> out{};
        for (size_t i = 0; i < out.size(); ++i) out[i] = classify_number_format(kBuiltins[i].code, enc::kUtf8);
        return out;
    }();
    return codes;
}

}  // namespace

const BuiltinNumberFormat* builtin_number_format(int32_t id) {
    for (const BuiltinNumberFormat& format : kBuiltins)
        if (format.id == id) return &format;
    return nullptr;
}

int builtin_display_code(int32_t id) {
    const BuiltinNumberFormat* format = builtin_number_format(id);
    return format == nullptr ? display::kNone : builtin_codes()[static_cast<size_t>(format - kBuiltins)];
}

ValueKind value_kind_of_format(int32_t id, int registered_code) {
    // Ids from the first custom one on belong to the book that defines them;
    // the table speaks for them only where the book left them undefined.
    const BuiltinNumberFormat* format = builtin_number_format(id);
    if (format != nullptr && (id < kFirstCustomId || registered_code == display::kNone)) return format->kind;
    for (const CodeRange& range : kKindsByCode)
        if (registered_code >= range.first && registered_code <= range.last) return range.kind;
    return General;
}

int display_code_of_cell(int32_t id, int registered_code, CellKind kind) {
    if (registered_code != display::kNone) return registered_code;
    const int builtin = builtin_display_code(id);
    if (builtin != display::kNone && builtin != display::kGeneral) return builtin;
    for (const KindDefault& entry : kCellDefaults)
        if (entry.kind == kind) return entry.code;
    return display::kNone;
}

}  // namespace tova::model
