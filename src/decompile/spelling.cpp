/*
 * Turns statement codes and vocabulary codes into the words of the property language, in English
 * or Japanese. path looks up a statement's words and finds each one in the word table, and key
 * puts a target in front of that path. word, yes_no and color search a vocabulary for a code.
 * Every spelling goes through spelled, which picks between the two forms of a word.
 */
#include "decompile/spelling.hpp"

#include <cstdio>

#include "model/palette.hpp"
#include "property/word_table.hpp"

namespace tova::decompile {

// In Japanese, a non-empty Japanese form wins. Otherwise English is used, or the Japanese form
// when English is empty, so a word with only one form is written that way in either language.
std::string_view Spelling::spelled(std::string_view english, std::string_view japanese) const {
    if (language_ == Language::Japanese && !japanese.empty()) return japanese;
    return english.empty() ? japanese : english;
}

std::string Spelling::path(int32_t code) const {
    const property::Statement* statement = property::find_statement(code);
    std::string out;
    // An unknown code gives an empty path, not an error.
    if (statement == nullptr) return out;
    for (property::Word word : statement->words()) {
        for (const property::WordEntry& entry : property::word_entries()) {
            if (entry.word != word) continue;
            if (!out.empty()) out += '.';
            // Only the first Japanese form of an entry is written, and the inner loop stops at the
            // first entry that matches the word.
            out += spelled(entry.english, entry.japanese[0]);
            break;
        }
    }
    return out;
}

std::string Spelling::key(std::string_view target, int32_t code) const {
    std::string out(target);
    out += '.';
    out += path(code);
    return out;
}

std::optional<std::string> Spelling::word(vocab::Vocab vocabulary, int32_t code) const {
    for (const vocab::VocabWord& word : vocab::vocabulary(vocabulary).words)
        if (word.code == code) return std::string(spelled(word.english, word.japanese[0]));
    return std::nullopt;
}

std::string Spelling::yes_no(bool yes) const { return *word(vocab::Vocab::YesNo, yes ? 1 : 0); }

std::string Spelling::color(const model::ColorRef& color) const {
    if (color.code == 0) return *word(vocab::Vocab::Color, vocab::kColorNone);
    // A palette code becomes its RGB, and an unknown one falls back to an RGB of 0.
    if (color.code != model::kExplicitRgb)
        return this->color(model::palette_color(static_cast<int32_t>(color.code)).value_or(0));
    // For example, red 0x12, green 0x34 and blue 0x56 pack to 0x123456.
    return this->color((uint32_t{color.red} << 16) | (uint32_t{color.green} << 8) | color.blue);
}

std::string Spelling::color(uint32_t rgb) const {
    // The first colour word whose palette RGB matches gives the name. Otherwise the value is
    // masked to 24 bits and written as six uppercase hex digits, so 0x1A2B3C gives "1A2B3C".
    for (const vocab::VocabWord& entry : vocab::vocabulary(vocab::Vocab::Color).words)
        if (model::palette_color(entry.code) == rgb) return std::string(spelled(entry.english, entry.japanese[0]));
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", rgb & 0xFFFFFF);
    return hex;
}

}  // namespace tova::decompile
