/*
 * Checks the vocabulary tables that turn the words of statements into codes. Each vocabulary id
 * must have exactly one non-empty table, and every word must be found by its English spelling in
 * either letter case and by each Japanese form. Unknown words must give no code. Japanese inputs
 * are written here in UTF-8 and passed through sjis() first, because lookups take Shift-JIS bytes,
 * while ASCII words go in as they are. Further tests fix the readers that go beyond a plain
 * lookup: yes/no, colors with hex digits, font names, the forms ValueText keeps, number formats
 * with a decimal count, table styles, and single words with fixed codes.
 */
#include "property/vocab.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/encoding.hpp"

namespace tova {
namespace {

using vocab::Vocab;

// Converts a UTF-8 literal of this file into the Shift-JIS bytes that lookup compares.
std::string sjis(std::string_view utf8) { return enc::conv_charset(enc::kUtf8, enc::kShiftJis, utf8); }

// ASCII lowercasing; the unsigned char parameter keeps bytes above 0x7F from reaching std::tolower
// as negative values, which would be undefined.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// insert's second member is false for an id already seen, so any duplicate id fails with that
// vocabulary's name.
TEST(Vocabularies, EveryIdHasOneVocabulary) {
    std::set<Vocab> ids;
    for (const vocab::Vocabulary& v : vocab::vocabularies()) {
        EXPECT_TRUE(ids.insert(v.id).second) << v.name;
        EXPECT_FALSE(v.words.empty()) << v.name;
    }
    // The count of distinct ids must equal CellType's value plus one.
    EXPECT_EQ(ids.size(), static_cast<size_t>(Vocab::CellType) + 1);
}

// English spellings are tried as stored and lowercased; each non-empty Japanese form is tried
// after conversion to Shift-JIS, and all must give the word's code.
TEST(Vocabularies, EveryWordGivesItsCodeInEverySpelling) {
    for (const vocab::Vocabulary& v : vocab::vocabularies()) {
        for (const vocab::VocabWord& word : v.words) {
            SCOPED_TRACE(std::string(v.name) + ": " + std::string(word.english));
            if (!word.english.empty()) {
                EXPECT_EQ(vocab::lookup(v.id, word.english), word.code);
                EXPECT_EQ(vocab::lookup(v.id, lower(word.english)), word.code);
            }
            for (std::string_view form : word.japanese) {
                if (!form.empty()) {
                    EXPECT_EQ(vocab::lookup(v.id, sjis(form)), word.code) << form;
                }
            }
        }
    }
}

// Neither an empty value, a word with a trailing space, a half-width spelling nor an unrelated
// English word may match in any vocabulary.
TEST(Vocabularies, UnknownWordsAreNotFound) {
    for (const vocab::Vocabulary& v : vocab::vocabularies()) {
        SCOPED_TRACE(v.name);
        for (std::string_view unknown : {"HUGE", "", "ｸﾞﾚｰ", "赤 "}) EXPECT_EQ(vocab::lookup(v.id, sjis(unknown)), std::nullopt);
    }
}

// Half-width katakana are other characters than their full-width forms.
TEST(Vocabularies, HalfWidthKatakanaDoNotMatch) {
    // The full-width spelling gives 1; the same word in half-width katakana must give nothing.
    EXPECT_EQ(vocab::lookup(Vocab::ShapeFillKind, sjis("グラデーション")), 1);
    EXPECT_EQ(vocab::lookup(Vocab::ShapeFillKind, sjis("ｸﾞﾗﾃﾞｰｼｮﾝ")), std::nullopt);
    EXPECT_EQ(vocab::lookup(Vocab::Color, sjis("ｵﾘｰﾌﾞ")), std::nullopt);
    EXPECT_EQ(vocab::lookup(Vocab::ControlKind, sjis("ﾁｪｯｸﾎﾞｯｸｽ")), std::nullopt);
}

// std::nullopt means the vocabulary carries no invalid message; PaperSize and Orientation share
// BadPaper.
TEST(Vocabularies, InvalidValuesHaveTheStatementsMessages) {
    struct Case {
        Vocab id;
        std::optional<Msg> message;
    };
    constexpr Case kCases[] = {
        {Vocab::Color, Msg::BadColor},           {Vocab::GradientKind, Msg::BadGradation},
        {Vocab::BorderStyle, Msg::BadBorder},    {Vocab::FontStyle, Msg::BadFont},
        {Vocab::Alignment, Msg::BadAlign},       {Vocab::NumberFormat, Msg::BadFormat},
        {Vocab::ChartType, Msg::BadGraph},       {Vocab::ValidationKind, Msg::BadValidation},
        {Vocab::ControlKind, Msg::BadControl},   {Vocab::SparklinePoint, Msg::BadSparkline},
        {Vocab::YesNo, Msg::UnsupportedKeyword}, {Vocab::Autoshape, Msg::BadAutoshape},
        {Vocab::FillPattern, std::nullopt},      {Vocab::ArrowSize, std::nullopt},
        {Vocab::PaperSize, Msg::BadPaper},       {Vocab::Orientation, Msg::BadPaper},
        {Vocab::ShapeEffect, std::nullopt},
    };
    // Looks up each case's vocabulary and compares its invalid member with the expected message,
    // or with nullopt where none is set.
    for (const Case& c : kCases) EXPECT_EQ(vocab::vocabulary(c.id).invalid, c.message) << vocab::vocabulary(c.id).name;
}

TEST(Vocabularies, YesAndNo) {
    // Upper- and lower-case TRUE both give true, and "False" gives false, so letter case is
    // ignored, but YES is not a yes/no word.
    EXPECT_EQ(vocab::yes_no("TRUE"), true);
    EXPECT_EQ(vocab::yes_no("true"), true);
    EXPECT_EQ(vocab::yes_no(sjis("する")), true);
    EXPECT_EQ(vocab::yes_no("False"), false);
    EXPECT_EQ(vocab::yes_no(sjis("しない")), false);
    EXPECT_EQ(vocab::yes_no("YES"), std::nullopt);
}

TEST(Colors, WordsDigitsAndNone) {
    // code is the expected color code; rgb packs the expected red, green and blue into one number.
    struct Case {
        const char* value;
        int32_t code;
        uint32_t rgb;
    };
    constexpr Case kCases[] = {
        {"red", 11, 0xFF0000},      {"RED", 11, 0xFF0000},       {"赤", 11, 0xFF0000},
        {"赤色", 11, 0xFF0000},     {"黄緑色", 13, 0x00FF00},     {"light_magenta", 36, 0xFFCCFF},
        {"#ff8000", vocab::kColorRgb, 0xFF8000}, {"FF8000", vocab::kColorRgb, 0xFF8000},
        {"#ff80", vocab::kColorInvalid, 0},       {"#GG8000", vocab::kColorInvalid, 0},
        {"FF80001", vocab::kColorInvalid, 0},     {"NONE", vocab::kColorNone, 0},
        {"なし", vocab::kColorNone, 0},           {"なし色", vocab::kColorInvalid, 0},
        {"ピンク", vocab::kColorInvalid, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        vocab::ColorValue got = vocab::color(sjis(c.value));
        EXPECT_EQ(got.code, c.code);
        // Word codes (zero and up) and kColorRgb count as colors; kColorNone and kColorInvalid do
        // not.
        EXPECT_EQ(got.is_color(), c.code >= 0 || c.code == vocab::kColorRgb);
        // Packs the components for comparison: "#ff8000" gives 0xFF << 16 | 0x80 << 8 | 0x00 =
        // 0xFF8000; none and invalid values must leave all three at zero.
        uint32_t rgb = (uint32_t{got.red} << 16) | (uint32_t{got.green} << 8) | got.blue;
        EXPECT_EQ(rgb, c.rgb);
    }
    EXPECT_EQ(vocab::color("#ff8000").ref(), model::rgb(0xFF, 0x80, 0x00));
    EXPECT_EQ(vocab::color("red").ref(), vocab::color("#FF0000").ref());  // a word and its digits alike
}

TEST(Vocabularies, CellWordsOfNote) {
    // 二重線 and its spelling with the full-width digit ２ give the same code.
    EXPECT_EQ(vocab::lookup(Vocab::BorderStyle, sjis("二重線")), 6);
    EXPECT_EQ(vocab::lookup(Vocab::BorderStyle, sjis("２重線")), 6);
    EXPECT_EQ(vocab::lookup(Vocab::Alignment, sjis("左")), 21);
    EXPECT_EQ(vocab::lookup(Vocab::Alignment, sjis("中")), 22);
    EXPECT_EQ(vocab::lookup(Vocab::FontStyle, "Bold_Italic_Underline"), 7);
    EXPECT_EQ(vocab::lookup(Vocab::FillPattern, sjis("12.5%灰色")), 5);
    EXPECT_EQ(vocab::lookup(Vocab::GradientKind, sjis("中央から")), 5);
}

TEST(FontNames, WordsGiveCodesAndOtherTextIsTheCallersOwn) {
    // A font name found among the words gives its code and leaves name empty.
    vocab::FontNameValue mincho = vocab::font_name(vocab::ValueText(enc::kUtf8, "明朝"));
    EXPECT_EQ(mincho.code, 20);
    EXPECT_EQ(mincho.name, "");

    // A name that is not a word gets kOwnFontName, and its text is kept in name.
    vocab::FontNameValue meiryo = vocab::font_name(vocab::ValueText(enc::kUtf8, "Meiryo"));
    EXPECT_EQ(meiryo.code, model::kOwnFontName);
    EXPECT_EQ(meiryo.name, "Meiryo");

    // Characters that code page 932 cannot hold survive from a UTF-8 book.
    const std::string own = "Café 🍣 体";
    // A UTF-8 value keeps characters Shift-JIS cannot hold, such as the accented letter and the
    // emoji.
    vocab::FontNameValue utf8 = vocab::font_name(vocab::ValueText(enc::kUtf8, own));
    EXPECT_EQ(utf8.code, model::kOwnFontName);
    EXPECT_EQ(utf8.name, own);

    // A name read from Shift-JIS input comes back in name as UTF-8.
    vocab::FontNameValue from_sjis = vocab::font_name(vocab::ValueText(enc::kShiftJis, sjis("游ゴシック")));
    EXPECT_EQ(from_sjis.name, "游ゴシック");
    // Only the half-width digit makes フォント2 a word; with the full-width ２ it is an own name.
    EXPECT_EQ(vocab::font_name(vocab::ValueText(enc::kShiftJis, sjis("フォント2"))).code, 101);
    EXPECT_EQ(vocab::font_name(vocab::ValueText(enc::kShiftJis, sjis("フォント２"))).code, model::kOwnFontName);
}

TEST(ValueTexts, KeepTheWrittenFormBesideTheComparedForm) {
    // written() keeps the bytes as given; sjis() gives the form lookups compare, with "?" in place
    // of é, which Shift-JIS cannot hold; utf8() stays lossless.
    vocab::ValueText value(enc::kUtf8, "é赤");
    EXPECT_EQ(value.written(), "é赤");
    EXPECT_EQ(value.sjis(), "?" + sjis("赤"));
    EXPECT_EQ(value.utf8(), "é赤");
    // An EUC-JP value converts to a Shift-JIS form that color() reads as code 11, and back to
    // UTF-8 for display.
    vocab::ValueText euc(enc::kEucJp, enc::conv_charset(enc::kUtf8, enc::kEucJp, "赤色"));
    EXPECT_EQ(vocab::color(euc.sjis()).code, 11);
    EXPECT_EQ(euc.utf8(), "赤色");
}

TEST(NumberFormats, WordsAndCountedWords) {
    struct Case {
        const char* value;
        std::optional<int32_t> kind;
        std::optional<int32_t> decimals;
    };
    // A count in brackets is accepted only on the 小数点以下 forms, including those led by パーセント or
    // カンマ/コンマ, from 0 to 30. A count of 31, a negative or empty count, an unclosed or trailing
    // bracket, and a count on any other word are refused.
    const Case kCases[] = {
        {"小数点以下[2]", 109, 2},          {"小数点以下[0]", 109, 0},
        {"小数点以下[30]", 109, 30},        {"パーセント小数点以下[1]", 501, 1},
        {"カンマ小数点以下[3]", 107, 3},    {"コンマ小数点以下[3]", 107, 3},
        {"パーセント", 501, std::nullopt},  {"カンマ", 107, std::nullopt},
        {"コンマ", 107, std::nullopt},      {"赤マイナス", 104, std::nullopt},
        {"西暦", 333, std::nullopt},        {"全角桁区切り", 515, std::nullopt},
        {"文字列", vocab::kFormatText, std::nullopt},
        {"小数点以下[31]", std::nullopt, std::nullopt}, {"小数点以下[-1]", std::nullopt, std::nullopt},
        {"小数点以下[]", std::nullopt, std::nullopt},   {"小数点以下[2", std::nullopt, std::nullopt},
        {"小数点以下[2]x", std::nullopt, std::nullopt}, {"小数点以下", std::nullopt, std::nullopt},
        {"パーセント[2]", std::nullopt, std::nullopt},  {"日付[2]", std::nullopt, std::nullopt},
        {"[2]", std::nullopt, std::nullopt},            {"通貨", std::nullopt, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        auto got = vocab::number_format(sjis(c.value));
        // A refused value must give no result at all; accepted ones carry decimals only when a
        // count was written.
        ASSERT_EQ(got.has_value(), c.kind.has_value());
        if (!got) continue;
        EXPECT_EQ(got->kind, *c.kind);
        EXPECT_EQ(got->decimals, c.decimals);
    }
}

TEST(TableStyles, EveryStyleInBothSpellings) {
    size_t styles = 0;
    for (const vocab::TableStyleFamily& family : vocab::table_style_families()) {
        // number runs 1 to family.count for each family, and styles counts every style checked.
        for (int32_t number = 1; number <= family.count; ++number, ++styles) {
            const std::string digits = std::to_string(number);
            // Each style must be found by its English family name as stored, lowercased, and by
            // its Japanese name in Shift-JIS, all followed by ASCII digits.
            for (const std::string& value : {std::string(family.english) + digits, lower(family.english) + digits,
                                             sjis(family.japanese) + digits}) {
                SCOPED_TRACE(value);
                auto got = vocab::table_style(value);
                ASSERT_TRUE(got.has_value());
                EXPECT_EQ(got->family, family.family);
                EXPECT_EQ(got->number, number);
            }
        }
    }
    // The families' counts must add up to 60.
    EXPECT_EQ(styles, 60u);
    // A number above the family's count, a zero, a leading zero, a missing number, trailing
    // letters, a full-width digit and a bare number are all refused.
    for (std::string_view bad : {"Light22", "Medium29", "Dark12", "Light0", "Light01", "Light", "Medium1x", "淡色１", "1"})
        EXPECT_EQ(vocab::table_style(sjis(bad)), std::nullopt) << bad;
}

TEST(Autoshapes, KindsAndNames) {
    std::set<int32_t> codes;
    // Words can share a code, so the set counts distinct codes, which must be 67.
    for (const vocab::VocabWord& word : vocab::vocabulary(Vocab::Autoshape).words) codes.insert(word.code);
    EXPECT_EQ(codes.size(), 67u);
    // Ｕターン矢印 starts with a full-width Ｕ, and that spelling must be found.
    EXPECT_EQ(vocab::lookup(Vocab::Autoshape, sjis("Ｕターン矢印")), 510);
    EXPECT_EQ(vocab::lookup(Vocab::Autoshape, "STAR"), 704);
    EXPECT_EQ(vocab::lookup(Vocab::Autoshape, sjis("縦書きテキストボックス")), 303);
}

TEST(Vocabularies, ShapeAndChartWordsOfNote) {
    EXPECT_EQ(vocab::lookup(Vocab::LineDash, sjis("丸点線")), 1);
    EXPECT_EQ(vocab::lookup(Vocab::LineDash, "none"), vocab::kNoLine);
    EXPECT_EQ(vocab::lookup(Vocab::ArrowHead, "HUGE"), std::nullopt);
    EXPECT_EQ(vocab::lookup(Vocab::ArrowSize, "HUGE"), std::nullopt);
    EXPECT_EQ(vocab::lookup(Vocab::ShapeEffect, sjis("標準スタイル１２")), 12);
    EXPECT_EQ(vocab::lookup(Vocab::ShapeEffect, "standard_style7"), 7);
    EXPECT_EQ(vocab::lookup(Vocab::ShapeFillKind, sjis("なし")), vocab::kNoFill);
    EXPECT_EQ(vocab::lookup(Vocab::ShapeRotation, sjis("左右反転")), vocab::kFlipHorizontal);
    // Both spellings of each chart type give the same code.
    EXPECT_EQ(vocab::lookup(Vocab::ChartType, "BAR_VERITICAL"), 1000);
    EXPECT_EQ(vocab::lookup(Vocab::ChartType, "BAR_VERTICAL"), 1000);
    EXPECT_EQ(vocab::lookup(Vocab::ChartType, "bar_pyramlid_horizontal"), 1140);
    EXPECT_EQ(vocab::lookup(Vocab::ChartType, "BAR_PYRAMID_HORIZONTAL"), 1140);
    EXPECT_EQ(vocab::lookup(Vocab::SparklinePoint, sjis("なし")), 0);
    EXPECT_EQ(vocab::lookup(Vocab::ValidationOperator, sjis("次の値より以下")), 7);
    EXPECT_EQ(vocab::lookup(Vocab::PaperSize, "b4"), 14);
    EXPECT_EQ(vocab::lookup(Vocab::PaperSize, "letter"), 21);
    EXPECT_EQ(vocab::lookup(Vocab::PaperSize, "LEGAL"), 22);
    // TABLOID is not a paper size word.
    EXPECT_EQ(vocab::lookup(Vocab::PaperSize, "TABLOID"), std::nullopt);
    EXPECT_EQ(vocab::lookup(Vocab::Orientation, sjis("横")), 1);
    EXPECT_EQ(vocab::lookup(Vocab::SheetOrder, sjis("逆")), 1);
}

}  // namespace
}  // namespace tova
