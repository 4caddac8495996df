// The conditionalFormatting elements of a worksheet: one per rule of the
// sheet, its priority the rule's place among the sheet's rules.
#include <string>

#include "model/cell_store.hpp"
#include "writer/style_codes.hpp"
#include "writer/worksheet_part.hpp"

namespace tova::writer {
namespace {

using model::ConditionalRule;
using model::RuleKind;
using model::RuleValue;

// The file's words for the validation operators' codes, 0 between .. 7 <=.
constexpr std::string_view kOperators[] = {
    "between", "notBetween", "equal", "notEqual", "greaterThan", "lessThan", "greaterThanOrEqual", "lessThanOrEqual",
};

// Indexed by the rule's icon-set value, so its order must match that value's codes. How many icons
// a set shows comes from model::icon_count, not from this table.
constexpr std::string_view kIconSets[] = {
    "3Arrows", "3Flags", "3TrafficLights1", "3Symbols", "4Arrows", "4Rating", "5Arrows", "5Rating", "5Quarters",
};

// The defaults used when a rule gives no colour: one for data bars, and one for each end of a
// colour scale.
constexpr model::ColorRef kBarColor = model::rgb(0x63, 0x8E, 0xC6);
constexpr model::ColorRef kLowColor = model::rgb(0xF8, 0x69, 0x6B);
constexpr model::ColorRef kHighColor = model::rgb(0x63, 0xBE, 0x7B);

// Wraps text in double quotes and doubles each quote inside it, which is how formulas write a
// quote within a text literal; ab"c becomes "ab""c".
std::string string_literal(std::string_view text) {
    std::string literal = "\"";
    for (char c : text) {
        literal += c;
        if (c == '"') literal += '"';
    }
    return literal + '"';
}

// A value as a formula: a number, a text literal, or the formula itself.
std::string value_formula(const RuleValue& value) {
    // Any type other than number or text is taken as formula text and written unchanged.
    switch (value.type) {
        case RuleValue::Type::Number: return model::shortest_text(value.number);
        case RuleValue::Type::Text: return string_literal(value.text);
        default: return value.text;
    }
}

void write_formula(XmlOut& out, std::string_view formula) {
    // The formula is XML-escaped here, so callers pass it as it should read rather than already
    // escaped.
    out.raw("<formula>").escaped(formula, enc::XML_ESCAPE).raw("</formula>");
}

// The top-left cell of the rule's first rectangle, which relative references in its formulas start from.
std::string anchor(const ConditionalRule& rule) {
    // front() needs the rule to have at least one area. The one-cell rectangle yields a single
    // cell such as B2 rather than a range.
    const XLS_RECT& a = rule.areas.front();
    return area_reference({a.first_row, a.first_column, a.first_row, a.first_column}, false);
}

// Each area becomes one reference, separated by single spaces, such as A1:B3 D5. Only the text is
// written; the caller supplies the attribute's quotes.
void write_sqref(XmlOut& out, const ConditionalRule& rule) {
    std::string sqref;
    for (const XLS_RECT& area : rule.areas) {
        if (!sqref.empty()) sqref += ' ';
        sqref += area_reference(area, false);
    }
    out.raw(sqref);
}

// Without a value, the threshold is the given type alone. With one, it becomes a numeric threshold
// taken from the value's number, whatever the value's type.
void write_cfvo(XmlOut& out, std::string_view type, const std::optional<RuleValue>& value) {
    if (!value) {
        out.raw("<cfvo type=\"").raw(type).raw("\"/>");
        return;
    }
    out.raw("<cfvo type=\"num\" val=\"").raw(model::shortest_text(value->number)).raw("\"/>");
}

void write_color(XmlOut& out, const model::ColorRef& color) { out.raw("<color rgb=\"FF").raw(color_hex(color)).raw("\"/>"); }

void write_data_bar(XmlOut& out, const ConditionalRule& rule) {
    out.raw("<dataBar>");
    write_cfvo(out, "min", rule.minimum);
    write_cfvo(out, "max", rule.maximum);
    // The data bar uses the middle colour field as its bar colour.
    write_color(out, rule.middle_color.value_or(kBarColor));
    out.raw("</dataBar>");
}

// A middle colour makes a three-colour scale, its threshold the 50th percentile.
void write_color_scale(XmlOut& out, const ConditionalRule& rule) {
    out.raw("<colorScale>");
    write_cfvo(out, "min", rule.minimum);
    if (rule.middle_color) out.raw("<cfvo type=\"percentile\" val=\"50\"/>");
    write_cfvo(out, "max", rule.maximum);
    // Colours follow the order of the thresholds: low, then middle when present, then high.
    write_color(out, rule.low_color.value_or(kLowColor));
    if (rule.middle_color) write_color(out, *rule.middle_color);
    write_color(out, rule.high_color.value_or(kHighColor));
    out.raw("</colorScale>");
}

// The icons split the values into equal percentages.
void write_icon_set(XmlOut& out, const ConditionalRule& rule) {
    // Each threshold is i/icons of 100, rounded to the nearest whole percent. Three icons give
    // (0+1)/3=0, (100+1)/3=33 and (200+1)/3=67; five give 0, 20, 40, 60 and 80.
    const int32_t icons = model::icon_count(rule.icons);
    out.raw("<iconSet iconSet=\"").raw(kIconSets[static_cast<size_t>(rule.icons)]).raw("\">");
    for (int32_t i = 0; i < icons; ++i)
        out.raw("<cfvo type=\"percent\" val=\"").number((i * 100 + icons / 2) / icons).raw("\"/>");
    out.raw("</iconSet>");
}

// Writes only the type attribute's value and its closing quote, since write_rule has already
// written the opening. Top and bottom rules share one type, as do above- and below-average ones;
// write_kind_attributes tells them apart.
void write_rule_attributes(XmlOut& out, const ConditionalRule& rule) {
    switch (rule.kind) {
        case RuleKind::Cell: out.raw("cellIs"); break;
        case RuleKind::Formula: out.raw("expression"); break;
        case RuleKind::Top:
        case RuleKind::Bottom: out.raw("top10"); break;
        case RuleKind::AboveAverage:
        case RuleKind::BelowAverage: out.raw("aboveAverage"); break;
        case RuleKind::Duplicate: out.raw("duplicateValues"); break;
        case RuleKind::Unique: out.raw("uniqueValues"); break;
        case RuleKind::Contains: out.raw("containsText"); break;
        case RuleKind::Blank: out.raw("containsBlanks"); break;
        case RuleKind::NotBlank: out.raw("notContainsBlanks"); break;
        case RuleKind::Error: out.raw("containsErrors"); break;
        case RuleKind::DataBar: out.raw("dataBar"); break;
        case RuleKind::ColorScale: out.raw("colorScale"); break;
        case RuleKind::IconSet: out.raw("iconSet"); break;
    }
    out.raw('"');
}

void write_kind_attributes(XmlOut& out, const ConditionalRule& rule) {
    // A cell rule expects op to hold a value, whose code indexes kOperators.
    if (rule.kind == RuleKind::Cell) out.raw(" operator=\"").raw(kOperators[*rule.op]).raw('"');
    if (rule.kind == RuleKind::Top || rule.kind == RuleKind::Bottom) {
        if (rule.percent) out.raw(" percent=\"1\"");
        if (rule.kind == RuleKind::Bottom) out.raw(" bottom=\"1\"");
        // The rank is the minimum's number truncated toward zero, or 10 when no minimum is given;
        // a minimum of 5.9 gives rank 5.
        out.raw(" rank=\"").number(rule.minimum ? static_cast<int64_t>(rule.minimum->number) : 10).raw('"');
    }
    if (rule.kind == RuleKind::BelowAverage) out.raw(" aboveAverage=\"0\"");
    // A contains rule keeps the searched text in the minimum's text. It is written here and again
    // as a literal in the rule's formula.
    if (rule.kind == RuleKind::Contains)
        out.raw(" operator=\"containsText\" text=\"").escaped(rule.minimum->text, enc::XML_ESCAPE).raw('"');
}

void write_rule_children(XmlOut& out, const ConditionalRule& rule) {
    // Computed once for the cases that build a formula; the other kinds ignore it.
    const std::string cell = anchor(rule);
    switch (rule.kind) {
        case RuleKind::Cell:
            // One value gives one formula. Otherwise the minimum and the maximum give the
            // operator's two bounds, in that order.
            if (rule.one_value()) {
                write_formula(out, value_formula(*rule.single_value()));
            } else {
                write_formula(out, value_formula(*rule.minimum));
                write_formula(out, value_formula(*rule.maximum));
            }
            break;
        case RuleKind::Formula: write_formula(out, rule.minimum->text); break;
        case RuleKind::Contains:
            // SEARCH fails when the text is absent, so the formula is true where the text occurs,
            // ignoring case. Text ab at anchor B2 gives NOT(ISERROR(SEARCH("ab",B2))).
            write_formula(out, "NOT(ISERROR(SEARCH(" + string_literal(rule.minimum->text) + "," + cell + ")))");
            break;
        // TRIM makes a cell holding only spaces count as blank.
        case RuleKind::Blank: write_formula(out, "LEN(TRIM(" + cell + "))=0"); break;
        case RuleKind::NotBlank: write_formula(out, "LEN(TRIM(" + cell + "))>0"); break;
        case RuleKind::Error: write_formula(out, "ISERROR(" + cell + ")"); break;
        case RuleKind::DataBar: write_data_bar(out, rule); break;
        case RuleKind::ColorScale: write_color_scale(out, rule); break;
        case RuleKind::IconSet: write_icon_set(out, rule); break;
        // Top, bottom, average, duplicate and unique rules carry everything in attributes and have
        // no child element.
        default: break;
    }
}

// Each rule gets its own conditionalFormatting element holding one cfRule. A negative dxf_id means
// the rule has no differential format, so the attribute is left out.
void write_rule(XmlOut& out, const ConditionalRule& rule, int32_t dxf_id, int64_t priority) {
    out.raw("<conditionalFormatting sqref=\"");
    write_sqref(out, rule);
    out.raw("\"><cfRule type=\"");
    write_rule_attributes(out, rule);
    if (dxf_id >= 0) out.raw(" dxfId=\"").number(dxf_id).raw('"');
    out.raw(" priority=\"").number(priority).raw('"');
    // The kind-specific attributes follow priority inside the same start tag.
    write_kind_attributes(out, rule);
    out.raw('>');
    write_rule_children(out, rule);
    out.raw("</cfRule></conditionalFormatting>");
}

}  // namespace

void write_conditional_formatting(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t sheet_index) {
    // Priority counts only the rules written for this sheet, starting at 1. A rule's dxf id is
    // looked up by its index among all the workbook's rules, not by its place on the sheet.
    int64_t priority = 0;
    for (size_t i = 0; i < book.conditional_formats.size(); ++i) {
        const ConditionalRule& rule = book.conditional_formats[i];
        // Rules for sheet 0 at workbook indexes 1 and 2 get priorities 1 and 2, even when index 0
        // belongs to another sheet. Incomplete rules are skipped and use up no priority.
        if (rule.sheet == sheet_index && rule.complete()) write_rule(out, rule, plan.dxfs.rule_ids[i], ++priority);
    }
}

}  // namespace tova::writer
