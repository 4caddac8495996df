#include "model/number_format_kind.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/encoding.hpp"

namespace tova::model {
namespace {

struct Case {
    const char* code;  // UTF-8
    int display_code;
};

// Every ordered test, in the escaped and the plain form where a package keeps
// both, and the codes whose letters sit in literals or brackets.
constexpr Case kCases[] = {
    {R"(yyyy/m/d\ h:mm;@)", 303},
    {"yyyy/m/d h:mm", 303},
    {R"(yyyy/m/d\ h:mm\ AM/PM;@)", 304},
    {"yyyy/m/d;@", 302},
    {"yyyy/m/d", 302},
    {R"([$-411]ggge&quot;年&quot;m&quot;月&quot;d&quot;日&quot;;@)", 335},
    {R"([$-411]ggge"年"m"月"d"日";@)", 335},
    {R"([$-411]ge\.m\.d;@)", 334},
    {R"(yyyy"年"m"月"d"日"\ dddd)", 341},
    {"ddd", 340},
    {R"([$-411]aaaa;@)", 343},
    {"aaa", 342},
    {R"(yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;;@)", 333},
    {R"(yyyy"年"m"月"d"日")", 333},
    {R"(m&quot;月&quot;d&quot;日&quot;;@)", 331},
    {R"(m"月"d"日")", 331},
    {R"(yyyy&quot;年&quot;m&quot;月&quot;;@)", 332},
    {R"(yyyy"年"m"月")", 332},
    {R"(h&quot;時&quot;mm&quot;分&quot;ss&quot;秒&quot;)", 405},
    {R"(h"時"mm"分"ss"秒")", 405},
    {R"(h&quot;時&quot;mm&quot;分&quot;;@)", 402},
    {R"(h"時"mm"分")", 402},
    {R"(m&quot;月&quot;)", 330},
    {R"(m"月")", 330},
    {"h:mm:ss", 404},
    {"h:mm:ss AM/PM", 406},
    {"hh:mm", 401},
    {"h:mm AM/PM", 403},
    {"mm:ss", 407},
    {"[h]:mm:ss", 407},
    {"m/d/yy", 307},
    {"mm/dd/yy", 308},
    {R"(dd\-mmm\-yy)", 311},
    {"dd-mmm-yy", 311},
    {R"(d\-mmm\-yy)", 310},
    {R"(d\-mmm)", 309},
    {R"(mmmmm\-yy)", 315},
    {R"(mmmm\-yy)", 313},
    {R"(mmm\-yy)", 312},
    {"mmmmm", 314},
    {"m/d", 306},
    // Whole dates in other layouts.
    {"yyyy-mm-dd", 302},
    {"yyyy/mm/dd", 302},
    {"dd/mm/yyyy", 302},
    {"yyyy/mm/dd hh:mm", 303},
    {"yyyy/mm/dd hh:mm AM/PM", 304},
    {"dd.mm.yyyy hh:mm:ss", 318},
    {R"(\$#,##0.00)", 201},
    {R"("\"#,##0;"\"\-#,##0)", 201},
    {R"(&quot;\&quot;#,##0)", 201},
    {R"("¥"#,##0)", 201},
    {R"([$¥-411]#,##0)", 201},
    {"#,##0", 107},
    {"#,##0.00_ ;[Red]-#,##0.00", 107},
    {R"("")", 900},
    {R"(&quot;&quot;)", 900},
    {";;;", 900},
    {"d", 319},
    {"0.0%", 501},
    {"General", 100},
    {"0.00", 100},
    {"@", 100},
    // Letters that are no format letters.
    {"0.00;[Red]-0.00", 100},
    {"[Magenta]0", 100},
    {"[Green]General", 100},
    {R"(0"days")", 100},
    {R"(0\d)", 100},
    {R"(0"h:mm")", 100},
    {R"(0"%")", 100},
    {R"([$-411]0)", 100},
    {R"([$€-2]\ #,##0)", 107},
    // Letters count in either case.
    {"YYYY/M/D", 302},
    {"[$-411]GE.M.D", 334},
    {"HH:MM:SS", 404},
    {"GENERAL", 100},
    {"", 100},
};

TEST(ClassifyNumberFormat, OrderedTests) {
    for (const Case& c : kCases) EXPECT_EQ(classify_number_format(c.code, enc::kUtf8), c.display_code) << c.code;
}

TEST(ClassifyNumberFormat, EveryCharacterSetAgrees) {
    for (const Case& c : kCases)
        for (int charset : {enc::kShiftJis, enc::kEucJp})
            EXPECT_EQ(classify_number_format(enc::conv_charset(enc::kUtf8, charset, c.code), charset), c.display_code)
                << c.code << " in charset " << charset;
}

// A Shift-JIS trail byte can be a backslash, a bracket or a letter: 表 is 0x95 0x5C,
// ド is 0x83 0x68 ('h') and ボ is 0x83 0x7B.
TEST(ClassifyNumberFormat, ShiftJisTrailBytesAreNoFormatCharacters) {
    const std::string sjis = enc::conv_charset(enc::kUtf8, enc::kShiftJis, R"(0"表ド"0)");
    ASSERT_NE(sjis.find('\\'), std::string::npos);
    EXPECT_EQ(classify_number_format(sjis, enc::kShiftJis), 100);
    const std::string unquoted = enc::conv_charset(enc::kUtf8, enc::kShiftJis, "表0");
    EXPECT_EQ(classify_number_format(unquoted, enc::kShiftJis), 100);
}

TEST(ClassifyNumberFormat, UnclosedSectionsEndTheCode) {
    EXPECT_EQ(classify_number_format("0[Red", enc::kUtf8), 100);
    EXPECT_EQ(classify_number_format(R"(0"dd)", enc::kUtf8), 100);
    EXPECT_EQ(classify_number_format("d\\", enc::kUtf8), 319);
}

}  // namespace
}  // namespace tova::model
