// A number format code split into the pieces the spreadsheet reads it as.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tova::model {

enum class FormatPieceKind : uint8_t {
    Bracketed,  // [Red], [$-411], [h]: the text between the brackets
    Quoted,     // a quoted text or a backslash-escaped character, shown as it is
    Character,  // a character outside ASCII standing by itself
    Spacing,    // _x: a space as wide as the character
    Filling,    // *x: the character repeated to fill the cell
    General,    // the General keyword, in any case
    Symbols,    // a run of other ASCII characters: format letters, placeholders, signs, separators
};

struct FormatPiece {
    FormatPieceKind kind;
    std::string_view text;  // a view into the code
};

// The UTF-8 character of `text` that starts at `at` (empty at the end).
std::string_view character_at(std::string_view text, size_t at);

// The pieces of a UTF-8 format code, in order. A bracket or quote left open
// runs to the end of the code.
std::vector<FormatPiece> format_pieces(std::string_view code);

}  // namespace tova::model
