// Vocabularies turn the words of statements into the codes the book keeps;
// the writer's tables and the model's palette turn those codes into what a
// file says. Every code a word can give must have its token.
#include <gtest/gtest.h>

#include <functional>

#include "model/drawing_tokens.hpp"
#include "model/palette.hpp"
#include "platform/encoding.hpp"
#include "property/vocab.hpp"
#include "writer/style_codes.hpp"

namespace tova::writer {
namespace {

using vocab::Vocab;

std::string sjis(std::string_view utf8) { return enc::conv_charset(enc::kUtf8, enc::kShiftJis, utf8); }

struct TokenTable {
    Vocab vocab;
    std::function<bool(int32_t)> has_token;
};

// A table's token for every code; `none` is the word for writing nothing at all.
std::function<bool(int32_t)> in(std::span<const CodeToken> table, std::optional<int32_t> none = std::nullopt) {
    return [table, none](int32_t code) { return code == none || model::token_of(table, code).has_value(); };
}

TEST(FileTokens, EveryCodeAWordGivesHasItsToken) {
    const TokenTable tables[] = {
        {Vocab::Color, [](int32_t code) { return code == vocab::kColorNone || model::palette_color(code).has_value(); }},
        {Vocab::FillPattern, in(pattern_types())},
        {Vocab::BorderStyle, in(border_styles())},
        {Vocab::FontName, in(font_names())},
        {Vocab::Autoshape, in(model::shape_presets())},
        {Vocab::LineDash, in(model::line_dashes(), vocab::kNoLine)},
        {Vocab::ArrowHead, in(model::arrow_heads())},
        {Vocab::ControlKind, in(model::control_types())},
    };
    for (const TokenTable& table : tables) {
        const vocab::Vocabulary& vocabulary = vocab::vocabulary(table.vocab);
        ASSERT_FALSE(vocabulary.words.empty()) << vocabulary.name;
        for (const vocab::VocabWord& word : vocabulary.words)
            EXPECT_TRUE(table.has_token(word.code)) << vocabulary.name << " code " << word.code;
    }
}

// The English fill pattern and border words are the names the file format uses.
TEST(FileTokens, PatternAndBorderWordsAreTheFileNames) {
    for (const vocab::VocabWord& word : vocab::vocabulary(Vocab::FillPattern).words)
        EXPECT_EQ(pattern_name(word.code), word.english);
    for (const vocab::VocabWord& word : vocab::vocabulary(Vocab::BorderStyle).words)
        EXPECT_EQ(border_style_name(word.code), word.english);
}

TEST(FileTokens, WordsOfNote) {
    struct Case {
        Vocab vocab;
        const char* word;
        std::function<std::string(int32_t)> token;
        const char* expected;
    };
    const Case cases[] = {
        {Vocab::Color, "YELLOW", palette_hex, "FFFF00"},
        {Vocab::Color, "桜色", palette_hex, "FFCCFF"},
        {Vocab::Color, "黒", palette_hex, "000000"},
        {Vocab::FillPattern, "12.5%灰色", [](int32_t c) { return std::string(pattern_name(c)); }, "gray125"},
        {Vocab::BorderStyle, "二重線", [](int32_t c) { return std::string(border_style_name(c)); }, "double"},
        {Vocab::FontName, "明朝", [](int32_t c) { return std::string(font_name(c)); }, "ＭＳ Ｐ明朝"},
        {Vocab::FontName, "ゴシック", [](int32_t c) { return std::string(font_name(c)); }, "ＭＳ Ｐゴシック"},
        {Vocab::FontName, "ポップ", [](int32_t c) { return std::string(font_name(c)); }, "HGP創英角ﾎﾟｯﾌﾟ体"},
    };
    for (const Case& c : cases) {
        auto code = vocab::lookup(c.vocab, sjis(c.word));
        ASSERT_TRUE(code.has_value()) << c.word;
        EXPECT_EQ(c.token(*code), c.expected) << c.word;
    }
}

}  // namespace
}  // namespace tova::writer
