/*
 * Splits a number format code into pieces by scanning left to right and choosing each piece by the
 * character it starts with. A bracket or quote reads up to its closing mark. A backslash,
 * underscore or asterisk takes the next UTF-8 character. "general" in any case is one piece, and a
 * run of other ASCII characters becomes one Symbols piece. Anything else is taken one character at
 * a time. Every piece is a view into the code, so the code must outlive the result.
 */
#include "model/format_code_pieces.hpp"

#include "platform/ascii.hpp"
#include "platform/encoding.hpp"

namespace tova::model {
namespace {

constexpr std::string_view kGeneralKeyword = "general";

bool is_general_at(std::string_view code, size_t at) {
    // substr clips at the end of the code, so near the end a shorter text is compared against the
    // keyword.
    return equals_ignoring_case(code.substr(at, kGeneralKeyword.size()), kGeneralKeyword);
}

// An ASCII character that marks no other piece.
bool is_symbol(std::string_view code, size_t at) {
    constexpr std::string_view kMarks = "[\"\\_*";
    const char c = code[at];
    // Bytes from 0x80 up belong to non-ASCII characters and never join a run. "general" is
    // excluded, so a run such as "0general" stops before the keyword.
    return static_cast<unsigned char>(c) < 0x80 && kMarks.find(c) == std::string_view::npos && !is_general_at(code, at);
}

// The text from `at` to the `close` character (or the end), and where reading goes on.
std::string_view enclosed(std::string_view code, size_t& at, char close) {
    const size_t end = code.find(close, at + 1);
    // With "[Red]0" and `at` 0, `end` is 4, the inside is substr(1, 3) = "Red", and reading goes
    // on at 5.
    const std::string_view inside = code.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
    // With no closing mark, the rest of the code is the piece and reading ends.
    at = end == std::string_view::npos ? code.size() : end + 1;
    return inside;
}

// The character after a backslash, underscore or asterisk, taken with it.
std::string_view marked(std::string_view code, size_t& at) {
    const std::string_view character = character_at(code, at + 1);
    // At the end of the code the character is empty, so only the mark itself is skipped and the
    // piece's text is empty.
    at += 1 + character.size();
    return character;
}

}  // namespace

std::string_view character_at(std::string_view text, size_t at) {
    // The character runs from `at` to where the encoding layer says the next one starts.
    return text.substr(at, enc::next_char(enc::kUtf8, text, at) - at);
}

std::vector<FormatPiece> format_pieces(std::string_view code) {
    std::vector<FormatPiece> pieces;
    for (size_t at = 0; at < code.size();) {
        const char c = code[at];
        if (c == '[') {
            pieces.push_back({FormatPieceKind::Bracketed, enclosed(code, at, ']')});
        } else if (c == '"') {
            pieces.push_back({FormatPieceKind::Quoted, enclosed(code, at, '"')});
        } else if (c == '\\') {
            pieces.push_back({FormatPieceKind::Quoted, marked(code, at)});
        } else if (c == '_') {
            pieces.push_back({FormatPieceKind::Spacing, marked(code, at)});
        } else if (c == '*') {
            pieces.push_back({FormatPieceKind::Filling, marked(code, at)});
        } else if (is_general_at(code, at)) {
            pieces.push_back({FormatPieceKind::General, code.substr(at, kGeneralKeyword.size())});
            at += kGeneralKeyword.size();
        } else if (is_symbol(code, at)) {
            const size_t start = at;
            while (at < code.size() && is_symbol(code, at)) ++at;
            pieces.push_back({FormatPieceKind::Symbols, code.substr(start, at - start)});
        } else {
            // Only non-ASCII characters reach here, each as its own piece.
            const std::string_view character = character_at(code, at);
            pieces.push_back({FormatPieceKind::Character, character});
            at += character.size();
        }
    }
    return pieces;
}

}  // namespace tova::model
