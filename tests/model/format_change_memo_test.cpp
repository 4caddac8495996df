/*
 * Checks FormatChangeMemo, which remembers, for each named format change, which style each
 * original style became. learn records a pair, and find returns the named entry or nullptr. On
 * that entry, becomes gives the new style, or -1 for a style not learned. forget clears
 * everything. Both the number of names and the styles per name are bounded, and the oldest entry
 * is dropped first.
 */
#include "model/format_change_memo.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tova::model {
namespace {

TEST(FormatChangeMemo, AnswersForWhatEachNamedChangeMet) {
    FormatChangeMemo memo;
    memo.learn("border", 0, 3);
    memo.learn("border", 2, 4);
    memo.learn("bold", 0, 5);
    ASSERT_NE(memo.find("border"), nullptr);
    EXPECT_EQ(memo.find("border")->becomes(0), 3);
    EXPECT_EQ(memo.find("border")->becomes(2), 4);
    EXPECT_EQ(memo.find("border")->becomes(5), -1);
    EXPECT_EQ(memo.find("bold")->becomes(0), 5);
    EXPECT_EQ(memo.find("italic"), nullptr);
    memo.forget();
    EXPECT_EQ(memo.find("border"), nullptr);
}

TEST(FormatChangeMemo, StaysWithinItsSizeGivingUpTheOldest) {
    FormatChangeMemo memo;
    // kFormatsPerChange + 1 pairs are learned, one more than fits, so style 0, the first learned,
    // is dropped.
    for (int32_t style = 0; style <= static_cast<int32_t>(FormatChangeMemo::kFormatsPerChange); ++style)
        memo.learn("border", style, style + 100);
    EXPECT_EQ(memo.find("border")->becomes(0), -1);
    EXPECT_EQ(memo.find("border")->becomes(1), 101);
    EXPECT_EQ(memo.find("border")->becomes(16), 116);

    // Four new names push out "border", the oldest name, while "a" remains.
    for (const char* name : {"a", "b", "c", "d"}) memo.learn(name, 1, 2);
    EXPECT_EQ(memo.find("border"), nullptr);
    EXPECT_EQ(memo.find("a")->becomes(1), 2);

    const std::string long_name(FormatChangeMemo::kNameMax + 1, 'x');
    // A name over kNameMax is not stored, and it does not push out any existing name either.
    memo.learn(long_name, 1, 2);
    EXPECT_EQ(memo.find(long_name), nullptr);
    EXPECT_NE(memo.find("a"), nullptr);
}

}  // namespace
}  // namespace tova::model
