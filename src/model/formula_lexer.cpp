/*
 * Splits a formula into tokens, one per call to next. next clears the reused token, skips blanks
 * and dispatches on the first character. Punctuation and operators are handled there; a double
 * quote goes to text, "#" to error, and a name character, "$" or "'" to word. word tries a sheet
 * prefix, then a reference (a cell, an area, whole columns or whole rows), then a number, then a
 * name, function or boolean. All positions are byte offsets into formula_. A text holding doubled
 * quotes is rebuilt in unquoted_, so its token text stays valid only until the next such text is
 * read.
 */
#include "model/formula_lexer.hpp"

#include <algorithm>
#include <charconv>

#include "model/cell_ref.hpp"

namespace tova::model {
namespace {

// ErrorValue and kErrorTexts convert by position, so this list must follow the enum's order.
constexpr std::string_view kErrorTexts[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                            "#NAME?", "#NUM!",   "#N/A",    "#GETTING_DATA"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Characters of names, functions and unquoted sheet names; bytes of UTF-8
// sequences count as letters, as the application allows names in any script.
bool is_name_char(char c) {
    // ".", "\\" and "?" also count, so "A.B" or "x?" reads as one name.
    return is_letter(c) || is_digit(c) || c == '_' || c == '.' || c == '\\' || c == '?' ||
           static_cast<unsigned char>(c) >= 0x80;
}
// Digits and "." may continue a name but not start one.
bool starts_name(char c) { return is_letter(c) || c == '_' || c == '\\' || static_cast<unsigned char>(c) >= 0x80; }

bool equal_upper(std::string_view text, std::string_view upper_text) {
    // Only `text` is upper-cased; `upper_text` must already be upper case, as every literal passed
    // here is.
    if (text.size() != upper_text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (upper(text[i]) != upper_text[i]) return false;
    return true;
}

// Sheet names of a 3-D reference are joined by ":", which no sheet name holds.
void split_sheets(std::string_view names, ReferenceSyntax& reference) {
    // With no colon, substr(0, npos) takes the whole text and last_sheet stays as next cleared it.
    const size_t colon = names.find(':');
    reference.first_sheet = std::string(names.substr(0, colon));
    if (colon != std::string_view::npos) reference.last_sheet = std::string(names.substr(colon + 1));
}

}  // namespace

std::string_view error_text(ErrorValue error) { return kErrorTexts[static_cast<size_t>(error)]; }

std::optional<ErrorValue> error_from_text(std::string_view text) {
    for (size_t i = 0; i < std::size(kErrorTexts); ++i)
        if (equal_upper(text, kErrorTexts[i])) return static_cast<ErrorValue>(i);
    return std::nullopt;
}

void FormulaLexer::next(FormulaToken& token) {
    // The token is reused: its strings keep their room from one token to the next.
    token.kind = FormulaToken::Kind::End;
    token.after_blank = false;
    token.number = 0.0;
    token.boolean = false;
    token.error = ErrorValue::Null;
    token.text = {};
    token.name_sheet.clear();
    token.reference.first_sheet.clear();
    token.reference.last_sheet.clear();
    token.reference.first_row = token.reference.first_column = token.reference.last_row = token.reference.last_column = 0;
    token.reference.is_area = token.reference.is_broken = false;
    // Blanks are skipped, but after_blank records for the parser that some stood before the token.
    while (at_ < formula_.size() && is_blank(formula_[at_])) {
        token.after_blank = true;
        ++at_;
    }
    token.begin = token.end = at_;
    // At the end the token stays End, with begin and end both at the formula's length.
    if (at_ >= formula_.size()) return;
    const char c = formula_[at_];
    auto single = [&](FormulaToken::Kind kind, size_t length = 1) {
        token.kind = kind;
        token.text = formula_.substr(at_, length);
        at_ += length;
        token.end = at_;
    };
    switch (c) {
        case '(': return single(FormulaToken::Kind::Open);
        case ')': return single(FormulaToken::Kind::Close);
        case ',': return single(FormulaToken::Kind::Comma);
        case ';': return single(FormulaToken::Kind::Semicolon);
        case '{': return single(FormulaToken::Kind::BraceOpen);
        case '}': return single(FormulaToken::Kind::BraceClose);
        case '+': case '-': case '*': case '/': case '^': case '&': case '%': case '=': case ':':
            return single(FormulaToken::Kind::Operator);
        case '<': {
            const char after = at_ + 1 < formula_.size() ? formula_[at_ + 1] : '\0';
            // "<>" and "<=" are one operator, otherwise "<" stands alone; '\0' stands for there
            // being no next character.
            return single(FormulaToken::Kind::Operator, after == '>' || after == '=' ? 2 : 1);
        }
        case '>':
            return single(FormulaToken::Kind::Operator, at_ + 1 < formula_.size() && formula_[at_ + 1] == '=' ? 2 : 1);
        case '"': return text(token);
        case '#': return error(token);
        default: break;
    }
    // "$" opens an absolute reference and "'" a quoted sheet name, so both start words.
    if (is_name_char(c) || c == '$' || c == '\'') return word(token);
    // One UTF-8 character, so that the message quotes it whole.
    size_t length = 1;
    // Takes the continuation bytes (10xxxxxx) that follow the lead byte.
    while (at_ + length < formula_.size() && (static_cast<unsigned char>(formula_[at_ + length]) & 0xC0) == 0x80)
        ++length;
    return single(FormulaToken::Kind::Unknown, length);
}

void FormulaLexer::text(FormulaToken& token) {
    // `doubled` notes a "" pair inside, so the text must be rebuilt without the second quote of
    // each pair.
    bool doubled = false;
    for (size_t i = at_ + 1; i < formula_.size(); ++i) {
        if (formula_[i] != '"') continue;
        // In "a""b" (quotes included), the pair at bytes 3-4 is skipped. The closing quote at 6
        // gives the raw text a""b, which is rebuilt as a"b, and at_ moves to 7.
        if (i + 1 < formula_.size() && formula_[i + 1] == '"') {
            doubled = true;
            ++i;
            continue;
        }
        token.kind = FormulaToken::Kind::Text;
        token.text = formula_.substr(at_ + 1, i - at_ - 1);
        if (doubled) {
            unquoted_.clear();
            for (size_t j = 0; j < token.text.size(); ++j) {
                unquoted_ += token.text[j];
                // Skips the second quote of each pair.
                if (token.text[j] == '"') ++j;
            }
            // From here the token's text points into unquoted_, not into the formula.
            token.text = unquoted_;
        }
        at_ = token.end = i + 1;
        return;
    }
    // A quote never closed makes the rest of the formula one Malformed token.
    token.kind = FormulaToken::Kind::Malformed;
    token.text = formula_.substr(at_);
    at_ = token.end = formula_.size();
}

void FormulaLexer::error(FormulaToken& token) {
    for (size_t i = 0; i < std::size(kErrorTexts); ++i) {
        // substr clips at the end, so a shorter candidate fails equal_upper's size check.
        const std::string_view candidate = formula_.substr(at_, kErrorTexts[i].size());
        if (equal_upper(candidate, kErrorTexts[i])) {
            token.kind = FormulaToken::Kind::Error;
            token.error = static_cast<ErrorValue>(i);
            token.text = candidate;
            at_ = token.end = at_ + candidate.size();
            return;
        }
    }
    // A "#" that starts no error text is one Unknown character.
    token.kind = FormulaToken::Kind::Unknown;
    token.text = formula_.substr(at_, 1);
    at_ = token.end = at_ + 1;
}

// "$A" (one to three letters): the end, or npos.
size_t FormulaLexer::column_at(size_t i, int32_t& column) const {
    // Reads at most four letters. column_from_letters gives a negative column for any it does not
    // accept, and that makes the result npos.
    if (i < formula_.size() && formula_[i] == '$') ++i;
    const size_t letters = i;
    while (i < formula_.size() && is_letter(formula_[i]) && i - letters < 4) ++i;
    column = column_from_letters(formula_.substr(letters, i - letters));
    return column < 0 ? std::string_view::npos : i;
}

// "$1" (a row of the sheet): the end, or npos.
size_t FormulaLexer::row_at(size_t i, int32_t& row) const {
    if (i < formula_.size() && formula_[i] == '$') ++i;
    const size_t digits = i;
    while (i < formula_.size() && is_digit(formula_[i]) && i - digits < 8) ++i;
    // No digit or a leading zero fails, as in "A0" or "A01".
    if (i == digits || formula_[digits] == '0') return std::string_view::npos;
    int64_t number = 0;
    for (size_t d = digits; d < i; ++d) number = number * 10 + (formula_[d] - '0');
    // Rows are kept 0-based, so the highest written number is kLastRow + 1, and "$5" becomes row
    // 4.
    if (number > kLastRow + 1) return std::string_view::npos;
    row = static_cast<int32_t>(number - 1);
    return i;
}

// "$A$1": the end, or npos.
size_t FormulaLexer::cell_at(size_t at, int32_t& row, int32_t& column) const {
    const size_t letters_end = column_at(at, column);
    // A cell needs both parts in order: letters, then digits.
    return letters_end == std::string_view::npos ? letters_end : row_at(letters_end, row);
}

// Two parts joined by a colon ("$A:$C", "$1:$3"), each read by `part`: the end, or npos.
template <class Part>
size_t FormulaLexer::span_at(size_t at, int32_t& first, int32_t& last, Part part) const {
    // `part` is a member pointer, so one walk serves both columns_at and rows_at.
    const size_t colon = (this->*part)(at, first);
    if (colon == std::string_view::npos || colon >= formula_.size() || formula_[colon] != ':')
        return std::string_view::npos;
    return (this->*part)(colon + 1, last);
}

// "$A:$C", whole columns.
size_t FormulaLexer::columns_at(size_t at, int32_t& first, int32_t& last) const {
    return span_at(at, first, last, &FormulaLexer::column_at);
}

// "$1:$3", whole rows.
size_t FormulaLexer::rows_at(size_t at, int32_t& first, int32_t& last) const {
    return span_at(at, first, last, &FormulaLexer::row_at);
}

// A reference ends where no name, call or sheet prefix goes on.
bool FormulaLexer::ends_word(size_t at) const {
    if (at >= formula_.size()) return true;
    const char c = formula_[at];
    // "LOG10(" reads as column LOG and row 10, but '(' follows, so it is no reference and word
    // goes on to read a function.
    return !is_name_char(c) && c != '(' && c != '!' && c != '[' && c != '$';
}

size_t FormulaLexer::name_end(size_t at) const {
    while (at < formula_.size() && is_name_char(formula_[at])) ++at;
    return at;
}

// Tries a cell or an area of two cells first, then whole columns, then whole rows.
bool FormulaLexer::reference_at(size_t at, ReferenceSyntax& reference, size_t& end) const {
    int32_t row = 0, column = 0, row2 = 0, column2 = 0;
    size_t e = cell_at(at, row, column);
    if (e != std::string_view::npos) {
        reference.first_row = reference.last_row = row;
        reference.first_column = reference.last_column = column;
        if (e < formula_.size() && formula_[e] == ':') {
            const size_t e2 = cell_at(e + 1, row2, column2);
            // If the second cell fails, the first cell alone is tried below. "A1:B" gives A1, with
            // ':' left for the next token.
            if (e2 != std::string_view::npos && ends_word(e2)) {
                // min and max put the corners in order, so "B5:A1" becomes A1:B5.
                reference.first_row = std::min(row, row2);
                reference.last_row = std::max(row, row2);
                reference.first_column = std::min(column, column2);
                reference.last_column = std::max(column, column2);
                reference.is_area = true;
                end = e2;
                return true;
            }
        }
        end = e;
        // "A1x" fails here, and word goes on to read a name.
        return ends_word(e);
    }
    // "A:C" reaches here because the cell read fails at ':' for want of a row.
    if ((e = columns_at(at, column, column2)) != std::string_view::npos && ends_word(e)) {
        reference.first_row = 0;
        reference.last_row = kLastRow;
        reference.first_column = std::min(column, column2);
        reference.last_column = std::max(column, column2);
        reference.is_area = true;
        end = e;
        return true;
    }
    if ((e = rows_at(at, row, row2)) != std::string_view::npos && ends_word(e)) {
        reference.first_column = 0;
        reference.last_column = kLastColumn;
        reference.first_row = std::min(row, row2);
        reference.last_row = std::max(row, row2);
        reference.is_area = true;
        end = e;
        return true;
    }
    return false;
}

// 'My Sheet'! or Sheet1! or Sheet1:Sheet3!; `malformed` for a quoted name
// never closed or not followed by "!".
bool FormulaLexer::sheet_prefix_at(size_t at, ReferenceSyntax& reference, size_t& end, bool& malformed) const {
    malformed = false;
    // In a quoted name, '' stands for one quote, and the name may hold "First:Last".
    if (formula_[at] == '\'') {
        std::string names;
        for (size_t i = at + 1; i < formula_.size(); ++i) {
            if (formula_[i] != '\'') {
                names += formula_[i];
                continue;
            }
            if (i + 1 < formula_.size() && formula_[i + 1] == '\'') {
                names += '\'';
                ++i;
                continue;
            }
            // An empty quoted name, or one not followed by "!", breaks out to the malformed case.
            if (i + 1 >= formula_.size() || formula_[i + 1] != '!' || names.empty()) break;
            split_sheets(names, reference);
            // `end` is past the "!".
            end = i + 2;
            return true;
        }
        malformed = true;
        return false;
    }
    size_t e = name_end(at);
    // The colon joins two sheet names only when a name and "!" follow it; otherwise `e` stays at
    // the end of the first name.
    if (e < formula_.size() && formula_[e] == ':') {
        const size_t e2 = name_end(e + 1);
        if (e2 > e + 1 && e2 < formula_.size() && formula_[e2] == '!') e = e2;
    }
    // For "A1:B2" no "!" follows "B2", so `e` stays at the colon and no prefix is found.
    if (e == at || e >= formula_.size() || formula_[e] != '!') return false;
    split_sheets(formula_.substr(at, e - at), reference);
    end = e + 1;
    return true;
}

void FormulaLexer::word(FormulaToken& token) {
    size_t start = at_;
    bool malformed = false;
    // `start` moves past the prefix only when one is found; otherwise it stays at at_.
    const bool prefixed = sheet_prefix_at(at_, token.reference, start, malformed);
    if (malformed) {
        token.kind = FormulaToken::Kind::Malformed;
        token.text = formula_.substr(at_);
        at_ = token.end = formula_.size();
        return;
    }
    size_t end = start;
    // "Sheet1!#REF!" is a broken reference whose sheet names stay in token.reference.
    if (prefixed && equal_upper(formula_.substr(start, 5), "#REF!")) {
        token.kind = FormulaToken::Kind::Reference;
        token.reference.is_broken = true;
        at_ = token.end = start + 5;
        return;
    }
    if (reference_at(start, token.reference, end)) {
        token.kind = FormulaToken::Kind::Reference;
        at_ = token.end = end;
        return;
    }
    // Only an unprefixed word can be a number; "Sheet1!1" falls through to the Malformed case
    // below.
    if (!prefixed && (is_digit(formula_[start]) || formula_[start] == '.')) {
        number(token);
        return;
    }
    end = name_end(start);
    // Covers the prefix and at least one more byte, so the lexer always moves on.
    if (end == start || !starts_name(formula_[start])) {
        token.kind = FormulaToken::Kind::Malformed;
        token.text = formula_.substr(at_, std::max(end, start + 1) - at_);
        at_ = token.end = std::max(end, start + 1);
        return;
    }
    token.text = formula_.substr(start, end - start);
    at_ = token.end = end;
    // A prefixed word that is no reference is a name local to that sheet.
    if (prefixed) {
        token.kind = FormulaToken::Kind::Name;
        token.name_sheet = token.reference.first_sheet;
        return;
    }
    size_t after = end;
    while (after < formula_.size() && is_blank(formula_[after])) ++after;
    if (after < formula_.size() && formula_[after] == '(') {
        token.kind = FormulaToken::Kind::Function;
        return;
    }
    if (equal_upper(token.text, "TRUE") || equal_upper(token.text, "FALSE")) {
        token.kind = FormulaToken::Kind::Boolean;
        // The first letter alone tells TRUE from FALSE, since the text is one of the two.
        token.boolean = upper(token.text[0]) == 'T';
        return;
    }
    token.kind = FormulaToken::Kind::Name;
}

void FormulaLexer::number(FormulaToken& token) {
    size_t i = at_;
    while (i < formula_.size() && is_digit(formula_[i])) ++i;
    // Digits, an optional point, more digits, then an exponent, as in "1.5E+3".
    if (i < formula_.size() && formula_[i] == '.') ++i;
    while (i < formula_.size() && is_digit(formula_[i])) ++i;
    if (i < formula_.size() && (formula_[i] == 'E' || formula_[i] == 'e')) {
        size_t j = i + 1;
        if (j < formula_.size() && (formula_[j] == '+' || formula_[j] == '-')) ++j;
        const size_t digits = j;
        while (j < formula_.size() && is_digit(formula_[j])) ++j;
        // An "E" with no digit after it puts `i` past the end, which fails the test below and
        // makes the word Malformed.
        i = j > digits ? j : formula_.size() + 1;
    }
    const bool digit_seen = std::any_of(formula_.begin() + static_cast<ptrdiff_t>(at_),
                                        formula_.begin() + static_cast<ptrdiff_t>(std::min(i, formula_.size())), is_digit);
    // Needs at least one digit, so "." alone fails, and must not run into name characters, so
    // "12ab" is Malformed.
    if (i <= formula_.size() && digit_seen && (i == formula_.size() || !is_name_char(formula_[i]))) {
        std::string_view digits = formula_.substr(at_, i - at_);
        // Whole numbers of up to 15 digits are exact as doubles: read them directly.
        if (digits.size() <= 15 && std::all_of(digits.begin(), digits.end(), is_digit)) {
            int64_t whole = 0;
            for (char d : digits) whole = whole * 10 + (d - '0');
            token.kind = FormulaToken::Kind::Number;
            token.number = static_cast<double>(whole);
            token.text = digits;
            at_ = token.end = i;
            return;
        }
        // from_chars does not take "5." or ".5" alike everywhere: a trailing
        // point is dropped, and a leading one read as "0.".
        if (digits.back() == '.') digits.remove_suffix(1);
        std::string led;
        if (digits.front() == '.') digits = led.append("0").append(digits);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), token.number);
        // from_chars must take every character; a value out of range, such as "1E999", fails here
        // and the word is Malformed.
        if (ec == std::errc() && end == digits.data() + digits.size()) {
            token.kind = FormulaToken::Kind::Number;
            token.text = formula_.substr(at_, i - at_);
            at_ = token.end = i;
            return;
        }
    }
    // The Malformed token covers the whole run of name characters, and at least one byte.
    i = std::min(name_end(at_), formula_.size());
    token.kind = FormulaToken::Kind::Malformed;
    token.text = formula_.substr(at_, std::max(i, at_ + 1) - at_);
    at_ = token.end = std::max(i, at_ + 1);
}

}  // namespace tova::model
