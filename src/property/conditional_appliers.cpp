// Conditional formats: CONDITIONAL.KIND starts a rule on the target; the
// other statements complete the rule started last, whatever their own target,
// as the validation statements do. A statement that does not belong to that
// rule's kind, or a value it cannot take, is refused naming the statement and
// leaves the rule as it was.
#include <string>

#include "book/work_area.hpp"
#include "model/formula_check.hpp"
#include "property/report_appliers.hpp"

namespace tova::property {
namespace {

using model::ConditionalRule;
using model::RuleKind;
using model::RuleValue;

constexpr int32_t kMaxRank = 1000;  // the most cells a TOP or BOTTOM rule counts
// The highest percentage a TOP or BOTTOM rule written with "%" may take.
constexpr int32_t kMaxPercent = 100;

// The rule last in this list is the one that completing statements change.
std::vector<ConditionalRule>& rules(StatementContext& ctx) { return work_area(ctx.book)->book.conditional_formats; }

int start_rule(StatementContext& ctx) {
    auto kind = vocab::lookup(vocab::Vocab::ConditionalKind, ctx.value.sjis());
    if (!kind) return refuse_statement(ctx, Msg::BadConditional);
    ConditionalRule rule;
    rule.kind = static_cast<RuleKind>(*kind);
    rule.sheet = ctx.sheet;
    // The rule covers the statement's target areas; the later completing statements do not change
    // them.
    rule.areas = target_areas(ctx);
    rules(ctx).push_back(std::move(rule));
    return 0;
}

// What each completing statement needs the rule to take.
uint16_t needs(int32_t code) {
    switch (code) {
        case stmt::kConditionalOperator: return model::kTakesOperator;
        case stmt::kConditionalMin: return model::kTakesMin;
        case stmt::kConditionalMax: return model::kTakesMax;
        case stmt::kConditionalColor1:
        case stmt::kConditionalColor2: return model::kTakesLowHighColors;
        case stmt::kConditionalColor: return model::kTakesColor;
        case stmt::kConditionalStyle: return model::kTakesIconStyle;
        default: return model::kTakesFormat;
    }
}

// A formula as the file holds it: without its "=", in the file format's grammar.
int read_formula(StatementContext& ctx, std::string text, RuleValue& value) {
    if (text.starts_with('=')) text.erase(0, 1);
    if (text.empty()) return refuse_statement(ctx, Msg::BadConditional);
    // A formula rejected by check_formula returns that check's own failure instead of
    // BadConditional.
    if (int rc = model::check_formula(text, ctx.book.log)) return rc;
    value = {RuleValue::Type::Formula, 0, std::move(text)};
    return 0;
}

// A CELL rule's value: a number, a formula after "=", or else a text.
int read_cell_value(StatementContext& ctx, RuleValue& value) {
    std::string text = ctx.value.utf8();
    // A leading "=" is tested first, then a number, then any other text: "=A1>0" becomes the
    // formula "A1>0", "12" the number 12, and "abc" the text "abc".
    if (text.starts_with('=')) return read_formula(ctx, std::move(text), value);
    if (auto number = number_of(ctx.value.sjis())) {
        value = {RuleValue::Type::Number, *number, {}};
        return 0;
    }
    if (text.empty()) return refuse_statement(ctx, Msg::BadConditional);
    value = {RuleValue::Type::Text, 0, std::move(text)};
    return 0;
}

// TOP and BOTTOM: a count of cells, or with a trailing "%" a percentage of them.
int read_rank(StatementContext& ctx, ConditionalRule& rule) {
    std::string_view text = ctx.value.sjis();
    const bool percent = text.ends_with('%');
    if (percent) text.remove_suffix(1);
    auto count = number_of(text);
    // The count must be a whole number from 1 up to the limit for its form: "10%" gives 10 percent
    // and "1000" gives 1000 cells, but "2.5" and "1001" are refused.
    if (!count || *count != static_cast<int32_t>(*count) || *count < 1 || *count > (percent ? kMaxPercent : kMaxRank))
        return refuse_statement(ctx, Msg::BadConditional);
    // The rank is always stored as the minimum and also sets percent, whether it was written with
    // MIN or MAX.
    rule.minimum = RuleValue{RuleValue::Type::Number, *count, {}};
    rule.percent = percent;
    return 0;
}

int set_value(StatementContext& ctx, ConditionalRule& rule) {
    const bool minimum = ctx.code == stmt::kConditionalMin;
    // Every code except MIN writes the maximum.
    std::optional<RuleValue>& slot = minimum ? rule.minimum : rule.maximum;
    RuleValue value;
    switch (rule.kind) {
        case RuleKind::Top:
        case RuleKind::Bottom: return read_rank(ctx, rule);
        case RuleKind::Formula:
            if (int rc = read_formula(ctx, ctx.value.utf8(), value)) return rc;
            break;
        case RuleKind::Contains:
            value = {RuleValue::Type::Text, 0, ctx.value.utf8()};
            if (value.text.empty()) return refuse_statement(ctx, Msg::BadConditional);
            break;
        case RuleKind::DataBar:
        case RuleKind::ColorScale: {
            auto number = number_of(ctx.value.sjis());
            if (!number) return refuse_statement(ctx, Msg::BadConditional);
            value = {RuleValue::Type::Number, *number, {}};
            break;
        }
        default:
            if (int rc = read_cell_value(ctx, value)) return rc;
    }
    // The slot is written only after the value has been read successfully.
    slot = std::move(value);
    return 0;
}

// Accepts only a real colour, and refuses anything else with BadConditional.
int read_color(StatementContext& ctx, model::ColorRef& color) {
    vocab::ColorValue value = vocab::color(ctx.value.sjis());
    if (!value.is_color()) return refuse_statement(ctx, Msg::BadConditional);
    color = value.ref();
    return 0;
}

int set_color(StatementContext& ctx, std::optional<model::ColorRef>& slot) {
    model::ColorRef color;
    if (int rc = read_color(ctx, color)) return rc;
    slot = color;
    return 0;
}

int set_font_style(StatementContext& ctx, ConditionalRule& rule) {
    auto style = vocab::lookup(vocab::Vocab::FontStyle, ctx.value.sjis());
    if (!style) return refuse_statement(ctx, Msg::BadConditional);
    rule.format.font_style = static_cast<uint8_t>(*style);
    return 0;
}

int set_icons(StatementContext& ctx, ConditionalRule& rule) {
    auto style = vocab::lookup(vocab::Vocab::IconStyle, ctx.value.sjis());
    if (!style) return refuse_statement(ctx, Msg::BadConditional);
    rule.icons = static_cast<model::IconStyle>(*style);
    return 0;
}

int set_operator(StatementContext& ctx, ConditionalRule& rule) {
    auto op = vocab::lookup(vocab::Vocab::ValidationOperator, ctx.value.sjis());
    if (!op) return refuse_statement(ctx, Msg::BadConditional);
    rule.op = *op;
    return 0;
}

// Runs after needs has matched the rule's kind; any code not listed reaches set_icons.
int complete_rule(StatementContext& ctx, ConditionalRule& rule) {
    switch (ctx.code) {
        case stmt::kConditionalOperator: return set_operator(ctx, rule);
        case stmt::kConditionalMin:
        case stmt::kConditionalMax: return set_value(ctx, rule);
        case stmt::kConditionalFontColor: return set_color(ctx, rule.format.font_color);
        case stmt::kConditionalFontStyle: return set_font_style(ctx, rule);
        case stmt::kConditionalFillColor: return set_color(ctx, rule.format.fill_color);
        case stmt::kConditionalBorderColor: return set_color(ctx, rule.format.border_color);
        case stmt::kConditionalColor1: return set_color(ctx, rule.low_color);
        case stmt::kConditionalColor2: return set_color(ctx, rule.high_color);
        case stmt::kConditionalColor: return set_color(ctx, rule.middle_color);
        default: return set_icons(ctx, rule);
    }
}

int reset_rules(StatementContext& ctx) {
    auto yes = vocab::yes_no(ctx.value.sjis());
    // A value that is neither yes nor no is refused; no is accepted and removes nothing.
    if (!yes) return refuse_statement(ctx, Msg::BadConditional);
    if (!*yes) return 0;
    // Removes the sheet's rules that lie inside each target area, and works even before any rule
    // has been started.
    for (const XLS_RECT& area : target_areas(ctx)) model::remove_rules_inside(rules(ctx), ctx.sheet, area);
    return 0;
}

}  // namespace

int apply_conditional(StatementContext& ctx) {
    // Starting and resetting are handled before the check below, so they work when no rule exists.
    if (ctx.code == stmt::kConditionalKind) return start_rule(ctx);
    if (ctx.code == stmt::kConditionalReset) return reset_rules(ctx);
    if (rules(ctx).empty()) return refuse_statement(ctx, Msg::BadConditional);
    ConditionalRule& last = rules(ctx).back();
    // A statement that the last rule's kind does not take is refused and leaves the rule as it
    // was.
    if ((model::rule_takes(last.kind) & needs(ctx.code)) == 0) return refuse_statement(ctx, Msg::BadConditional);
    // A refused value leaves the rule as it was: the statements change a copy.
    ConditionalRule changed = last;
    if (int rc = complete_rule(ctx, changed)) return rc;
    last = std::move(changed);
    return 0;
}

}  // namespace tova::property
