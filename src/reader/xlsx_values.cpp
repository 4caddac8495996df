/*
 * Parses the text forms a package uses: A1 cell and range references, counts and reals that must
 * fill their whole text, and boolean attribute values. It also appends text up to a byte limit
 * without splitting a UTF-8 character, and decodes cell text. Parsers report failure with false or
 * -1 and never return a partial result.
 */
#include "reader/xlsx_values.hpp"

#include <charconv>
#include <cmath>

#include "platform/encoding.hpp"

namespace tova::reader {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Letters count in base 26 without a zero, in either case. For example, "AB" gives 1 * 26 + 2 =
// 28, returned as the 0-based column 27.
int32_t parse_column_letters(std::string_view letters) {
    if (letters.empty() || letters.size() > 3) return -1;
    int32_t column = 0;
    for (char c : letters) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c < 'A' || c > 'Z') return -1;
        column = column * 26 + (c - 'A' + 1);
    }
    return column <= kSheetColumns ? column - 1 : -1;
}

// For example, "$B$12" gives column 1 and row 11. Text with no letters fails on the empty column.
bool parse_cell_ref(std::string_view text, int32_t& row, int32_t& column) {
    size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    size_t letters = i;
    while (i < text.size() && !is_digit(text[i]) && text[i] != '$') ++i;
    column = parse_column_letters(text.substr(letters, i - letters));
    if (column < 0) return false;
    if (i < text.size() && text[i] == '$') ++i;
    // At most seven digits and no leading zero. Seven digits cannot overflow the int32 sum that
    // follows.
    if (i >= text.size() || text.size() - i > 7 || text[i] == '0') return false;
    int32_t number = 0;
    for (; i < text.size(); ++i) {
        if (!is_digit(text[i])) return false;
        number = number * 10 + (text[i] - '0');
    }
    if (number < 1 || number > kSheetRows) return false;
    row = number - 1;
    return true;
}

// A single cell gives a one-cell range, and reversed corners are put in order: "C5:A1" gives rows
// 0 to 4 and columns 0 to 2.
bool parse_range_ref(std::string_view text, XLS_RECT& range) {
    size_t colon = text.find(':');
    std::string_view first = text.substr(0, colon);
    std::string_view last = colon == std::string_view::npos ? first : text.substr(colon + 1);
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!parse_cell_ref(first, r1, c1) || !parse_cell_ref(last, r2, c2)) return false;
    range.first_row = std::min(r1, r2);
    range.last_row = std::max(r1, r2);
    range.first_column = std::min(c1, c2);
    range.last_column = std::max(c1, c2);
    return true;
}

bool parse_count(std::string_view text, uint64_t limit, uint64_t& value) {
    if (text.empty()) return false;
    // Unsigned from_chars takes no sign, reports overflow through ec, and must consume every
    // character.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value <= limit;
}

bool parse_real(std::string_view text, double& value) {
    // from_chars does not accept a leading plus, so one is removed. Infinities and NaN are
    // refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool is_true(std::string_view text) { return text == "1" || text == "true"; }

// When the piece does not fit, as much as fits is appended and false is returned. With out at 3
// bytes, a limit of 5 and the piece "aé" (3 bytes), room is 2; byte 2 continues é, so only "a" is
// appended.
bool append_bounded(std::string& out, std::string_view piece, size_t limit) {
    if (out.size() + piece.size() <= limit) {
        out.append(piece);
        return true;
    }
    size_t room = limit > out.size() ? limit - out.size() : 0;
    // Continuation bytes (10xxxxxx) never start a character.
    while (room > 0 && (static_cast<unsigned char>(piece[room]) & 0xC0) == 0x80) --room;
    out.append(piece.substr(0, room));
    return false;
}

// Underscore escapes are decoded first. Then each CR directly before an LF is dropped, and a lone
// CR is kept.
void decode_cell_text(std::string& text) {
    enc::decode_underscore_escapes(text);
    if (text.find("\r\n") == std::string::npos) return;
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) text[kept++] = text[i];
    text.resize(kept);
}

}  // namespace tova::reader
