/*
 * Resolves a cell format's indexes into the style records they point at, giving a Look that
 * compares across books, and writes the statements that turn one look into another. look_of builds
 * the Look, rounding and clearing what the statements cannot say, and unsaid_parts lists those
 * parts as notes. append_format_statements compares a wanted look with a base one group at a time.
 * Each group writes through a Statements object, which appends items to the caller's line and
 * notes to the caller's unkept list. Statements only refers to that line and list, so they must
 * outlive it.
 */
#include "decompile/cell_look.hpp"

#include <bit>

#include "decompile/value_texts.hpp"
#include "model/code_tokens.hpp"
#include "model/display_codes.hpp"
#include "platform/ascii.hpp"
#include "model/number_format_kind.hpp"
#include "platform/encoding.hpp"
#include "writer/style_codes.hpp"

namespace tova::decompile {
namespace {

using vocab::Vocab;
namespace stmt = property::stmt;

// The vertical part put in when a format's alignment has 0 in its tens digit.
constexpr uint8_t kBottom = 3;
// The style bits a font-style word can say; any others are noted as not kept.
constexpr uint8_t kStyleWords = model::kItalic | model::kBold | model::kUnderline;

template <class Record>
Record record_at(const model::InternTable<Record>& table, int32_t index) {
    // An index outside the table gives a default record.
    return table.contains(index) ? table[index] : Record{};
}

model::XLS_BORDER border_of(const model::StyleRegistry& styles, const model::XLS_XF& xf) {
    // The format's border index is one-based, with 0 for none: 1 reads borders[0].
    return xf.border >= 1 ? record_at(styles.borders, xf.border - 1) : model::XLS_BORDER{};
}

NumberFormat number_format_of(const model::StyleRegistry& styles, const model::XLS_XF& xf) {
    NumberFormat format;
    // Table indexes are one-based and checked against the table; an index outside it leaves the
    // format General.
    if (xf.numfmt_kind == model::kNumFmtTableIndex && xf.numfmt >= 1 &&
        static_cast<size_t>(xf.numfmt) <= styles.numfmts.size()) {
        const model::XLS_NUMFMT& entry = styles.numfmts[static_cast<size_t>(xf.numfmt) - 1];
        if (!entry.text.empty()) {
            // A book may define General as a format of its own.
            if (!equals_ignoring_case(entry.text.view(), "General")) format.code = entry.text.view();
        } else {
            // An entry without text carries a kind and decimals for the FORMAT words.
            format.kind = entry.kind;
            format.decimals = entry.decimals;
        }
    } else if (xf.numfmt_kind == model::kNumFmtBuiltinId && xf.numfmt != 0) {
        // An unknown built-in id leaves the code empty, that is, General.
        if (const model::BuiltinNumberFormat* builtin = model::builtin_number_format(xf.numfmt))
            format.code = builtin->code;
    }
    return format;
}

class Statements {
public:
    Statements(const Spelling& spelling, std::string_view target, std::string_view where, std::string& line,
               std::vector<std::string>& unkept)
        : spelling_(spelling), target_(target), where_(where), line_(line), unkept_(unkept) {}

    void add(int32_t code, std::string_view value) {
        // Items are separated by single spaces, so the line may already hold items written before.
        if (!line_.empty()) line_ += ' ';
        line_ += spelling_.key(target_, code);
        line_ += '=';
        line_ += value;
    }
    void word(int32_t code, Vocab vocabulary, int32_t value, std::string_view what) {
        // A value with no word in the vocabulary writes nothing and adds a note instead.
        if (auto spelled = spelling_.word(vocabulary, value)) add(code, *spelled);
        else not_kept(what);
    }
    void color(int32_t code, const model::ColorRef& color) { add(code, spelling_.color(color)); }
    void number(int32_t code, double value) { add(code, number_value(value)); }
    void not_kept(std::string_view what) {
        std::string note(what);
        note += ' ';
        note += where_;
        unkept_.push_back(std::move(note));
    }
    const Spelling& spelling() const { return spelling_; }

private:
    const Spelling& spelling_;
    std::string_view target_;
    std::string_view where_;
    std::string& line_;
    std::vector<std::string>& unkept_;
};

void number_format_statements(const NumberFormat& want, Statements& out) {
    // A format code is said as quoted code, ahead of any kind.
    if (!want.code.empty()) {
        out.add(stmt::kFormatCode, quoted(want.code));
        return;
    }
    if (want.kind == 0) {
        out.add(stmt::kFormatCode, quoted("General"));
        return;
    }
    // The FORMAT words: a counted word carries its decimals in brackets.
    if (want.decimals > 0 || !out.spelling().word(Vocab::NumberFormat, want.kind)) {
        auto counted = out.spelling().word(Vocab::CountedFormat, want.kind);
        if (!counted) return out.not_kept("number format");
        out.add(stmt::kFormat, *counted + "[" + std::to_string(want.decimals) + "]");
        return;
    }
    out.word(stmt::kFormat, Vocab::NumberFormat, want.kind, "number format");
}

void font_statements(const model::XLS_FONT& want, const model::XLS_FONT& base, Statements& out) {
    // Names are compared only when the wanted font carries its own name; otherwise the codes
    // decide.
    if (want.code != base.code || (want.code == model::kOwnFontName && want.name != base.name)) {
        if (want.code == model::kOwnFontName) out.add(stmt::kFontName, quoted(want.name.view()));
        else out.word(stmt::kFontName, Vocab::FontName, want.code, "font name");
    }
    if (want.size != base.size) out.number(stmt::kFontSize, want.size);
    if (want.style != base.style) {
        // Style bits beyond italic, bold and underline are noted, but the word for the remaining
        // bits is still written.
        if ((want.style & ~kStyleWords) != (base.style & ~kStyleWords)) out.not_kept("font style");
        out.word(stmt::kFontStyle, Vocab::FontStyle, want.style & kStyleWords, "font style");
    }
    if (want.color != base.color) out.color(stmt::kFontColor, want.color);
}

void fill_statements(const model::XLS_FILL& want, const model::XLS_FILL& base, Statements& out) {
    if (want == base) return;
    // A gradient writes its kind, variation and both colours, whatever the base had.
    if (want.pattern == model::kPatternGradient) {
        out.word(stmt::kFillGradationKind, Vocab::GradientKind, want.gradient_kind, "gradient fill");
        out.number(stmt::kFillGradationVariation, want.gradient_variation);
        out.color(stmt::kFillGradationColor1, want.color);
        out.color(stmt::kFillGradationColor2, want.second_color);
        return;
    }
    // A colour given to a cell without a fill makes it solid.
    const bool made_solid = want.pattern == model::kPatternSolid && base.pattern == model::kPatternNone &&
                            want.color != base.color && want.color.code != 0;
    // For example, a wanted solid fill with a non-zero colour over a base without fill writes only
    // the fill colour, and no pattern word. A gradient base gets both the pattern word and the
    // colour.
    if ((want.pattern != base.pattern && !made_solid) || base.pattern == model::kPatternGradient)
        out.word(stmt::kFillPatternName, Vocab::FillPattern, want.pattern, "fill pattern");
    if (want.pattern == model::kPatternNone) return;
    if (want.color != base.color || base.pattern == model::kPatternGradient) out.color(stmt::kFillColor, want.color);
    if (want.pattern_color != base.pattern_color) out.color(stmt::kFillPatternColor, want.pattern_color);
}

struct BorderLine {
    int32_t code;
    // A pointer to the side's member, so that one loop serves all six lines.
    uint8_t model::XLS_BORDER::*line;
};
constexpr BorderLine kBorderLines[] = {
    {stmt::kBorderLeft, &model::XLS_BORDER::left},
    {stmt::kBorderRight, &model::XLS_BORDER::right},
    {stmt::kBorderTop, &model::XLS_BORDER::top},
    {stmt::kBorderBottom, &model::XLS_BORDER::bottom},
    {stmt::kBorderDiagonalUp, &model::XLS_BORDER::diagonal_up},
    {stmt::kBorderDiagonalDown, &model::XLS_BORDER::diagonal_down},
};

void border_statements(const model::XLS_BORDER& want, const model::XLS_BORDER& base, Statements& out) {
    // BORDER draws all four sides where the base has none of them: where it has some, the sides it lacks
    // say the same, and a cell whose base gave it the rest needs the statements its neighbours do.
    const bool all_sides = want.left != 0 && want.left == want.right && want.left == want.top &&
                           want.left == want.bottom && base.left != want.left && base.right != want.left &&
                           base.top != want.left && base.bottom != want.left;
    // For example, a thin box wanted over a base with no sides writes one BORDER word and none of
    // the four sides.
    if (all_sides) out.word(stmt::kBorder, Vocab::BorderStyle, want.left, "border");
    for (const BorderLine& line : kBorderLines) {
        if (want.*line.line == base.*line.line) continue;
        // Sides with codes up to kBorderBottom are the four that BORDER already said.
        if (all_sides && line.code <= stmt::kBorderBottom) continue;
        // No word draws no line: a line the base has cannot be taken away.
        if (want.*line.line == 0) out.not_kept("border removed");
        else out.word(line.code, Vocab::BorderStyle, want.*line.line, "border style");
    }
    if (want.color != base.color) out.color(stmt::kBorderColor, want.color);
}

void alignment_statements(const Look& want, const Look& base, Statements& out) {
    if (want.alignment == base.alignment) return;
    // A units digit of 0 has no word and is only noted.
    if (want.alignment % 10 == 0) return out.not_kept("alignment");
    out.word(stmt::kAlign, Vocab::Alignment, want.alignment, "alignment");
}

struct TextControl {
    int32_t code;
    uint8_t bit;
};
constexpr TextControl kTextControls[] = {
    {stmt::kWrap, model::kWrapText}, {stmt::kShrink, model::kShrinkToFit}, {stmt::kRotation, model::kVerticalText}};

void text_control_statements(const Look& want, const Look& base, Statements& out) {
    if (want.text_control == base.text_control) return;
    // Each statement sets its control alone and none takes one away: the first the base lacks is said.
    if (std::popcount(want.text_control) > 1 || (base.text_control & ~want.text_control) != 0)
        out.not_kept("text control");
    // For example, wrap and shrink wanted over a base with neither give a note and only the wrap
    // statement, the first in table order.
    for (const TextControl& control : kTextControls)
        if ((want.text_control & control.bit) && !(base.text_control & control.bit))
            return out.add(control.code, out.spelling().yes_no(true));
}

}  // namespace

Look look_of(const model::StyleRegistry& styles, const model::XLS_XF& xf) {
    Look look;
    look.number_format = number_format_of(styles, xf);
    // Colours of the theme and kinds of underline are named as not kept by their cells, not told apart by the look.
    look.font = font_by_code(record_at(styles.fonts, xf.font));
    look.font.unheld_color = false;
    look.font.unheld_face = false;
    look.font.underline = model::UnderlineKind::Single;
    // For example, 10.3 becomes 10.5; unsaid_parts reports the difference.
    look.font.size = half_points(look.font.size);
    look.fill = record_at(styles.fills, xf.fill);
    // The statements would paint such a fill black: it is left out.
    if (theme_fill(look.fill)) look.fill = {};
    look.border = border_of(styles, xf);
    look.border.unheld_color = false;
    // A tens digit of 0 becomes kBottom: 2 becomes 32, while 15 stays 15.
    const uint8_t vertical = xf.alignment / 10 == 0 ? kBottom : static_cast<uint8_t>(xf.alignment / 10);
    look.alignment = static_cast<uint8_t>(vertical * 10 + xf.alignment % 10);
    look.text_control = xf.text_control;
    look.rotation = xf.rotation;
    look.indent = xf.indent;
    look.unlocked = xf.unlocked;
    return look;
}

bool theme_fill(const model::XLS_FILL& fill) {
    return fill.unheld_color ||
           (fill.pattern == model::kPatternSolid && fill.color.code == 0 && fill.pattern_color.code == 0);
}

std::vector<std::string_view> unsaid_parts(const model::StyleRegistry& styles, const model::XLS_XF& xf) {
    std::vector<std::string_view> parts;
    const model::XLS_FONT& font = record_at(styles.fonts, xf.font);
    if (font.unheld_color) parts.push_back("font colour of the theme");
    if (font.unheld_face) parts.push_back("font without a name or size");
    // Reported only when rounding changes the size.
    if (half_points(font.size) != font.size) parts.push_back("font size between half points");
    if ((font.style & model::kUnderline) && font.underline != model::UnderlineKind::Single)
        parts.push_back("underline of another kind than single");
    const model::XLS_FILL fill = record_at(styles.fills, xf.fill);
    // The note names a gradient when the fill's pattern is one.
    if (theme_fill(fill)) parts.push_back(fill.pattern == model::kPatternGradient ? "gradient fill" : "fill colour of the theme");
    if (xf.unheld_alignment) parts.push_back("alignment");
    if (border_of(styles, xf).unheld_color) parts.push_back("border colour of the theme");
    return parts;
}

model::XLS_FONT font_by_code(model::XLS_FONT font) {
    if (font.code == model::kOwnFontName)
        if (auto code = model::code_of(writer::font_names(), font.name.view())) font.code = static_cast<uint8_t>(*code);
    // Coded fonts drop their name, so two fonts with the same code compare equal.
    if (font.code != model::kOwnFontName) font.name.assign("");
    return font;
}

model::ValueKind value_kind_of(const NumberFormat& format) {
    constexpr int32_t kOwnFormatId = 164;  // the first id a book's own formats take
    // A code is classified from its text; without one, the kind stands for it.
    const int code = !format.code.empty() ? model::classify_number_format(format.code, enc::kUtf8) : format.kind;
    if (code == 0) return model::ValueKind::General;
    // A time shows no day (an elapsed time counts them in its hours): its value is no day of a calendar.
    if (code >= model::display::kFirstTime && code <= model::display::kLastTime) return model::ValueKind::TimeSeconds;
    // Everything else is judged as a book's own format with the first such id.
    return model::value_kind_of_format(kOwnFormatId, code);
}

void append_format_statements(const Look& want, const Look& base, const Spelling& spelling, std::string_view target,
                              std::string_view where, std::string& line, std::vector<std::string>& unkept) {
    // Equal looks append nothing, not even a separator.
    if (want == base) return;
    Statements out(spelling, target, where, line, unkept);
    // The groups run in a fixed order, which fixes the order of items on the line.
    if (!(want.number_format == base.number_format)) number_format_statements(want.number_format, out);
    font_statements(want.font, base.font, out);
    fill_statements(want.fill, base.fill, out);
    border_statements(want.border, base.border, out);
    alignment_statements(want, base, out);
    text_control_statements(want, base, out);
    if (want.rotation != base.rotation)
        out.number(stmt::kDirection, want.rotation <= 90 ? want.rotation : 90 - want.rotation);
    if (want.indent != base.indent) out.number(stmt::kIndent, want.indent);
    if (want.unlocked != base.unlocked) out.add(stmt::kUnprotect, spelling.yes_no(want.unlocked != 0));
}

void append_neutral_statement(const Look& base, const Spelling& spelling, std::string_view target, std::string& line) {
    // Restates the base's protection, so the line gains a statement without changing how the cell
    // looks.
    if (!line.empty()) line += ' ';
    line += spelling.key(target, stmt::kUnprotect);
    line += '=';
    line += spelling.yes_no(base.unlocked != 0);
}

}  // namespace tova::decompile
