// The decompiler spells every statement and value word from the language's
// own tables, so that the parser reads each back as what it was.
#include <gtest/gtest.h>

#include "decompile/spelling.hpp"
#include "property/statement_table.hpp"
#include "support/test_support.hpp"

namespace tova::decompile {
namespace {

// Every statement code is spelled in English and in Japanese, then read back through
// TOVA_is_property, which must return 0 and give the same code.
TEST(Spelling, EveryStatementPathReadsBackAsItsCodeInBothLanguages) {
    test::BookPtr book = test::make_open_book(1, 3);
    for (Language language : {Language::English, Language::Japanese}) {
        const Spelling spelling(language);
        // Starts at kNone so that the first row's code counts as new; skipping repeats this way
        // relies on rows that share a code being next to each other.
        int32_t previous = property::stmt::kNone;
        for (const property::Statement& statement : property::statements()) {
            if (statement.code == previous) continue;  // a code's first row is its main path
            previous = statement.code;
            // Codes that run without a target are spelled as a bare path, the others as a key on
            // cell B2.
            const std::string key = property::runs_without_target(statement.code) ? spelling.path(statement.code)
                                                                                   : spelling.key("B2", statement.code);
            // Preset to kNone, so a code left unset fails the check below.
            int code = property::stmt::kNone;
            EXPECT_EQ(TOVA_is_property(book.get(), key.c_str(), &code), 0) << key;
            EXPECT_EQ(code, statement.code) << key;
        }
    }
}

TEST(Spelling, ValueWordsAreTheVocabularysOwn) {
    struct Case {
        Language language;
        vocab::Vocab vocabulary;
        int32_t code;
        const char* word;
    };
    // Where one language lacks a word, the other language's word is expected, as the FontName and
    // IconStyle rows show.
    const Case kCases[] = {
        {Language::English, vocab::Vocab::YesNo, 1, "TRUE"},
        {Language::Japanese, vocab::Vocab::YesNo, 0, "しない"},
        {Language::English, vocab::Vocab::Alignment, 22, "CENTER_CENTER"},
        {Language::Japanese, vocab::Vocab::Alignment, 22, "中中"},
        {Language::English, vocab::Vocab::FontName, 20, "明朝"},  // no English spelling: the Japanese one
        {Language::Japanese, vocab::Vocab::ConditionalKind, 0, "セルの値"},
        {Language::English, vocab::Vocab::IconStyle, 8, "5_QUARTERS"},
        {Language::Japanese, vocab::Vocab::IconStyle, 8, "5_QUARTERS"},  // no Japanese spelling: the English one
    };
    for (const Case& c : kCases) EXPECT_EQ(Spelling(c.language).word(c.vocabulary, c.code), c.word) << c.word;
    // Alignment code 20 gives no word in English, so word returns nullopt.
    EXPECT_EQ(Spelling(Language::English).word(vocab::Vocab::Alignment, 20), std::nullopt);
}

TEST(Spelling, ColoursAreWordsWhereThePaletteHasThem) {
    const Spelling english(Language::English), japanese(Language::Japanese);
    EXPECT_EQ(english.color(model::rgb(0xFF, 0, 0)), "RED");
    EXPECT_EQ(japanese.color(model::rgb(0xFF, 0, 0)), "赤");
    // A colour not in the palette comes out as six hex digits, red then green then blue: 0x12,
    // 0x34, 0xAB gives "1234AB". An unset ColorRef gives "NONE".
    EXPECT_EQ(english.color(model::rgb(0x12, 0x34, 0xAB)), "1234AB");
    EXPECT_EQ(english.color(model::ColorRef{}), "NONE");
}

}  // namespace
}  // namespace tova::decompile
