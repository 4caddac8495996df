/*
 * Fixed tables pair the book's numeric codes for autoshape presets, line dashes, arrow heads and
 * form control types with the tokens files use for them. Each table is handed out as a read-only
 * span over a static array. Codes are distinct within each table, but a token may stand for
 * several codes, as "rect" does for 301 to 303.
 */
#include "model/drawing_tokens.hpp"

namespace tova::model {
namespace {

// The text boxes are rectangles too: a preset read back gives the first code
// drawn with it.
constexpr CodeToken kShapePresets[] = {
    {101, "line"},
    {201, "triangle"},
    {301, "rect"},
    {302, "rect"},
    {303, "rect"},
    {401, "ellipse"},
    {501, "rightArrow"},
    {502, "leftArrow"},
    {503, "upArrow"},
    {504, "downArrow"},
    {505, "leftRightArrow"},
    {506, "upDownArrow"},
    {507, "quadArrow"},
    {508, "leftRightUpArrow"},
    {509, "bentArrow"},
    {510, "uturnArrow"},
    {511, "leftUpArrow"},
    {512, "bentUpArrow"},
    {513, "curvedRightArrow"},
    {514, "curvedLeftArrow"},
    {515, "curvedUpArrow"},
    {516, "curvedDownArrow"},
    {517, "circularArrow"},
    {521, "bracePair"},
    {522, "bracketPair"},
    {523, "leftBrace"},
    {524, "rightBrace"},
    {525, "leftBracket"},
    {526, "rightBracket"},
    {531, "wedgeRectCallout"},
    {532, "wedgeRoundRectCallout"},
    {533, "wedgeEllipseCallout"},
    {534, "cloudCallout"},
    {701, "heart"},
    {702, "cloud"},
    {703, "moon"},
    {704, "star5"},
    {705, "sun"},
    {706, "smileyFace"},
    {901, "flowChartConnector"},
    {902, "flowChartTerminator"},
    {903, "flowChartOffpageConnector"},
    {910, "flowChartProcess"},
    {911, "flowChartPredefinedProcess"},
    {912, "flowChartAlternateProcess"},
    {913, "flowChartPreparation"},
    {920, "flowChartDecision"},
    {930, "flowChartInputOutput"},
    {931, "flowChartMagneticDisk"},
    {932, "flowChartInternalStorage"},
    {933, "flowChartOnlineStorage"},
    {934, "flowChartPunchedCard"},
    {935, "flowChartPunchedTape"},
    {936, "flowChartMagneticTape"},
    {937, "flowChartMagneticDrum"},
    {941, "flowChartDocument"},
    {942, "flowChartMultidocument"},
    {951, "flowChartManualInput"},
    {952, "flowChartManualOperation"},
    {953, "flowChartDisplay"},
    {961, "flowChartSummingJunction"},
    {962, "flowChartOr"},
    {963, "flowChartCollate"},
    {964, "flowChartSort"},
    {965, "flowChartExtract"},
    {966, "flowChartMerge"},
    {967, "flowChartDelay"},
};

// Codes 0 to 7, each a distinct prstDash value; kNoShapeLine (0xFF) has no entry, so it maps to no
// token.
constexpr CodeToken kLineDashes[] = {
    {0, "solid"},
    {1, "sysDot"},
    {2, "sysDash"},
    {3, "dash"},
    {4, "dashDot"},
    {5, "lgDash"},
    {6, "lgDashDot"},
    {7, "lgDashDotDot"},
};

// Codes start at 1, and kNoArrow (0xFF) has no entry. The token "triangle" also appears among the
// shape presets, but the two tables are separate.
constexpr CodeToken kArrowHeads[] = {
    {1, "arrow"},
    {2, "triangle"},
    {3, "diamond"},
    {4, "oval"},
};

// GBox (10) is a type only files bring; statements make the others.
constexpr CodeToken kControlTypes[] = {
    {1, "CheckBox"},
    {2, "Radio"},
    {3, "Spin"},
    {4, "Scroll"},
    {5, "Drop"},
    {6, "List"},
    {10, "GBox"},
};

}  // namespace

// Each span views a static array, so it stays valid for the whole run of the program.
std::span<const CodeToken> shape_presets() { return kShapePresets; }
std::span<const CodeToken> line_dashes() { return kLineDashes; }
std::span<const CodeToken> arrow_heads() { return kArrowHeads; }
std::span<const CodeToken> control_types() { return kControlTypes; }

}  // namespace tova::model
