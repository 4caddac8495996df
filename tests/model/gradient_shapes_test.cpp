/*
 * Tests the mapping between gradient codes and GradientShape values in both directions. Every kind
 * from 0 to 5 combined with every variation from 0 to 6 must give a shape whose codes map back to
 * an equal shape. Shapes that no code pair produces must yield no codes.
 */
#include "model/gradient_shapes.hpp"

#include <gtest/gtest.h>

namespace tova::model {
namespace {

// Every kind and variation gives a shape that names a kind and variation of the same shape.
TEST(GradientShapes, EveryShapeOfTheStatementsIsFoundAgain) {
    for (int32_t kind = 0; kind <= 5; ++kind)
        for (int32_t variation = 0; variation <= 6; ++variation) {
            const GradientShape shape = gradient_shape(kind, variation);
            const auto codes = gradient_codes(shape);
            ASSERT_TRUE(codes.has_value()) << kind << " " << variation;
            // Only the shapes are compared, not the codes, so two code pairs that give one shape
            // still pass.
            EXPECT_EQ(gradient_shape(codes->kind, codes->variation), shape) << kind << " " << variation;
        }
}

TEST(GradientShapes, DirectionsOfNoStatementAreNone) {
    const GradientShape none[] = {
        {.degree = 30},
        {.degree = 180, .three_stops = true},
        {.path = true, .left = 0.3, .right = 0.3, .top = 0.3, .bottom = 0.3},
        {.path = true, .left = 1},
    };
    for (const GradientShape& shape : none) EXPECT_FALSE(gradient_codes(shape).has_value()) << shape.degree;
    // A plain 270-degree gradient does have codes: kind 0, variation 2.
    const auto codes = gradient_codes({.degree = 270});
    ASSERT_TRUE(codes.has_value());
    EXPECT_EQ(codes->kind, 0);
    EXPECT_EQ(codes->variation, 2);
}

}  // namespace
}  // namespace tova::model
