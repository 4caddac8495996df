// Slot setters: one changed part of a cell's format, interned.
#include <utility>

#include "model/styles.hpp"

namespace tova::model {
namespace {

// Drops the fonts, fills and borders one change appended unless the change
// ends with a cell pointing at them, so a failure leaves the tables as they were.
class AppendRollback {
public:
    explicit AppendRollback(StyleRegistry& styles)
        : styles_(styles), fonts_(styles.fonts.size()), fills_(styles.fills.size()), borders_(styles.borders.size()) {}
    AppendRollback(const AppendRollback&) = delete;
    AppendRollback& operator=(const AppendRollback&) = delete;
    ~AppendRollback() {
        if (committed_) return;
        styles_.fonts.truncate(fonts_);
        styles_.fills.truncate(fills_);
        styles_.borders.truncate(borders_);
    }
    void commit() { committed_ = true; }

private:
    StyleRegistry& styles_;
    int32_t fonts_, fills_, borders_;
    bool committed_ = false;
};

// The record a format refers to, or a fresh one when the index names none.
template <class Record>
Record referred(const InternTable<Record>& table, int32_t index) {
    return table.contains(index) ? table[index] : Record{};
}

// The index of the first equal record, else of the record appended by `append` (or its failure).
template <class Record, class Append>
int32_t intern(const StyleRegistry& styles, const Record& record, int32_t (*find)(const StyleRegistry&, const Record&),
               Append&& append) {
    int32_t index = find(styles, record);
    return index >= 0 ? index : append(record);
}

// Builds the cell's new format with `change` (which may intern the records it
// refers to and answers 0 or a failure), interns it and points the cell at it.
template <class Change>
int change_format(StyleRegistry& styles, Cell& cell, XLS_LOG& log, Change&& change) {
    AppendRollback rollback(styles);
    XLS_XF xf = cell_format(styles, cell);
    if (int rc = change(xf); rc < 0) return rc;
    int32_t index = intern(styles, xf, find_xf, [&](const XLS_XF& record) { return tob_set_xf(styles, record, log); });
    if (index < 0) return index;
    rollback.commit();
    cell.style = index + 1;
    return 0;
}

XLS_FONT masked_font(XLS_FONT font, const XLS_FONT& value, uint32_t mask) {
    if (mask & kFontName) {
        font.code = value.code;
        font.name = value.name;
    }
    if (mask & kFontSize) font.size = value.size;
    if (mask & kFontStyle) font.style = value.style;
    if (mask & kFontColor) {
        font.color = value.color;
        font.unheld_color = false;
    }
    return font;
}

constexpr uint32_t kGradientParts = kFillGradientColor1 | kFillGradientColor2 | kFillGradientKind | kFillGradientVariation;

XLS_FILL masked_fill(XLS_FILL fill, const XLS_FILL& value, uint32_t mask) {
    // A gradient read from a file that the statements cannot make (its look
    // held only as a kept gradient, if at all) is no fill they change in
    // part: whatever they give replaces it, as on a cell without a fill.
    if (mask != 0 && fill.pattern == kPatternGradient && fill.unheld_color) fill = XLS_FILL{};
    if (mask & kFillPattern) fill.pattern = value.pattern;
    if (mask & (kFillColor | kFillGradientColor1)) fill.color = value.color;
    if (mask & kFillColor) {
        // Without its colour a solid fill or a gradient is no fill; a pattern stays, uncoloured.
        const bool removed = value.color.code == 0;
        if (removed && (fill.pattern == kPatternSolid || fill.pattern == kPatternGradient)) fill = XLS_FILL{};
        if (!removed && fill.pattern == kPatternNone) fill.pattern = kPatternSolid;
    }
    if (mask & kFillPatternColor) fill.pattern_color = value.pattern_color;
    if (mask & kFillGradientColor2) fill.second_color = value.second_color;
    if (mask & kFillGradientKind) fill.gradient_kind = value.gradient_kind;
    if (mask & kFillGradientVariation) fill.gradient_variation = value.gradient_variation;
    if (mask & kGradientParts) fill.pattern = kPatternGradient;
    // A colour given in place of the theme's the file had is the fill's own.
    if (mask & (kFillColor | kFillPatternColor | kGradientParts)) fill.unheld_color = false;
    return fill;
}

constexpr std::pair<uint32_t, uint8_t XLS_BORDER::*> kBorderLines[] = {
    {kBorderLeft, &XLS_BORDER::left},
    {kBorderRight, &XLS_BORDER::right},
    {kBorderTop, &XLS_BORDER::top},
    {kBorderBottom, &XLS_BORDER::bottom},
    {kBorderDiagonalUp, &XLS_BORDER::diagonal_up},
    {kBorderDiagonalDown, &XLS_BORDER::diagonal_down},
};

XLS_BORDER merged_border(const StyleRegistry& styles, const XLS_XF& xf, const XLS_BORDER& value, uint32_t mask) {
    if (xf.border <= 0 || !styles.borders.contains(xf.border - 1)) return value;
    XLS_BORDER border = styles.borders[xf.border - 1];
    for (const auto& [bit, line] : kBorderLines)
        if (mask & bit) border.*line = value.*line;
    if (mask & kBorderColor) {
        border.color = value.color;
        border.unheld_color = false;
    }
    return border;
}

}  // namespace

int set_xf_alignment(StyleRegistry& styles, Cell& cell, uint8_t alignment, XLS_LOG& log) {
    return change_format(styles, cell, log, [&](XLS_XF& xf) { xf.alignment = alignment; return 0; });
}

int set_xf_text_control(StyleRegistry& styles, Cell& cell, uint8_t bits, XLS_LOG& log) {
    return change_format(styles, cell, log, [&](XLS_XF& xf) { xf.text_control = bits; return 0; });
}

int set_xf_unlocked(StyleRegistry& styles, Cell& cell, uint8_t unlocked, XLS_LOG& log) {
    return change_format(styles, cell, log, [&](XLS_XF& xf) { xf.unlocked = unlocked; return 0; });
}

int set_xf_rotation(StyleRegistry& styles, Cell& cell, int32_t rotation, XLS_LOG& log) {
    return change_format(styles, cell, log, [&](XLS_XF& xf) { xf.rotation = rotation; return 0; });
}

int set_xf_indent(StyleRegistry& styles, Cell& cell, int32_t indent, XLS_LOG& log) {
    return change_format(styles, cell, log, [&](XLS_XF& xf) { xf.indent = indent; return 0; });
}

int set_xf_numfmt(StyleRegistry& styles, Cell& cell, int32_t numfmt_index, XLS_LOG& log) {
    return change_format(styles, cell, log, [&](XLS_XF& xf) {
        xf.numfmt = numfmt_index;
        xf.numfmt_kind = kNumFmtTableIndex;
        return 0;
    });
}

int set_xf_builtin_numfmt(StyleRegistry& styles, Cell& cell, int32_t id, XLS_LOG& log) {
    return change_format(styles, cell, log, [&](XLS_XF& xf) {
        xf.numfmt = id;
        xf.numfmt_kind = kNumFmtBuiltinId;
        return 0;
    });
}

int set_xf_font(StyleRegistry& styles, Cell& cell, const XLS_FONT& font, uint32_t mask, XLS_LOG& log) {
    return change_format(styles, cell, log, [&](XLS_XF& xf) {
        int32_t index = intern(styles, masked_font(referred(styles.fonts, xf.font), font, mask), find_font,
                               [&](const XLS_FONT& record) { return tob_set_font(styles, record, log); });
        if (index < 0) return index;
        xf.font = index;
        return 0;
    });
}

int set_xf_fill(StyleRegistry& styles, Cell& cell, const XLS_FILL& fill, uint32_t mask, XLS_LOG& log) {
    return change_format(styles, cell, log, [&](XLS_XF& xf) {
        xf.fill = intern(styles, masked_fill(referred(styles.fills, xf.fill), fill, mask), find_fill,
                         [&](const XLS_FILL& record) { return add_fill(styles, record); });
        return 0;
    });
}

int set_xf_border(StyleRegistry& styles, Cell& cell, const XLS_BORDER& border, uint32_t mask, XLS_LOG& log) {
    return change_format(styles, cell, log, [&](XLS_XF& xf) {
        xf.border = intern(styles, merged_border(styles, xf, border, mask), find_border,
                           [&](const XLS_BORDER& record) { return add_border(styles, record); });
        return 0;
    });
}

}  // namespace tova::model
