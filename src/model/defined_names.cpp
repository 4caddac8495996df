/*
 * Decides whether a UTF-8 text may serve as a defined name, and finds a name in a list.
 * valid_defined_name first turns away spellings that read as A1 or R1C1 cell references and the
 * reserved _xlnm. prefix. It then decodes the text character by character, checking the first
 * against the start rule and the rest against the continue rule. find_defined_name scans the list
 * in order with ASCII case ignored.
 */
#include "model/defined_names.hpp"

#include <algorithm>

#include "model/cell_ref.hpp"
#include "platform/ascii.hpp"
#include "platform/utf8.hpp"

namespace tova::model {
namespace {

constexpr size_t kMaxNameCharacters = 255;

bool is_ascii_letter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Characters beyond ASCII (kana, kanji, accented letters) count as letters.
bool starts_name(char32_t c) { return is_ascii_letter(c) || c == '_' || c == '\\' || c >= 0x80; }
bool continues_name(char32_t c) { return starts_name(c) || (c >= '0' && c <= '9') || c == '.'; }

bool all_digits(std::string_view text) { return std::all_of(text.begin(), text.end(), is_ascii_digit); }

// A1 style: one to three letters naming a column, then a row number within the sheet.
bool is_a1_reference(std::string_view name) {
    const size_t letters = name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // letters is the count of leading ASCII letters; none, nothing but letters, or more than three
    // means no reference, so "ABCD1" may be a name.
    if (letters == 0 || letters == std::string_view::npos || letters > 3) return false;
    const std::string_view digits = name.substr(letters);
    // Digit runs longer than seven are no reference, which also keeps std::stol in range:
    // "A12345678" may be a name.
    if (!all_digits(digits) || digits.size() > 7) return false;
    const long row = std::stol(std::string(digits));
    return column_from_letters(name.substr(0, letters)) >= 0 && row >= 1 && row <= kLastRow + 1;
}

// R1C1 style: R, C, R1, C1, RC, R1C1 (either case).
bool is_r1c1_reference(std::string_view name) {
    size_t at = 0;
    // Each part takes its letter in either case and then any run of digits, so "R" alone and "c12"
    // both match; a part that finds no letter consumes nothing.
    auto part = [&](char letter) {
        if (at >= name.size() || ascii_lower(name[at]) != letter) return false;
        ++at;
        while (at < name.size() && is_ascii_digit(name[at])) ++at;
        return true;
    };
    const bool row = part('r');
    const bool column = part('c');
    // R must come before C, at least one must be present and nothing may follow: "RC1" matches,
    // while "CR" leaves the "R" unread and fails.
    return (row || column) && at == name.size();
}

}  // namespace

bool valid_defined_name(std::string_view name) {
    if (name.empty() || is_a1_reference(name) || is_r1c1_reference(name)) return false;
    // The reserved prefix is compared without regard to case, so "_XLNM.Print_Area" is refused
    // too.
    if (name.size() >= 6 && equals_ignoring_case(name.substr(0, 6), "_xlnm.")) return false;
    size_t characters = 0;
    for (size_t at = 0; at < name.size();) {
        const enc::Utf8Char c = enc::decode_utf8(name, at);
        if (!c.valid || !(at == 0 ? starts_name(c.code) : continues_name(c.code))) return false;
        at += c.length;
        ++characters;
    }
    // The limit counts characters, not bytes: 255 kana pass although they take 765 bytes.
    return characters <= kMaxNameCharacters;
}

// A linear scan, so with duplicate spellings the earliest entry wins.
const DefinedName* find_defined_name(const std::vector<DefinedName>& names, std::string_view name) {
    auto found = std::find_if(names.begin(), names.end(),
                              [name](const DefinedName& n) { return equals_ignoring_case(n.name, name); });
    return found == names.end() ? nullptr : &*found;
}

}  // namespace tova::model
