// The tokenizer of argument lists, statements and expressions, the comma list
// splitter and quote removal.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "kernel/arglist.hpp"
#include "kernel/failure.hpp"
#include "platform/encoding.hpp"

namespace tova::args {
namespace {

// What a byte is to the scanner, looked up once per byte: statement lists are
// long runs of plain tokens.
enum ByteClass : uint8_t {
    kBlank = 1,     // separates tokens
    kCloses = 2,    // ends a plain token in every mode: "=" and the quotes
    kOperator = 4,  // ends a plain token in expression mode
    kMultibyte = 8, // may open a multibyte character: no character set has a lead byte below 0x80
};

constexpr std::array<uint8_t, 256> kByteClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (unsigned char c : std::string_view(" \t\r\n")) classes[c] |= kBlank;
    for (unsigned char c : std::string_view("=\"'")) classes[c] |= kCloses;
    for (unsigned char c : std::string_view("%()*+,-/^")) classes[c] |= kOperator;
    for (size_t c = 0x80; c < classes.size(); ++c) classes[c] |= kMultibyte;
    return classes;
}();

uint8_t class_of(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

bool is_blank(char c) { return (class_of(c) & kBlank) != 0; }

bool is_operator(char c) { return (class_of(c) & kOperator) != 0; }

// The classes that end a plain token in a mode.
uint8_t plain_enders(Mode mode) { return kBlank | kCloses | (mode == Mode::Expression ? kOperator : 0); }

size_t max_length(Mode mode) {
    switch (mode) {
        case Mode::Statement: return kStatementMax;
        case Mode::Expression: return kExpressionMax;
        case Mode::Argument: break;
    }
    return kArgumentMax;
}

enum class Scan { Closed, SourceEnded, TooLong, QuoteOpen };

// Reads one token: every byte goes through take() or put(), which keep the
// token within its maximum.
class TokenScanner {
public:
    TokenScanner(int charset, std::string_view source, size_t position, std::string& token, size_t max)
        : charset_(charset), source_(source), position_(position), token_(token), max_(max) {}

    size_t position() const { return position_; }

    Scan scan(Mode mode) {
        while (!at_end() && is_blank(peek())) ++position_;
        if (at_end()) return Scan::SourceEnded;
        char c = peek();
        if (c == '=' || (mode == Mode::Expression && is_operator(c))) return take(1) ? Scan::Closed : Scan::TooLong;
        if (c == '\'') return scan_single_quoted();
        if (c == '"') return mode == Mode::Statement ? scan_statement_quoted() : scan_double_quoted(mode);
        return scan_plain(mode);
    }

private:
    bool at_end() const { return position_ >= source_.size(); }
    char peek(size_t ahead = 0) const {
        return position_ + ahead < source_.size() ? source_[position_ + ahead] : '\0';
    }
    bool ends_after(size_t ahead) const { return position_ + ahead >= source_.size(); }

    // Copies `count` source bytes.
    bool take(size_t count) {
        if (token_.size() + count > max_) return false;
        token_.append(source_.substr(position_, count));
        position_ += count;
        return true;
    }

    // Copies one character: a multibyte character whole when all of it is
    // there and every trail byte can continue it, otherwise the lead byte
    // alone, so a lead byte never swallows a quote, a blank or the end.
    bool take_char() { return take(enc::char_length(charset_, source_, position_)); }

    // Writes a byte of its own and skips `skipped` source bytes.
    bool put(char c, size_t skipped) {
        if (token_.size() + 1 > max_) return false;
        token_.push_back(c);
        position_ += skipped;
        return true;
    }

    static bool ends_plain(char c, Mode mode) { return (class_of(c) & plain_enders(mode)) != 0; }

    Scan scan_plain(Mode mode) {
        const uint8_t run_enders = plain_enders(mode) | kMultibyte;
        while (!at_end()) {
            // A run of single-byte characters goes in one piece.
            size_t run = position_;
            while (run < source_.size() && (class_of(source_[run]) & run_enders) == 0) ++run;
            if (run > position_ && !take(run - position_)) return Scan::TooLong;
            if (at_end()) break;
            if (ends_plain(peek(), mode)) return Scan::Closed;
            if (!take_char()) return Scan::TooLong;
        }
        return Scan::SourceEnded;
    }

    // Argument and expression mode: the next double quote closes the token; in
    // expression mode a doubled one stands for one quote and does not.
    Scan scan_double_quoted(Mode mode) {
        if (!take(1)) return Scan::TooLong;
        while (!at_end()) {
            if (peek() == '"') {
                if (mode == Mode::Expression && peek(1) == '"') {
                    if (!put('"', 2)) return Scan::TooLong;
                    continue;
                }
                return take(1) ? Scan::Closed : Scan::TooLong;
            }
            if (!take_char()) return Scan::TooLong;
        }
        return Scan::SourceEnded;
    }

    // Statement mode: values are long texts that may hold quotes, so only a
    // quote followed by a blank or the end closes the token.
    Scan scan_statement_quoted() {
        if (!take(1)) return Scan::TooLong;
        while (!at_end()) {
            if (peek() == '"') {
                if (peek(1) == '"') {
                    if (!put('"', 2)) return Scan::TooLong;
                    continue;
                }
                // A ";" that ends the whole text is dropped after the value, as after any token;
                // the blanks before the quote are the value's own.
                if (ends_after(1) || is_blank(peek(1)) || (peek(1) == ';' && ends_after(2)))
                    return take(1) ? Scan::Closed : Scan::TooLong;
            }
            if (!take_char()) return Scan::TooLong;
        }
        return Scan::QuoteOpen;
    }

    // A quote right after the opening one is copied with the character after
    // it, so that a name opening with a doubled quote does not end there.
    Scan scan_single_quoted() {
        if (!take(1)) return Scan::TooLong;
        if (peek() == '\'') {
            if (!take(1)) return Scan::TooLong;
            if (!at_end() && !take_char()) return Scan::TooLong;
        }
        while (!at_end()) {
            if (peek() == '\'') return take(1) ? Scan::Closed : Scan::TooLong;
            if (!take_char()) return Scan::TooLong;
        }
        return Scan::SourceEnded;
    }

    int charset_;
    std::string_view source_;
    size_t position_;
    std::string& token_;
    size_t max_;
};

}  // namespace

int next_token(int charset, std::string_view source, size_t& position, std::string& token, Mode mode) {
    token.clear();
    TokenScanner scanner(charset, source, position, token, max_length(mode));
    Scan result = scanner.scan(mode);
    if (result == Scan::TooLong) {
        token.clear();
        return kTooLong;
    }
    position = scanner.position();
    // A value whose quote never closes swallowed the rest of the text: it is kept for the message.
    if (result == Scan::QuoteOpen) return kOpenQuote;
    // One ";" ending the whole text is ignored; a lone one leaves no token.
    if (result == Scan::SourceEnded && !token.empty() && token.back() == ';') token.pop_back();
    return token.empty() ? kNothing : 0;
}

bool take_equals(std::string_view source, size_t& position) {
    size_t at = position;
    while (at < source.size() && is_blank(source[at])) ++at;
    if (at == source.size() || source[at] != '=') return false;
    position = at + 1;
    return true;
}

int fail_too_long(XLS_LOG& log, int charset, std::string_view source, size_t position, size_t max) {
    // Enough of the token to find it in the list; all of it would fill the message.
    constexpr size_t kShownBytes = 40;
    std::string_view rest = source.substr(std::min(position, source.size()));
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t\r\n"), rest.size()));
    std::string shown(rest.substr(0, enc::char_boundary(charset, rest, kShownBytes)));
    shown += "...";
    return fail(log, kBadArgument, Msg::KeywordTooLong,
                {std::string_view(quoted(charset, shown)), static_cast<long long>(max)});
}

int next_list_item(std::string_view source, size_t& position, std::string& item) {
    item.clear();
    size_t start = source.find_first_not_of(',', position);
    if (start == std::string_view::npos) {
        position = source.size();
        return kNothing;
    }
    size_t end = source.find(',', start);
    if (end == std::string_view::npos) end = source.size();
    size_t length = end - start;
    if (end == source.size() && source[end - 1] == ';') --length;
    if (length > kListItemMax) return kTooLong;
    item.assign(source.substr(start, length));
    position = end;
    return item.empty() ? kNothing : 0;
}

std::string_view without_quotes(std::string_view text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2) : text;
}

void remove_quotes(std::string& text) {
    if (without_quotes(text).size() != text.size()) {
        text.pop_back();
        text.erase(0, 1);
    }
}

}  // namespace tova::args
