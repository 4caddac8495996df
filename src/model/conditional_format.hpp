// Conditional formats: rules on ranges of a sheet that change how cells look
// when their values meet a condition. A rule is started by its kind and
// completed by the statements after it; the rules of a sheet keep the order
// they were given, which is their priority.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/styles.hpp"
#include "tova_api.h"

namespace tova::model {

enum class RuleKind : uint8_t {
    Cell, Formula, Top, Bottom, AboveAverage, BelowAverage, Duplicate, Unique, Contains, Blank, NotBlank, Error,
    DataBar, ColorScale, IconSet,
};

// What a rule of each kind takes besides its kind.
enum RuleTakes : uint16_t {
    kTakesOperator = 1,      // CELL: a comparison
    kTakesMin = 2,           // the first value, formula, count, text or threshold
    kTakesMax = 4,           // the second value or threshold
    kTakesFormat = 8,        // a differential format: font, fill, border
    kTakesLowHighColors = 16,  // COLOR_SCALE: COLOR1 and COLOR2
    kTakesColor = 32,        // COLOR_SCALE's middle colour, DATABAR's bar colour
    kTakesIconStyle = 64,    // ICON_SET
};
uint16_t rule_takes(RuleKind kind);

// The differential format a rule applies: only what was given is written.
struct DifferentialFormat {
    std::optional<ColorRef> font_color;
    std::optional<uint8_t> font_style;  // model::kBold, kItalic, kUnderline bits
    UnderlineKind underline = UnderlineKind::Single;  // with kUnderline: read from a file, the statements make single
    std::optional<ColorRef> fill_color;
    std::optional<ColorRef> border_color;
    bool unheld_color = false;  // a colour of the theme was left out, which no colour of the statements stands for

    bool empty() const { return !font_color && !font_style && !fill_color && !border_color; }
    bool operator==(const DifferentialFormat&) const = default;
};

// The icon sets, in the order of their file names (see icon_set_name).
enum class IconStyle : uint8_t {
    Arrows3, Flags3, TrafficLights3, Symbols3, Arrows4, Rating4, Arrows5, Rating5, Quarters5,
};
int32_t icon_count(IconStyle style);

// A value of a rule as given: a number, a text, or a formula (a text after "=").
struct RuleValue {
    enum class Type : uint8_t { Number, Text, Formula } type = Type::Number;
    double number = 0;
    std::string text;  // UTF-8: the text, or the formula without its "="
};

struct ConditionalRule {
    RuleKind kind = RuleKind::Cell;
    int32_t sheet = 0;
    std::vector<XLS_RECT> areas;        // zero-based, first <= last; at least one
    std::optional<int32_t> op;          // CELL: the validation operators' codes, 0 between .. 7 <=
    std::optional<RuleValue> minimum;   // see rule_takes
    std::optional<RuleValue> maximum;
    bool percent = false;               // TOP/BOTTOM: the count is a percentage
    DifferentialFormat format;
    std::optional<ColorRef> low_color, middle_color, high_color;  // COLOR_SCALE; DATABAR's bar is middle_color
    IconStyle icons = IconStyle::TrafficLights3;

    // True when the rule has everything its kind needs to be written.
    bool complete() const;
    // CELL with an operator that compares with one value (equal .. <=).
    bool one_value() const { return op && *op >= 2; }
    // The value a one-value operator compares with: the one given (both: MAX for < and <=, else MIN).
    const RuleValue* single_value() const;
};

// The first rule (in the order given) that is not complete, or null.
const ConditionalRule* first_incomplete_rule(const std::vector<ConditionalRule>& rules);

// Removes the rules of `sheet` whose every area lies inside `area`.
void remove_rules_inside(std::vector<ConditionalRule>& rules, int32_t sheet, const XLS_RECT& area);

}  // namespace tova::model
