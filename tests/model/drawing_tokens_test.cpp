/*
 * Checks the code tables for drawing tokens. token_of maps a shape preset, line dash, arrow head
 * or control type code to the name used in files, and code_of maps a name back to a code, giving
 * nullopt for an unknown name.
 */
#include "model/drawing_tokens.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tova::model {
namespace {

struct Case {
    // Each table is a function returning a span, so each case can name a different table.
    std::function<std::span<const CodeToken>()> table;
    int32_t code;
    const char* token;
};

TEST(DrawingTokens, CodesAndWhatFilesCallThem) {
    // Code 303 writes "rect", though "rect" reads back as 301, so several codes share one token.
    const Case cases[] = {
        {shape_presets, 704, "star5"},          {shape_presets, 930, "flowChartInputOutput"},
        {shape_presets, 962, "flowChartOr"},    {shape_presets, 303, "rect"},
        {line_dashes, 7, "lgDashDotDot"},       {line_dashes, 0, "solid"},
        {arrow_heads, 3, "diamond"},            {control_types, 2, "Radio"},
        {control_types, 10, "GBox"},
    };
    for (const Case& c : cases) EXPECT_EQ(token_of(c.table(), c.code), c.token) << c.code;
}

// Presets read back from a file give the first shape drawn with them.
TEST(DrawingTokens, PresetsReadBack) {
    EXPECT_EQ(code_of(shape_presets(), "rect"), 301);
    EXPECT_EQ(code_of(shape_presets(), "smileyFace"), 706);
    EXPECT_EQ(code_of(shape_presets(), "flowChartMagneticDrum"), 937);
    // "pentagon" is not in the preset table, so no code comes back.
    EXPECT_EQ(code_of(shape_presets(), "pentagon"), std::nullopt);
    EXPECT_EQ(code_of(control_types(), "GBox"), 10);
}

}  // namespace
}  // namespace tova::model
