// How a decompiled book spells its statements: the keys and value words of the
// property language in English or in Japanese, taken from the language's own
// word tables so that the spellings a file is written with are the ones its
// parser reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/styles.hpp"
#include "property/statement_table.hpp"
#include "property/vocab.hpp"

namespace tova::decompile {

enum class Language : uint8_t { English, Japanese };

class Spelling {
public:
    explicit Spelling(Language language) : language_(language) {}
    Language language() const { return language_; }

    // The words of a statement's main path, joined by ".", without a target.
    std::string path(int32_t code) const;
    // "TARGET.PATH" for a statement written after a target.
    std::string key(std::string_view target, int32_t code) const;

    // The word of a vocabulary that stands for `code`, or none. A word without
    // an English spelling is written in Japanese in either language.
    std::optional<std::string> word(vocab::Vocab vocabulary, int32_t code) const;
    std::string yes_no(bool yes) const;
    // A colour as its word when the palette has it, else six hexadecimal
    // digits; automatic (code 0) as the word for none.
    std::string color(const model::ColorRef& color) const;
    std::string color(uint32_t rgb) const;

private:
    std::string_view spelled(std::string_view english, std::string_view japanese) const;

    Language language_;
};

}  // namespace tova::decompile
