// The trail-byte rule, the charset-aware scanners and the conversion routes.
#include "platform/encoding.hpp"

#include <algorithm>

namespace tova::enc {

// Counts from the lead byte alone, so callers check with continues_char that the announced trail
// bytes are really there.
int trail_bytes(int charset, unsigned char byte) {
    switch (charset) {
        // Shift-JIS lead bytes; the 0xA0-0xDF between them are single-byte half-width katakana and
        // count 0.
        case kShiftJis: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ? 1 : 0;
        case kEucJp:
            if (byte == 0x8F) return 2;  // JIS X 0212
            return (byte >= 0xA1 && byte <= 0xFE) || byte == 0x8E ? 1 : 0;
        case kUtf8:
            if (byte >= 0xC0 && byte <= 0xDF) return 1;
            if (byte >= 0xE0 && byte <= 0xEF) return 2;
            if (byte >= 0xF0 && byte <= 0xF7) return 3;
            return 0;
        // Counts the bytes after the first of a unit: 1 for an ordinary two-byte unit, 3 when the
        // unit starts a surrogate pair, so the pair steps as one four-byte character.
        case kUtf16Be: return byte >= 0xD8 && byte <= 0xDB ? 3 : 1;
        default: return 0;
    }
}

int mb_trail_bytes(int charset, unsigned char byte, size_t& position) {
    int count = trail_bytes(charset, byte);
    position += static_cast<size_t>(count);
    return count;
}

bool continues_char(int charset, unsigned char byte) {
    switch (charset) {
        case kShiftJis: return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
        case kEucJp: return byte >= 0xA1 && byte <= 0xFE;
        case kUtf8: return byte >= 0x80 && byte <= 0xBF;
        // A UTF-16 unit's later bytes can be anything, so only the length check in char_length can
        // reject them.
        case kUtf16Be: return true;
        default: return false;
    }
}

size_t char_length(int charset, std::string_view text, size_t at) {
    const size_t trail = static_cast<size_t>(trail_bytes(charset, static_cast<unsigned char>(text[at])));
    // Compares with the bytes left after `at`, so at + trail is never formed. Example: Shift-JIS
    // 0x82 as the last byte announces 1 trail byte with 0 left, so it stands alone.
    if (trail > text.size() - at - 1) return 1;
    for (size_t i = 1; i <= trail; ++i)
        if (!continues_char(charset, static_cast<unsigned char>(text[at + i]))) return 1;
    return 1 + trail;
}

size_t next_char(int charset, std::string_view text, size_t position) {
    if (position >= text.size()) return text.size();
    return position + char_length(charset, text, position);
}

namespace {

// A lead byte whose trail bytes the end of the text cut off: what is there of
// them continues it, but not all of them are there.
bool cut_off_by_end(int charset, std::string_view text, size_t at) {
    const size_t trail = static_cast<size_t>(trail_bytes(charset, static_cast<unsigned char>(text[at])));
    // Only a character whose announced trail bytes reach or pass the end can be cut off. Example:
    // UTF-8 E3 81 at 0 announces 2; 0 + 2 is not below 2, and 81 continues it, so it is cut off.
    if (at + trail < text.size()) return false;
    for (size_t i = at + 1; i < text.size(); ++i)
        if (!continues_char(charset, static_cast<unsigned char>(text[i]))) return false;
    return true;
}

}  // namespace

size_t char_boundary(int charset, std::string_view text, size_t max_bytes) {
    size_t keep = 0;
    while (keep < text.size()) {
        const size_t length = char_length(charset, text, keep);
        // Example: UTF-8 "a" then E3 81 82 with max_bytes 3: the 'a' fits (keep 1), but the
        // three-byte character would end at 4 > 3, so 1 is returned. A lone lead byte inside the
        // text is kept as one byte.
        if ((length == 1 && cut_off_by_end(charset, text, keep)) || keep + length > max_bytes) break;
        keep += length;
    }
    return keep;
}

size_t utf8_char_count(std::string_view text) {
    size_t count = 0;
    // Steps with next_char, so a byte that starts no valid sequence counts as one character:
    // "\x80a" counts 2.
    for (size_t i = 0; i < text.size(); i = next_char(kUtf8, text, i)) ++count;
    return count;
}

namespace {

// Moves `position` past the quoted section that opens there. A doubled quote
// stands for itself when the quote can be doubled (apostrophes only).
int skip_quoted(int charset, std::string_view text, size_t& position, char quote, bool doubled_is_literal) {
    // When the byte is not the quote, returns 0 with position unchanged, so callers can try both
    // kinds in turn.
    if (position >= text.size() || text[position] != quote) return 0;
    size_t i = position + 1;
    while (i < text.size()) {
        if (text[i] == quote) {
            // Inside 'it''s' the pair '' is stepped over as one literal apostrophe; in a
            // double-quoted section the first '"' closes it.
            if (doubled_is_literal && i + 1 < text.size() && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            position = i + 1;
            return 0;
        }
        // Whole characters are stepped, so a trail byte is never compared with the quote.
        i = next_char(charset, text, i);
    }
    // The text ended inside the section; position is left at the opening quote.
    return -1;
}

}  // namespace

int skip_single_quoted(int charset, std::string_view text, size_t& position) {
    return skip_quoted(charset, text, position, '\'', true);
}

int skip_double_quoted(int charset, std::string_view text, size_t& position) {
    return skip_quoted(charset, text, position, '"', false);
}

int upper_unquoted(int charset, std::string& text) {
    size_t position = 0;
    while (position < text.size()) {
        // One single-quoted then one double-quoted section per step: a quote
        // right after a double-quoted section is taken as an ordinary byte.
        if (skip_single_quoted(charset, text, position) != 0) return -1;
        if (skip_double_quoted(charset, text, position) != 0) return -1;
        if (position >= text.size()) break;
        char& c = text[position];
        // Stepping whole characters matters here: a Shift-JIS trail byte can lie in 'a'-'z'
        // (0x61-0x7A) and must not be changed.
        if (trail_bytes(charset, static_cast<unsigned char>(c)) == 0 && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
        position = next_char(charset, text, position);
    }
    return 0;
}

void split_path(int charset, std::string& path, std::string& directory) {
    size_t separator = std::string::npos;
    // Scans whole characters, so a Shift-JIS trail byte 0x5C is not taken for '\'. Example:
    // "dir/sub\file.txt" gives directory "dir/sub" and path "file.txt".
    for (size_t i = 0; i < path.size(); i = next_char(charset, path, i))
        if (path[i] == '/' || path[i] == '\\') separator = i;
    // A separator at 0, as in "/file", also leaves the directory empty and the path unchanged.
    if (separator == std::string::npos || separator == 0) {
        directory.clear();
        return;
    }
    directory.assign(path, 0, separator);
    path.erase(0, separator + 1);
}

int swap_utf16(char* buffer, size_t length) {
    if (length % 2 != 0) return -1;
    // Turns big-endian UTF-16 into little-endian and back.
    for (size_t i = 0; i < length; i += 2) std::swap(buffer[i], buffer[i + 1]);
    return 0;
}

int nbsp_to_space16(char* buffer, size_t length) {
    if (length % 2 != 0) return -1;
    for (size_t i = 0; i < length; i += 2)
        if (static_cast<unsigned char>(buffer[i]) == 0xA0 && buffer[i + 1] == 0) buffer[i] = ' ';
    return 0;
}

bool is_hex_text(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

namespace {

using Step = std::string (*)(std::string_view);

// Every conversion goes through Shift-JIS or straight to UTF-8; EUC-JP is
// reached only from Shift-JIS.
struct Route {
    int from;
    int to;
    Step first;
    Step then;  // nullptr when one step suffices
};
// Looked up by exact (from, to). No row has the same set on both sides or a UTF-16 target, so
// conv_charset passes those through unchanged.
constexpr Route kRoutes[] = {
    {kShiftJis, kEucJp, sjis_to_euc, nullptr},
    {kShiftJis, kUtf8, sjis_to_utf8, nullptr},
    {kEucJp, kShiftJis, euc_to_sjis, nullptr},
    {kEucJp, kUtf8, euc_to_sjis, sjis_to_utf8},
    {kUtf8, kShiftJis, utf8_to_sjis, nullptr},
    {kUtf8, kEucJp, utf8_to_sjis, sjis_to_euc},
    {kUtf16Be, kShiftJis, utf16be_to_sjis, nullptr},
    {kUtf16Be, kEucJp, utf16be_to_sjis, sjis_to_euc},
    {kUtf16Be, kUtf8, utf16be_to_utf8, nullptr},
};

}  // namespace

std::string conv_charset(int from, int to, std::string_view text) {
    for (const Route& route : kRoutes) {
        if (route.from != from || route.to != to) continue;
        std::string result = route.first(text);
        // A two-step route runs its second step on the intermediate Shift-JIS text: EUC-JP to
        // UTF-8 is euc_to_sjis, then sjis_to_utf8.
        return route.then ? route.then(result) : result;
    }
    return std::string(text);
}

}  // namespace tova::enc
