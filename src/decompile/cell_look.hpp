// How a cell looks, as far as the cell-format statements can say it: its
// number format, font, fill, border, alignment and protection, resolved from
// the style registry's indexes into the records themselves, so that two books
// with different registries compare by what their cells show.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "decompile/spelling.hpp"
#include "model/cell_display_code.hpp"
#include "model/styles.hpp"

namespace tova::decompile {

struct NumberFormat {
    std::string code;      // the format code; empty with a kind below or for General
    uint16_t kind = 0;     // a format of the FORMAT words (its code is the writer's)
    int8_t decimals = 0;
    bool operator==(const NumberFormat&) const = default;
};

struct Look {
    NumberFormat number_format;
    model::XLS_FONT font;
    model::XLS_FILL fill;
    model::XLS_BORDER border;
    uint8_t alignment = model::kAlignBottomGeneral;  // tens vertical, units horizontal
    uint8_t text_control = 0;
    int32_t rotation = 0;
    int32_t indent = 0;
    uint8_t unlocked = 0;
    bool operator==(const Look&) const = default;
};

// A fill left out of the look: one with a colour of the theme that no colour
// of the statements stands for, or a solid fill without a colour of its own
// (which has one of the theme's).
bool theme_fill(const model::XLS_FILL& fill);

// A font size as the statements keep it: to the nearest half point.
inline double half_points(double size) { return std::round(size * 2) / 2; }

// The parts of a cell format the look cannot say: colours of the theme,
// which it shows as automatic, an underline other than single, a font size
// between half points. One note each, "font colour of the theme" and so on.
std::vector<std::string_view> unsaid_parts(const model::StyleRegistry& styles, const model::XLS_XF& xf);

Look look_of(const model::StyleRegistry& styles, const model::XLS_XF& xf);

// A font named as the writer names a built-in font is that font: a book of
// statements written and read again shows the built-in font by its name.
model::XLS_FONT font_by_code(model::XLS_FONT font);

// The kind of value a number takes under the number format (a date, a time,
// a percentage or a plain number) as a reader tells it in a book whose
// formats the statements made: every format one of the book's own.
model::ValueKind value_kind_of(const NumberFormat& format);

// The statements that turn a cell looking like `base` into one looking like
// `want`, appended to `line` as "TARGET.KEY=VALUE" items; what no statement
// can say is added to `unkept` as "WHAT WHERE". Nothing is appended when the
// two look alike.
void append_format_statements(const Look& want, const Look& base, const Spelling& spelling, std::string_view target,
                              std::string_view where, std::string& line, std::vector<std::string>& unkept);

// A statement that changes nothing in how a cell looking like `base` looks
// but gives it a format of its own, so that a value put into it later keeps
// that look, and makes it where it is missing.
void append_neutral_statement(const Look& base, const Spelling& spelling, std::string_view target, std::string& line);

}  // namespace tova::decompile
