// Argument lists: the tokenizer in its three modes, the comma list splitter,
// quote removal and the keyword convention shared by every caller.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "kernel/codes.hpp"
#include "tova_api.h"

namespace tova::args {

enum class Mode { Argument, Statement, Expression };

constexpr size_t kArgumentMax = 4000;
constexpr size_t kStatementMax = 65536;
constexpr size_t kExpressionMax = 4002;
constexpr size_t kListItemMax = 4000;


// Next token of `source` from `position`: 0 with the token (the position then
// points just past it), kNothing with an empty token when only separators are
// left, kTooLong with an empty token and the position unchanged; in statement
// mode kOpenQuote with the rest of the text when a quoted value never closes.
int next_token(int charset, std::string_view source, size_t& position, std::string& token, Mode mode);

// Takes the "=" of a statement when it is the next token (the position then
// points just past it); false, with the position unchanged, otherwise. The
// same as reading the next argument and finding "=", without making a token.
bool take_equals(std::string_view source, size_t& position);

inline int next_argument(int charset, std::string_view source, size_t& position, std::string& token) {
    return next_token(charset, source, position, token, Mode::Argument);
}
inline int next_statement(int charset, std::string_view source, size_t& position, std::string& token) {
    return next_token(charset, source, position, token, Mode::Statement);
}
inline int next_expression(int charset, std::string_view source, size_t& position, std::string& token) {
    return next_token(charset, source, position, token, Mode::Expression);
}

// Fails with TOVA-02210 naming the opening bytes of the token at `position`,
// which next_token found longer than `max` bytes: a token that cannot be read
// is never taken for the end of the list. -3.
int fail_too_long(XLS_LOG& log, int charset, std::string_view source, size_t position, size_t max);

// Next comma-separated item, taken byte for byte (empty items are skipped, one
// ";" ending the whole text is dropped); 0, kNothing or kTooLong as for next_token.
// No multibyte rule is needed: no trail byte of any character set is a comma.
int next_list_item(std::string_view source, size_t& position, std::string& item);

// Drops one pair of surrounding double quotes.
void remove_quotes(std::string& text);
std::string_view without_quotes(std::string_view text);

// True when `token` (Shift-JIS) is the word: English compared without regard
// to ASCII case, Japanese (UTF-8 in the source) byte for byte in Shift-JIS.
bool is_word(std::string_view token_sjis, std::string_view english, std::string_view japanese_utf8 = {});

// One word of a keyword table: an argument-list keyword or a fixed value word.
struct Keyword {
    int id;                                    // >= 0
    std::string_view english;                  // empty: no English spelling
    std::array<std::string_view, 3> japanese{};  // UTF-8 spellings, empty ones unused
    bool takes_value = true;                   // followed by "=" and a value
    bool names_file = false;                   // a value too long to read is a file name too long
};

// The id of the first word of `table` that `token_sjis` is, or -1.
int find_keyword(std::string_view token_sjis, std::span<const Keyword> table);

// The character set code (1 Shift-JIS, 2 EUC-JP, 3 UTF-8) a CHARSET value
// (its quotes removed) names: SJIS, ShiftJIS, Shift-JIS, Shift JIS, EUC,
// UTF8 or UTF-8, ASCII case ignored; -1 for any other value. Every argument
// list that takes a character set reads it here.
int charset_named(std::string_view value);

// Walks an argument list keyword by keyword, following the convention every
// argument-list caller shares: tokens are converted to Shift-JIS before they
// are compared; a keyword that takes a value must be followed by "=" and a value.
class ArgumentReader {
public:
    // `charset` is read before every token, so a CHARSET keyword that changes it
    // takes effect from the next token on.
    ArgumentReader(XLS_BOOK& book, std::string_view list, const int& charset);

    static constexpr int kEnd = -1000;      // no more keywords
    static constexpr int kUnknown = -1001;  // token() holds the unknown word

    // The id of the next keyword of `table`, kEnd or kUnknown; -3 with
    // TOVA-02210 for a token longer than the tokenizer reads. For a keyword
    // that takes a value, the "=" and the value are read too: the value is then
    // in value(), and -3 is returned when the "=" is missing (TOVA-02303 quoting
    // the token found instead, or the keyword), the value is (TOVA-02307) or the
    // value is too long (TOVA-03009).
    int next_keyword(std::span<const Keyword> table);

    // The last keyword read, converted to Shift-JIS.
    const std::string& token() const { return token_; }

    // The value of the last keyword, as written (the caller's character set).
    const std::string& value() const { return value_; }

private:
    int read_value(const Keyword& keyword);

    XLS_BOOK& book_;
    std::string_view list_;
    const int& charset_;
    size_t position_ = 0;
    std::string token_;
    std::string value_;
};

}  // namespace tova::args
