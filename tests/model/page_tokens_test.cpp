#include "model/page_tokens.hpp"

#include <gtest/gtest.h>

namespace tova::model {
namespace {

TEST(PageTokens, PaperCodesAndTheirNumbersGoBothWays) {
    struct { int32_t code, number; } papers[] = {{0, 4401}, {2, 66}, {4, 9}, {5, 11}, {14, 12}, {15, 13}, {21, 1}};
    for (auto [code, number] : papers) {
        EXPECT_EQ(paper_number(code), number) << code;
        EXPECT_EQ(paper_code(number), code) << number;
    }
    EXPECT_EQ(paper_number(99), 9);  // a code without a number of its own prints on A4
    EXPECT_FALSE(paper_code(7).has_value());
    EXPECT_FALSE(paper_code(-1).has_value());
}

}  // namespace
}  // namespace tova::model
