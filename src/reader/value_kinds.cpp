/*
 * Classifies number formats for the workbook readers. display_code_of_format reduces a format text
 * to its lowercased letters outside literals and maps them to a display code.
 * value_kind_of_format_id turns a format id into a value kind: first by the built-in id table,
 * then by matching the display code of the registry entry with that id against the code ranges.
 * Each code display_code_of_format returns, other than 100, falls within one of those ranges.
 */
#include "reader/value_kinds.hpp"

#include <algorithm>

namespace tova::reader {
namespace {

struct BuiltinKind {
    uint16_t id;
    ValueKind kind;
};

// Id 49 is "@": text, whose numbers stay numbers.
constexpr BuiltinKind kBuiltinKinds[] = {
    {9, kPercentValue},       {10, kPercentValue},      {14, kDateValue},         {15, kDateValue},
    {16, kDateValue},         {17, kDateValue},         {30, kDateValue},         {31, kDateValue},
    {55, kDateValue},         {56, kDateValue},         {58, kDateValue},         {18, kTimeValue},
    {20, kTimeValue},         {32, kTimeValue},         {19, kTimeSecondsValue},  {21, kTimeSecondsValue},
    {33, kTimeSecondsValue},  {45, kTimeSecondsValue},  {46, kTimeSecondsValue},  {47, kTimeSecondsValue},
    {22, kDateTimeValue},
};

struct CodeRange {
    uint16_t first, last;
    ValueKind kind;
};

// Ranges are inclusive at both ends, and the first one that holds a code decides its kind.
constexpr CodeRange kDisplayCodeKinds[] = {
    {301, 302, kDateValue}, {305, 315, kDateValue}, {319, 319, kDateValue}, {330, 335, kDateValue},
    {340, 343, kDateValue}, {303, 304, kDateTimeValue}, {401, 407, kDateTimeValue}, {501, 501, kPercentValue},
};

constexpr uint16_t kGeneralCode = 100;
constexpr uint16_t kDateCode = 302;
constexpr uint16_t kDateTimeCode = 303;
constexpr uint16_t kTimeCode = 401;
constexpr uint16_t kPercentCode = 501;

// The letters of a format that are not literal: bracketed sections, quoted
// texts and the character after a backslash or an underscore say nothing of its kind.
std::string format_letters(std::string_view text) {
    std::string letters;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            // When a quote or bracket is never closed, find gives npos, which min clamps to the
            // size, so the rest of the text is dropped and the loop ends.
            i = std::min(text.find('"', i + 1), text.size());
        } else if (c == '[') {
            i = std::min(text.find(']', i + 1), text.size());
        } else if (c == '\\' || c == '_' || c == '*') {
            // Skips the next character so that it never counts as a format letter.
            ++i;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            // A Shift-JIS lead byte takes its trail byte with it.
            if ((static_cast<unsigned char>(c) <= 0x9F || static_cast<unsigned char>(c) >= 0xE0)) ++i;
        } else {
            // Lowercasing lets "YYYY" and "yyyy" match the same letter tests below.
            letters += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
    }
    return letters;
}

}  // namespace

uint16_t display_code_of_format(std::string_view sjis_text) {
    std::string letters = format_letters(sjis_text);
    // Removes every "general" first, because its g would otherwise mark the format as a date.
    for (size_t at; (at = letters.find("general")) != std::string::npos;) letters.erase(at, 7);
    const bool date = letters.find_first_of("ydg") != std::string::npos;
    const bool time = letters.find_first_of("hs") != std::string::npos;
    // For example, "yyyy/mm/dd hh:mm" has both y and h, so it gives 303, while "0.0%" has neither
    // and gives 501.
    if (date && time) return kDateTimeCode;
    if (date) return kDateCode;
    if (time) return kTimeCode;
    if (letters.find('%') != std::string::npos) return kPercentCode;
    return kGeneralCode;
}

ValueKind value_kind_of_format_id(uint16_t id, const std::vector<model::XLS_NUMFMT>& registry) {
    if (id == 0) return kGeneralValue;
    for (const BuiltinKind& builtin : kBuiltinKinds)
        if (builtin.id == id) return builtin.kind;
    // When several registry entries share an id, the first one found decides the kind.
    auto format = std::find_if(registry.begin(), registry.end(), [&](const model::XLS_NUMFMT& f) { return f.id == id; });
    if (format == registry.end()) return kGeneralValue;
    for (const CodeRange& range : kDisplayCodeKinds)
        if (format->kind >= range.first && format->kind <= range.last) return range.kind;
    return kGeneralValue;
}

}  // namespace tova::reader
