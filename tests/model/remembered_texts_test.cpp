#include "model/remembered_texts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tova::model {
namespace {

int32_t find(const RememberedTexts& texts, std::string_view text) {
    return texts.find(text, RememberedTexts::hash_of(text));
}

// An empty text is a text like any other, also as the first one remembered,
// before the arena holds anything.
TEST(RememberedTexts, FindsAnEmptyTextRememberedFirst) {
    RememberedTexts texts;
    EXPECT_EQ(find(texts, ""), -1);
    ASSERT_TRUE(texts.remember("", RememberedTexts::hash_of(""), 7));
    EXPECT_EQ(find(texts, ""), 7);
    EXPECT_EQ(find(texts, "a"), -1);
}

// Every text keeps its index through the table's growth, and texts differing
// in one byte or in length are told apart.
TEST(RememberedTexts, KeepsEveryTextThroughGrowth) {
    RememberedTexts texts;
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i) {
        const std::string text = "r" + std::to_string(i);
        ASSERT_TRUE(texts.remember(text, RememberedTexts::hash_of(text), i));
    }
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(find(texts, "r" + std::to_string(i)), i) << i;
    EXPECT_EQ(find(texts, "r"), -1);
    EXPECT_EQ(find(texts, "r50000"), -1);
    EXPECT_EQ(find(texts, "R1"), -1);
}

}  // namespace
}  // namespace tova::model
