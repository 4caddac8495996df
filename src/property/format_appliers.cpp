// Statements that change the format of cells: fonts, fills, borders,
// alignment and text control, protection and number formats.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "book/work_area.hpp"
#include "model/styles.hpp"
#include "property/cell_appliers.hpp"

namespace tova::property {
namespace {

using model::Cell;

// A cell-format change on every cell of the rectangle; a full table is reported with the statement's word.
// Each change gives a cell the format its present one becomes, so cells that
// share a format (the columns of a report's rows, mostly) take the new one
// found for the first of them: the last few formats met are remembered.
template <class Change>
int format_cells(StatementContext& ctx, std::string_view table, Change&& change) {
    struct Becomes {
        int32_t from = -1;
        int32_t to = 0;
    };
    std::array<Becomes, 8> met;
    size_t next = 0;
    auto once_per_format = [&](Cell& cell) {
        for (const Becomes& known : met) {
            if (known.from == cell.style) {
                cell.style = known.to;
                return 0;
            }
        }
        const int32_t before = cell.style;
        if (int rc = change(cell)) return rc;
        met[next++ % met.size()] = {before, cell.style};
        return 0;
    };
    return format_limit(ctx, for_each_cell(ctx, once_per_format), table, model::MAX_XF);
}

// Fonts.

int apply_font_field(StatementContext& ctx, model::XLS_FONT& font, uint32_t& mask) {
    const std::string& value = ctx.value.sjis();
    switch (ctx.code) {
        case stmt::kFontName: {
            vocab::FontNameValue name = vocab::font_name(ctx.value);
            if (name.code == model::kOwnFontName && (name.name.empty() || !font.name.assign(name.name)))
                return refuse(ctx, kFailed, Msg::BadFont);
            font.code = static_cast<uint8_t>(name.code);
            mask = model::kFontName;
            return 0;
        }
        case stmt::kFontStyle: {
            auto style = vocab::lookup(vocab::Vocab::FontStyle, value);
            if (!style) return refuse(ctx, kFailed, Msg::BadFont);
            font.style = static_cast<uint8_t>(*style);
            mask = model::kFontStyle;
            return 0;
        }
        case stmt::kFontSize: {
            auto size = font_size_of(value);
            if (!size) return refuse(ctx, kBadArgument, Msg::BadFont);
            font.size = *size;
            mask = model::kFontSize;
            return 0;
        }
        default:
            mask = model::kFontColor;
            return read_color(ctx, ColorAbsence::Allowed, font.color);
    }
}

// Fills.

int apply_fill_field(StatementContext& ctx, model::XLS_FILL& fill, uint32_t& mask) {
    const std::string& value = ctx.value.sjis();
    switch (ctx.code) {
        case stmt::kFillColor:
            mask = model::kFillColor;
            return read_color(ctx, ColorAbsence::Allowed, fill.color);
        case stmt::kFillPatternName:
            // A pattern outside the vocabulary is no pattern.
            fill.pattern = vocab::lookup(vocab::Vocab::FillPattern, value).value_or(model::kPatternNone);
            mask = model::kFillPattern;
            return 0;
        default:
            mask = model::kFillPatternColor;
            return read_color(ctx, ColorAbsence::Allowed, fill.pattern_color);
    }
}

// A gradient starts white to blue, horizontal, in its first variation.
constexpr model::ColorRef kGradientFirst = model::rgb(0xFF, 0xFF, 0xFF);
constexpr model::ColorRef kGradientSecond = model::rgb(0x4F, 0x81, 0xBD);
constexpr uint32_t kWholeGradient = model::kFillGradientColor1 | model::kFillGradientColor2 |
                                    model::kFillGradientKind | model::kFillGradientVariation;

int apply_gradient_field(StatementContext& ctx, model::XLS_FILL& fill, uint32_t& mask) {
    const std::string& value = ctx.value.sjis();
    switch (ctx.code) {
        case stmt::kFillGradationColor1:
        case stmt::kFillGradationColor2: {
            // A gradient stop always has a colour.
            bool first = ctx.code == stmt::kFillGradationColor1;
            mask = first ? model::kFillGradientColor1 : model::kFillGradientColor2;
            return read_color(ctx, ColorAbsence::Refused, first ? fill.color : fill.second_color);
        }
        case stmt::kFillGradationKind: {
            auto kind = vocab::lookup(vocab::Vocab::GradientKind, value);
            if (!kind) return refuse(ctx, kFailed, Msg::BadGradation);
            fill.gradient_kind = static_cast<uint8_t>(*kind);
            mask = model::kFillGradientKind;
            return 0;
        }
        default: {
            auto variation = integer_of(value);
            if (!variation) return refuse(ctx, kBadArgument, Msg::BadGradation);
            fill.gradient_variation = static_cast<uint8_t>(*variation);  // kept in 8 bits
            mask = model::kFillGradientVariation;
            return 0;
        }
    }
}

// A gradient read from a file that the statements cannot make is no gradient they change in part.
bool has_gradient(const model::StyleRegistry& styles, const Cell& cell) {
    const auto& fills = styles.fills;
    int32_t fill = model::cell_format(styles, cell).fill;
    return fills.contains(fill) && fills[fill].pattern == model::kPatternGradient && !fills[fill].unheld_color;
}

// Borders.

struct BorderStatement {
    int32_t code;
    uint32_t lines;
};
constexpr BorderStatement kBorderStatements[] = {
    {stmt::kBorder, model::kBorderLeft | model::kBorderRight | model::kBorderTop | model::kBorderBottom},
    {stmt::kBorderLeft, model::kBorderLeft},
    {stmt::kBorderRight, model::kBorderRight},
    {stmt::kBorderTop, model::kBorderTop},
    {stmt::kBorderBottom, model::kBorderBottom},
    {stmt::kBorderDiagonalUp, model::kBorderDiagonalUp},
    {stmt::kBorderDiagonalDown, model::kBorderDiagonalDown},
};

struct BorderLine {
    uint32_t bit;
    uint8_t model::XLS_BORDER::*line;
};
constexpr BorderLine kBorderLines[] = {
    {model::kBorderLeft, &model::XLS_BORDER::left},
    {model::kBorderRight, &model::XLS_BORDER::right},
    {model::kBorderTop, &model::XLS_BORDER::top},
    {model::kBorderBottom, &model::XLS_BORDER::bottom},
    {model::kBorderDiagonalUp, &model::XLS_BORDER::diagonal_up},
    {model::kBorderDiagonalDown, &model::XLS_BORDER::diagonal_down},
};

int border_record(StatementContext& ctx, model::XLS_BORDER& border, uint32_t& mask) {
    if (ctx.code == stmt::kBorderColor) {
        mask = model::kBorderColor;
        return read_color(ctx, ColorAbsence::Allowed, border.color);
    }
    auto style = vocab::lookup(vocab::Vocab::BorderStyle, ctx.value.sjis());
    if (!style) return refuse(ctx, kFailed, Msg::BadBorder);
    auto statement = std::find_if(std::begin(kBorderStatements), std::end(kBorderStatements),
                                  [&](const BorderStatement& s) { return s.code == ctx.code; });
    mask = statement->lines;
    for (const BorderLine& line : kBorderLines)
        if (mask & line.bit) border.*line.line = static_cast<uint8_t>(*style);
    return 0;
}

// Text control.

constexpr std::pair<int32_t, uint8_t> kTextControlBits[] = {
    {stmt::kWrap, model::kWrapText},
    {stmt::kRotation, model::kVerticalText},
    {stmt::kShrink, model::kShrinkToFit},
};

// Number formats.

// 1-based index of the number format of that kind and count of decimals,
// appended when missing; kTooLong with its message when the table is full.
int32_t number_format_index(StatementContext& ctx, uint16_t kind, int8_t decimals) {
    std::vector<model::XLS_NUMFMT>& numfmts = styles_of(ctx.book).numfmts;
    for (size_t i = 0; i < numfmts.size(); ++i)
        if (numfmts[i].kind == kind && numfmts[i].decimals == decimals) return static_cast<int32_t>(i) + 1;
    if (numfmts.size() >= model::TOB_MAX_NUMFORMAT)
        return fail(ctx.book, kTooLong, Msg::TooManyFormats, {static_cast<long long>(model::TOB_MAX_NUMFORMAT)});
    numfmts.push_back({.kind = kind, .decimals = decimals});
    return static_cast<int32_t>(numfmts.size());
}

// The cell becomes literal text, so that values stored in it later stay text:
// a text or number it holds stays what it shows. A value that is no text as
// shown (a date, time, percentage or formula, or a text already streamed out)
// stays as it is, and the cell takes the text number format, which makes
// later values text just the same.
int make_text_cell(StatementContext& ctx, Cell& cell) {
    std::string shown;
    switch (cell.kind) {
        case model::kEmpty:
        case model::kLiteralText:
            shown = cell.text();
            break;
        case model::kSharedString: {
            const model::SharedStrings& strings = work_area(ctx.book)->book.strings;
            if (cell.value.string_index >= strings.in_memory())
                return model::set_xf_builtin_numfmt(styles_of(ctx.book), cell, model::kTextNumberFormat, ctx.book.log);
            shown = strings.at(cell.value.string_index);
            break;
        }
        case model::kInteger:
        case model::kDecimal:
            shown = model::cell_value_text(cell);
            break;
        default:
            return model::set_xf_builtin_numfmt(styles_of(ctx.book), cell, model::kTextNumberFormat, ctx.book.log);
    }
    model::Value text;
    text.kind = model::kLiteralText;
    text.text = shown;
    model::store_value(cell, text);
    return 0;
}

}  // namespace

int apply_font(StatementContext& ctx) {
    model::XLS_FONT font;
    uint32_t mask = 0;
    if (int rc = apply_font_field(ctx, font, mask)) return rc;
    model::StyleRegistry& styles = styles_of(ctx.book);
    int rc = for_each_cell(ctx, [&](Cell& cell) { return model::set_xf_font(styles, cell, font, mask, ctx.book.log); });
    const bool fonts_full = styles.fonts.size() >= model::MAX_FONT;
    return format_limit(ctx, rc, "Font Style", fonts_full ? model::MAX_FONT : model::MAX_XF);
}

int apply_fill(StatementContext& ctx) {
    model::XLS_FILL fill;
    uint32_t mask = 0;
    if (int rc = apply_fill_field(ctx, fill, mask)) return rc;
    model::StyleRegistry& styles = styles_of(ctx.book);
    return format_cells(ctx, "Fill Style",
                        [&](Cell& cell) { return model::set_xf_fill(styles, cell, fill, mask, ctx.book.log); });
}

int apply_gradient(StatementContext& ctx) {
    model::XLS_FILL fill{.pattern = model::kPatternGradient,
                         .color = kGradientFirst,
                         .gradient_variation = 1,
                         .second_color = kGradientSecond};
    uint32_t mask = 0;
    if (int rc = apply_gradient_field(ctx, fill, mask)) return rc;
    // A cell that has no gradient yet takes the whole record, so its other stops are the defaults.
    model::StyleRegistry& styles = styles_of(ctx.book);
    return format_cells(ctx, "Fill Style", [&](Cell& cell) {
        return model::set_xf_fill(styles, cell, fill, has_gradient(styles, cell) ? mask : kWholeGradient, ctx.book.log);
    });
}

int apply_border(StatementContext& ctx) {
    model::XLS_BORDER border;
    uint32_t mask = 0;
    if (int rc = border_record(ctx, border, mask)) return rc;
    model::StyleRegistry& styles = styles_of(ctx.book);
    return format_cells(ctx, "Border Style",
                        [&](Cell& cell) { return model::set_xf_border(styles, cell, border, mask, ctx.book.log); });
}

int apply_alignment(StatementContext& ctx) {
    auto alignment = vocab::lookup(vocab::Vocab::Alignment, ctx.value.sjis());
    if (!alignment) return refuse(ctx, kFailed, Msg::BadAlign);
    return format_cells(ctx, "Align Style", [&](Cell& cell) {
        return model::set_xf_alignment(styles_of(ctx.book), cell, static_cast<uint8_t>(*alignment), ctx.book.log);
    });
}

// The text-control byte holds one of wrap, vertical text and shrink: the last statement wins.
int apply_text_control(StatementContext& ctx) {
    auto yes = vocab::yes_no(ctx.value.sjis());
    if (!yes) return refuse(ctx, kBadArgument, Msg::UnsupportedKeyword);
    if (!*yes) return 0;
    auto entry = std::find_if(std::begin(kTextControlBits), std::end(kTextControlBits),
                              [&](const auto& e) { return e.first == ctx.code; });
    const uint8_t bits = entry->second;
    return format_cells(ctx, "STYLE",
                        [&](Cell& cell) { return model::set_xf_text_control(styles_of(ctx.book), cell, bits, ctx.book.log); });
}

int apply_unprotect(StatementContext& ctx) {
    const uint8_t unlocked = vocab::yes_no(ctx.value.sjis()).value_or(false) ? 1 : 0;
    return format_cells(ctx, "STYLE",
                        [&](Cell& cell) { return model::set_xf_unlocked(styles_of(ctx.book), cell, unlocked, ctx.book.log); });
}

int apply_direction(StatementContext& ctx) {
    auto degrees = integer_of(ctx.value.sjis());
    if (!degrees || *degrees < -90 || *degrees > 90) return refuse(ctx, kBadArgument, Msg::BadDirection);
    // Downward angles are kept as 91-180, the way the file writes them.
    const int32_t rotation = *degrees >= 0 ? *degrees : 90 - *degrees;
    return format_cells(ctx, "STYLE",
                        [&](Cell& cell) { return model::set_xf_rotation(styles_of(ctx.book), cell, rotation, ctx.book.log); });
}

int apply_indent(StatementContext& ctx) {
    auto indent = integer_of(ctx.value.sjis());
    if (!indent || *indent < 0 || *indent > 250) return refuse(ctx, kBadArgument, Msg::BadIndent);
    return format_cells(ctx, "STYLE",
                        [&](Cell& cell) { return model::set_xf_indent(styles_of(ctx.book), cell, *indent, ctx.book.log); });
}

int apply_format(StatementContext& ctx) {
    auto format = vocab::number_format(ctx.value.sjis());
    if (!format) return refuse(ctx, kFailed, Msg::BadFormat);
    if (format->kind == vocab::kFormatText) {
        // Not through for_each_cell: the change is the cell's value as well as its format.
        int rc = model::change_cells(*statement_sheet(ctx), ctx.rect, [&](Cell& cell) { return make_text_cell(ctx, cell); });
        return format_limit(ctx, cells_changed(ctx, rc, "make_text_cell() streamed row"), "STYLE", model::MAX_XF);
    }
    const int32_t index = number_format_index(ctx, static_cast<uint16_t>(format->kind),
                                              static_cast<int8_t>(format->decimals.value_or(0)));
    if (index < 0) return index;
    return format_cells(ctx, "STYLE",
                        [&](Cell& cell) { return model::set_xf_numfmt(styles_of(ctx.book), cell, index, ctx.book.log); });
}

}  // namespace tova::property
