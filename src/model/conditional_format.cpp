/*
 * Answers what a rule of each kind takes, how many icons a set shows, which value a one-value
 * comparison uses, and whether a rule is ready to be written. remove_rules_inside drops a sheet's
 * rules that an area fully covers, keeping the others in their order, which is their priority.
 */
#include "model/conditional_format.hpp"

#include <algorithm>

namespace tova::model {

uint16_t rule_takes(RuleKind kind) {
    switch (kind) {
        case RuleKind::Cell: return kTakesOperator | kTakesMin | kTakesMax | kTakesFormat;
        case RuleKind::Formula:
        case RuleKind::Top:
        case RuleKind::Bottom:
        case RuleKind::Contains: return kTakesMin | kTakesFormat;
        case RuleKind::DataBar: return kTakesMin | kTakesMax | kTakesColor;
        case RuleKind::ColorScale: return kTakesMin | kTakesMax | kTakesLowHighColors | kTakesColor;
        case RuleKind::IconSet: return kTakesIconStyle;
        // The average, Duplicate, Unique, Blank, NotBlank and Error kinds fall here and take only
        // a format.
        default: return kTakesFormat;
    }
}

int32_t icon_count(IconStyle style) {
    switch (style) {
        case IconStyle::Arrows4:
        case IconStyle::Rating4: return 4;
        case IconStyle::Arrows5:
        case IconStyle::Rating5:
        case IconStyle::Quarters5: return 5;
        default: return 3;
    }
}

const RuleValue* ConditionalRule::single_value() const {
    // With both values given, operators 5 and 7 use MAX and others MIN: op 5, MIN 1, MAX 9 gives
    // 9, op 2 gives 1. With only one value given, that one is returned whatever the operator.
    const bool upper = op && (*op == 5 || *op == 7);
    if (maximum && (upper || !minimum)) return &*maximum;
    return minimum ? &*minimum : nullptr;
}

// A comparison needs its operator and its values; a formula, a text to look
// for, its formula or text. TOP and BOTTOM count ten without a count, as the
// file format's own name for them says.
bool ConditionalRule::complete() const {
    switch (kind) {
        case RuleKind::Cell:
            if (!op) return false;
            // Operators 0 and 1 compare with two values, so both must be present; the others need
            // just one.
            return one_value() ? single_value() != nullptr : minimum && maximum;
        case RuleKind::Formula:
            // A MIN given as a number or text leaves a formula rule incomplete.
            return minimum && minimum->type == RuleValue::Type::Formula;
        case RuleKind::Contains:
            return minimum.has_value();
        default:
            // Every other kind counts as complete even with nothing set.
            return true;
    }
}

const ConditionalRule* first_incomplete_rule(const std::vector<ConditionalRule>& rules) {
    auto found = std::find_if(rules.begin(), rules.end(), [](const ConditionalRule& r) { return !r.complete(); });
    return found == rules.end() ? nullptr : &*found;
}

void remove_rules_inside(std::vector<ConditionalRule>& rules, int32_t sheet, const XLS_RECT& area) {
    auto inside = [&](const XLS_RECT& a) {
        return a.first_row >= area.first_row && a.last_row <= area.last_row && a.first_column >= area.first_column &&
               a.last_column <= area.last_column;
    };
    std::erase_if(rules, [&](const ConditionalRule& rule) {
        // all_of is true on an empty list, so a rule of this sheet with no areas is removed too.
        return rule.sheet == sheet && std::all_of(rule.areas.begin(), rule.areas.end(), inside);
    });
}

}  // namespace tova::model
