/*
 * Keeps the work area's shape template, the model::Shape that each AUTOSHAPE copies into its new
 * drawing, in step with template statements. apply_shape_template edits a copy and stores it only
 * when set_template returns 0, so a refused value never leaves a half-changed template.
 * set_template picks the field by statement code and reads the value through a few helpers:
 * extents and percentages are checked, plain words fall back to a default, known words and colours
 * are refused when unmatched. The reset statement brings back a default Shape, and the version
 * statement changes the book's target version instead of the template.
 */
#include "property/shape_template.hpp"

#include <cmath>
#include <limits>

#include "book/work_area.hpp"
#include "model/drawing.hpp"
#include "property/applier_support.hpp"
#include "property/statement_table.hpp"

namespace tova::property {
namespace {

using model::Shape;
using vocab::Vocab;

// EMU per millimetre of a shape's width and height.
constexpr double kShapeExtentPerMillimetre = 35978;

// Millimetres become whole EMU: 10 gives 359780, while 0.00002 gives 0.72, truncated to 0 and
// refused.
int read_extent(StatementContext& c, int32_t& extent) {
    double millimetres;
    if (int rc = read_decimal(c, millimetres)) return rc;
    const double emu = std::trunc(millimetres * kShapeExtentPerMillimetre);
    // Written as !(emu >= 1) so that a NaN is refused too, as is anything past the int32_t range.
    if (!(emu >= 1) || emu > std::numeric_limits<int32_t>::max()) return refuse(c, kBadArgument, Msg::BadNumber);
    extent = static_cast<int32_t>(emu);
    return 0;
}

// A percentage outside 0-100 is the unset value, 100.
int read_percent(StatementContext& c, int32_t& percent) {
    // The fraction is dropped: 50.7 stores 50, while 150 or -1 store 100.
    double value;
    if (int rc = read_decimal(c, value)) return rc;
    percent = value < 0 || value > 100 ? 100 : static_cast<int32_t>(value);
    return 0;
}

template <class Field>
int read_word(StatementContext& c, Vocab vocabulary, Field& field, int32_t otherwise) {
    // Never fails: a word outside the vocabulary stores the default passed as otherwise.
    field = static_cast<Field>(vocab::lookup(vocabulary, c.value.sjis()).value_or(otherwise));
    return 0;
}

// A word of the vocabulary, or the failure given.
template <class Field>
int read_known_word(StatementContext& c, Vocab vocabulary, Field& field, int code, Msg message) {
    auto found = vocab::lookup(vocabulary, c.value.sjis());
    // The failure code is the caller's choice, kFailed for style and alignment and kBadArgument
    // for the font name.
    if (!found) return refuse(c, code, message);
    field = static_cast<Field>(*found);
    return 0;
}

int read_rotation(StatementContext& c, Shape& s) {
    // The two turns set rotation directly; each flip adds its bit to flips and sets rotation to 0,
    // so vertical then horizontal leaves both bits set; other values reach the default branch and
    // are read as a decimal.
    switch (vocab::lookup(Vocab::ShapeRotation, c.value.sjis()).value_or(0)) {
        case vocab::kRotateRight90: s.rotation = 90; return 0;
        case vocab::kRotateLeft90: s.rotation = 270; return 0;
        case vocab::kFlipVertical: s.flips |= model::kFlipVertical; s.rotation = 0; return 0;
        case vocab::kFlipHorizontal: s.flips |= model::kFlipHorizontal; s.rotation = 0; return 0;
        default: return read_decimal(c, s.rotation);
    }
}

int set_template(StatementContext& c, Shape& s) {
    switch (c.code) {
        case stmt::kShapeText: s.text = c.value.utf8(); return 0;
        case stmt::kShapeWidth: return read_extent(c, s.cx);
        case stmt::kShapeHeight: return read_extent(c, s.cy);
        case stmt::kShapeAdjustX: return read_decimal(c, s.adjust_x);
        case stmt::kShapeAdjustY: return read_decimal(c, s.adjust_y);
        case stmt::kShapeRotation: return read_rotation(c, s);
        case stmt::kShapeVersion:
            // Only the exact text "2003" changes the book; any other value is accepted and changes
            // nothing.
            if (c.value.sjis() == "2003") c.book.target_version = 11;
            return 0;
        case stmt::kShapeFontColor: return read_color(c, ColorAbsence::Refused, s.font_color);
        case stmt::kShapeFontSize: {
            auto size = font_size_of(c.value.sjis());
            if (!size) return refuse(c, kBadArgument, Msg::BadFont);
            s.font_size = *size;
            return 0;
        }
        case stmt::kShapeFontStyle: return read_known_word(c, Vocab::FontStyle, s.font_style, kFailed, Msg::BadFont);
        case stmt::kShapeFontName: return read_known_word(c, Vocab::FontName, s.font_code, kBadArgument, Msg::BadFont);
        case stmt::kShapeLineStyle: return read_word(c, Vocab::LineDash, s.line_dash, model::kNoShapeLine);
        case stmt::kShapeLineColor: return read_color(c, ColorAbsence::Refused, s.line_color);
        case stmt::kShapeLineWidth: return read_decimal(c, s.line_width);
        case stmt::kShapeTextAlign: return read_known_word(c, Vocab::Alignment, s.text_align, kFailed, Msg::BadAlign);
        case stmt::kShapeFillKind: return read_word(c, Vocab::ShapeFillKind, s.fill_kind, model::kNoShapeFill);
        case stmt::kShapeFillColor:
            // The fill kind becomes solid before the colour is read, but both are made on the
            // copy, so a refused colour leaves the kind unchanged as well.
            s.fill_kind = model::kSolidFill;
            return read_color(c, ColorAbsence::Refused, s.fill_color);
        case stmt::kShapeFillStyle: return read_integer(c, s.style_preset);
        case stmt::kShapeFillTransparent: return read_percent(c, s.transparency);
        case stmt::kShapeGradationKind: return read_word(c, Vocab::ShapeGradient, s.gradient_path, 0);
        // The first gradation colour and the solid fill colour are the same field, so the later
        // statement wins.
        case stmt::kShapeGradationColor1: return read_color(c, ColorAbsence::Refused, s.fill_color);
        case stmt::kShapeGradationColor2: return read_color(c, ColorAbsence::Refused, s.fill_color2);
        case stmt::kShapeGradationDegree: return read_decimal(c, s.gradient_angle);
        case stmt::kShapeBlur: return read_decimal(c, s.soft_edge);
        case stmt::kShapeArrowStyleStart: return read_word(c, Vocab::ArrowHead, s.head_type, model::kNoArrow);
        case stmt::kShapeArrowLengthStart: return read_word(c, Vocab::ArrowSize, s.head_length, 2);
        case stmt::kShapeArrowWidthStart: return read_word(c, Vocab::ArrowSize, s.head_width, 2);
        case stmt::kShapeArrowStyleEnd: return read_word(c, Vocab::ArrowHead, s.tail_type, model::kNoArrow);
        case stmt::kShapeArrowLengthEnd: return read_word(c, Vocab::ArrowSize, s.tail_length, 2);
        case stmt::kShapeArrowWidthEnd: return read_word(c, Vocab::ArrowSize, s.tail_width, 2);
        case stmt::kShapeFillAccent: return read_integer(c, s.accent);
        case stmt::kShapeReset: {
            bool yes = false;
            if (int rc = read_yes_no(c, yes)) return rc;
            // Yes puts every field back to its default, not only the fill or the font; no changes
            // nothing.
            if (yes) s = Shape{};
            return 0;
        }
        case stmt::kShapeEffect: return read_word(c, Vocab::ShapeEffect, s.effect, 0);
        case stmt::kShadowKind: {
            auto kind = vocab::lookup(Vocab::ShadowKind, c.value.sjis());
            // Unlike most refusals here, this one fails without quoting the statement.
            if (!kind) return fail(c.book, kBadArgument, Msg::BadAutoshapeShadow);
            s.shadow_kind = static_cast<uint8_t>(*kind);
            return 0;
        }
        case stmt::kShadowColor: return read_color(c, ColorAbsence::Refused, s.shadow_color);
        case stmt::kShadowTransparent: return read_percent(c, s.shadow_transparency);
        case stmt::kShadowBlur: return read_decimal(c, s.shadow_blur);
        case stmt::kShadowDist: return read_decimal(c, s.shadow_distance);
        case stmt::kShadowDegree: return read_integer(c, s.shadow_angle);
        case stmt::kShadowAlign: return read_known_word(c, Vocab::Alignment, s.shadow_align, kFailed, Msg::BadAlign);
        // A code routed here without a case of its own ends as an internal error.
        default: return internal_error(c.book, "apply_shape_template() code=" + std::to_string(c.code));
    }
}

}  // namespace

// The template changes only when the statement succeeds.
int apply_shape_template(StatementContext& c) {
    Shape& template_shape = work_area(c.book)->shape_template;
    Shape changed = template_shape;
    if (int rc = set_template(c, changed)) return rc;
    template_shape = std::move(changed);
    return 0;
}

}  // namespace tova::property
