/*
 * Parses a statement's value into one field of a ChartLook, for both the chart default statements
 * and the options of CHART. set_look switches on the LookField and hands the value to a small
 * reader: read_whole for integers with a scale and an acceptance test, read_bound for real bounds,
 * read_chart_word for vocabulary words, and read_background and read_major_unit for their special
 * forms. Text that is not a number or a known word is refused, but a well-formed value outside an
 * accepted range, or a title that is too long, is ignored and leaves the field as it was. Reset
 * replaces the whole look with a default-constructed one.
 */
#include "property/chart_look.hpp"

#include <cstdint>

#include "kernel/arglist.hpp"
#include "model/cell_ref.hpp"
#include "property/applier_support.hpp"

namespace tova::property {
namespace {

using model::ChartLook;

// Two bytes are the least that can hold one digit and "%"; longer text ending in "%" is left to
// read_whole.
constexpr size_t kPercentMin = 2, kPercentMax = 10;  // bytes of a major unit written "n%"

// Refuses with BadGraph and no word named, unlike the refuse_graph in chart_appliers.cpp.
int refuse_graph(StatementContext& c) { return refuse(c, kBadArgument, Msg::BadGraph); }

// An integer; `accept` says which values are taken, the others are ignored.
template <class Accept>
int read_whole(StatementContext& c, int32_t& field, int32_t scale, Accept accept) {
    auto number = integer_of(c.value.sjis());
    if (!number) return refuse_graph(c);
    // The test runs on the written value and the scale is applied afterwards; for example a font
    // size of 12 is accepted and stored as 1200.
    if (accept(*number)) field = *number * scale;
    return 0;
}

int read_font_size(StatementContext& c, int32_t& hundredths) {
    // Points from 1 to 100 are taken; 0 or 101 leaves the size unchanged.
    return read_whole(c, hundredths, 100, [](int32_t points) { return points >= 1 && points <= 100; });
}

int read_any_integer(StatementContext& c, int32_t& field) {
    return read_whole(c, field, 1, [](int32_t) { return true; });
}

int read_bound(StatementContext& c, std::optional<double>& bound) {
    // Any real number is taken with no range check; once set, the bound stays present.
    auto number = number_of(c.value.sjis());
    if (!number) return refuse_graph(c);
    bound = *number;
    return 0;
}

// Only these words turn the legend off; any other value leaves it as it was, and nothing here
// turns it back on.
bool hides(const StatementContext& c) { return args::is_word(c.value.sjis(), "FALSE", "なし"); }

int read_background(StatementContext& c, ChartLook& look) {
    // GRADATION sets fixed start and end colours in the same fields that GRADATIONCOLOR1 and
    // GRADATIONCOLOR2 write, so a later statement can replace either colour.
    if (args::is_word(c.value.sjis(), "GRADATION", "グラデーション")) {
        look.background_mode = model::kBackgroundGradient;
        look.background = model::rgb(0xE6, 0xE6, 0xE6);
        look.second_color = model::rgb(0x7D, 0x84, 0x96);
        return 0;
    }
    // Any other value must be a colour; the mode becomes solid only once the colour has been read.
    if (int rc = read_color(c, ColorAbsence::Refused, look.background)) return rc;
    look.background_mode = model::kBackgroundSolid;
    return 0;
}

// "n%" is n hundredths; any other number is whole units.
int read_major_unit(StatementContext& c, int32_t& hundredths) {
    std::string_view text = c.value.sjis();
    // An empty value is accepted and changes nothing.
    if (text.empty()) return 0;
    // For example "25%" is three bytes long and gives 25 hundredths; the number before "%" is not
    // range-checked.
    if (text.back() == '%' && text.size() >= kPercentMin && text.size() <= kPercentMax) {
        auto number = integer_of(text.substr(0, text.size() - 1));
        if (!number) return refuse_graph(c);
        hundredths = *number;
        return 0;
    }
    // Whole units are scaled by 100, and the upper limit of INT32_MAX / 100 keeps the product
    // within int32_t; for example 3 becomes 300, while a negative value is ignored.
    return read_whole(c, hundredths, 100, [](int32_t units) { return units >= 0 && units <= INT32_MAX / 100; });
}

template <class Field>
int read_chart_word(StatementContext& c, vocab::Vocab vocabulary, Field& field) {
    // An unknown word is refused; a known one stores its vocabulary code in the field, whatever
    // the field's type.
    auto code = vocab::lookup(vocabulary, c.value.sjis());
    if (!code) return refuse_graph(c);
    field = *code;
    return 0;
}

}  // namespace

int set_look(StatementContext& c, LookField field, ChartLook& look) {
    switch (field) {
        case LookField::Title: {
            std::string title = c.value.utf8();
            // The title's length is measured in UTF-8 bytes; one longer than kChartTitleMax is
            // ignored without a refusal.
            if (title.size() <= static_cast<size_t>(model::kChartTitleMax)) look.title = std::move(title);
            return 0;
        }
        case LookField::TitleSize: return read_font_size(c, look.title_size);
        case LookField::CategoryAxisSize: return read_font_size(c, look.category_axis_size);
        case LookField::ValueAxisSize: return read_font_size(c, look.value_axis_size);
        case LookField::LegendSize: return read_font_size(c, look.legend_size);
        case LookField::Legend:
            if (hides(c)) look.legend = false;
            return 0;
        case LookField::LegendPosition: return read_chart_word(c, vocab::Vocab::LegendPosition, look.legend_position);
        case LookField::RotationX: return read_any_integer(c, look.rotation_x);
        case LookField::RotationY: return read_any_integer(c, look.rotation_y);
        case LookField::Depth: return read_any_integer(c, look.depth_percent);
        case LookField::Perspective: return read_any_integer(c, look.perspective);
        case LookField::Grouping: return read_any_integer(c, look.grouping);
        case LookField::Style:
            return read_whole(c, look.style, 1, [](int32_t style) { return style >= 1 && style <= 48; });
        case LookField::Location:
            // A location that does not parse is refused with BadRange rather than BadGraph.
            if (model::parse_range_simple(c.value.sjis(), look.location) != 0) return refuse(c, kBadArgument, Msg::BadRange);
            model::order_corners(look.location);
            return 0;
        case LookField::Maximum: return read_bound(c, look.maximum);
        case LookField::Minimum: return read_bound(c, look.minimum);
        case LookField::BackColor: return read_background(c, look);
        // Writes the background colour itself without changing the background mode.
        case LookField::GradationColor1: return read_color(c, ColorAbsence::Refused, look.background);
        case LookField::GradationColor2: return read_color(c, ColorAbsence::Refused, look.second_color);
        case LookField::SeriesLine:
            // Only a yes turns series lines on; any other value leaves the setting as it was.
            if (vocab::yes_no(c.value.sjis()).value_or(false)) look.series_lines = true;
            return 0;
        case LookField::MajorUnit: return read_major_unit(c, look.major_unit);
        case LookField::DataLabel: return read_chart_word(c, vocab::Vocab::DataLabel, look.data_label);
        case LookField::GapWidth:
            return read_whole(c, look.gap_width, 1, [](int32_t width) { return width >= 0 && width <= 999; });
        case LookField::Reset: {
            bool yes = false;
            if (int rc = read_yes_no(c, yes)) return rc;
            // A yes discards every field set so far; for the default statements this resets the
            // book's chart defaults.
            if (yes) look = ChartLook{};
            return 0;
        }
    }
    // Reached only by a value outside the enumerators listed above.
    return 0;
}

}  // namespace tova::property
