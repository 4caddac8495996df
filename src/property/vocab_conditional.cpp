// Vocabularies of conditional formats and of the cell types TYPE gives.
#include "model/conditional_format.hpp"
#include "property/vocab_themes.hpp"

namespace tova::vocab {
namespace {

using model::IconStyle;
using model::RuleKind;

// These overloads turn the model's enums into the int32 codes the tables hold, and being constexpr
// they keep the word arrays constexpr.
constexpr int32_t code(RuleKind kind) { return static_cast<int32_t>(kind); }
constexpr int32_t code(IconStyle style) { return static_cast<int32_t>(style); }

// Every kind has both an English and a Japanese spelling. "ERROR" also appears in kCellTypes, but
// lookups are made per vocabulary id, so the two never meet.
constexpr VocabWord kRuleKinds[] = {
    {code(RuleKind::Cell), "CELL", {"セルの値"}},
    {code(RuleKind::Formula), "FORMULA", {"数式"}},
    {code(RuleKind::Top), "TOP", {"上位"}},
    {code(RuleKind::Bottom), "BOTTOM", {"下位"}},
    {code(RuleKind::AboveAverage), "ABOVE_AVERAGE", {"平均より上"}},
    {code(RuleKind::BelowAverage), "BELOW_AVERAGE", {"平均より下"}},
    {code(RuleKind::Duplicate), "DUPLICATE", {"重複"}},
    {code(RuleKind::Unique), "UNIQUE", {"一意"}},
    {code(RuleKind::Contains), "CONTAINS", {"含む"}},
    {code(RuleKind::Blank), "BLANK", {"空白"}},
    {code(RuleKind::NotBlank), "NOT_BLANK", {"空白以外"}},
    {code(RuleKind::Error), "ERROR", {"エラー"}},
    {code(RuleKind::DataBar), "DATABAR", {"データバー"}},
    {code(RuleKind::ColorScale), "COLOR_SCALE", {"カラースケール"}},
    {code(RuleKind::IconSet), "ICON_SET", {"アイコンセット"}},
};

// No Japanese spellings are given, so the array stays empty and only the English names match. The
// names begin with the number of icons in the set.
constexpr VocabWord kIconStyles[] = {
    {code(IconStyle::Arrows3), "3_ARROWS"},
    {code(IconStyle::Flags3), "3_FLAGS"},
    {code(IconStyle::TrafficLights3), "3_TRAFFIC_LIGHTS"},
    {code(IconStyle::Symbols3), "3_SYMBOLS"},
    {code(IconStyle::Arrows4), "4_ARROWS"},
    {code(IconStyle::Rating4), "4_RATING"},
    {code(IconStyle::Arrows5), "5_ARROWS"},
    {code(IconStyle::Rating5), "5_RATING"},
    {code(IconStyle::Quarters5), "5_QUARTERS"},
};

// These codes are the kTypeBoolean and kTypeError constants from the header, not positions in the
// table.
constexpr VocabWord kCellTypes[] = {
    {kTypeBoolean, "BOOLEAN", {"論理値"}},
    {kTypeError, "ERROR", {"エラー"}},
};

// Every vocabulary here names a message, so an unknown value is reported rather than falling back
// to a default.
constexpr Vocabulary kConditionalVocabularies[] = {
    {Vocab::ConditionalKind, "conditional format kind", kRuleKinds, Msg::BadConditional},
    {Vocab::IconStyle, "icon set", kIconStyles, Msg::BadConditional},
    {Vocab::CellType, "cell type", kCellTypes, Msg::BadCellType},
};

}  // namespace

// Returns a span over a static constexpr array, valid for the whole program.
std::span<const Vocabulary> conditional_vocabularies() { return kConditionalVocabularies; }

}  // namespace tova::vocab
