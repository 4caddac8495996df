// The vocabulary engine: finding a value among the words of a vocabulary.
#include "property/vocab.hpp"

#include <algorithm>
#include <vector>

#include "platform/encoding.hpp"
#include "property/vocab_themes.hpp"
#include "property/word_table.hpp"

namespace tova::vocab {

// Keeps the caller's charset and a copy of the written text, and converts to Shift-JIS once here,
// so every later lookup reads the stored sjis_ form instead of converting again.
ValueText::ValueText(int charset, std::string_view written)
    : charset_(charset), written_(written), sjis_(enc::conv_charset(charset, enc::kShiftJis, written)) {}

// Converted from written_ on each call, not from the Shift-JIS copy and not cached, so text that
// has no Shift-JIS form still reaches the caller in UTF-8.
std::string ValueText::utf8() const { return enc::conv_charset(charset_, enc::kUtf8, written_); }

std::span<const Vocabulary> vocabularies() {
    // A function-local static, so the join runs once, on the first call. Themes are appended in
    // the order listed, and vocabulary() returns the first entry whose id matches.
    static const std::vector<Vocabulary> all = [] {
        std::vector<Vocabulary> joined;
        for (auto theme : {cell_vocabularies(), shape_vocabularies(), chart_vocabularies(), sheet_vocabularies(),
                           conditional_vocabularies()})
            joined.insert(joined.end(), theme.begin(), theme.end());
        return joined;
    }();
    return all;
}

const Vocabulary& vocabulary(Vocab id) {
    // An id that no theme lists gets this empty vocabulary, so find_word finds nothing and lookup
    // gives nullopt.
    static const Vocabulary kEmpty{id, {}, {}, std::nullopt};
    auto all = vocabularies();
    auto found = std::find_if(all.begin(), all.end(), [id](const Vocabulary& v) { return v.id == id; });
    return found == all.end() ? kEmpty : *found;
}

// Words are tried in table order and the first match is returned, so when two words of one
// vocabulary share a spelling, the earlier one wins.
const VocabWord* find_word(Vocab id, std::string_view sjis) {
    for (const VocabWord& word : vocabulary(id).words)
        if (property::spelled(sjis, word.english, word.japanese)) return &word;
    return nullptr;
}

std::optional<int32_t> lookup(Vocab id, std::string_view sjis) {
    const VocabWord* word = find_word(id, sjis);
    return word ? std::optional<int32_t>(word->code) : std::nullopt;
}

std::optional<bool> yes_no(std::string_view sjis) {
    auto code = lookup(Vocab::YesNo, sjis);
    // Code 1 gives true and any other code gives false; a value that is not a YesNo word gives
    // nullopt.
    return code ? std::optional<bool>(*code == 1) : std::nullopt;
}

}  // namespace tova::vocab
