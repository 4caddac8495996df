/*
 * Table-driven tests of the enc helpers for multibyte text: trail-byte counts, character
 * boundaries and lengths, quote skipping, case folding outside quotes, path splitting, UTF-16 byte
 * handling, hex checks and charset conversion. Each table row holds a charset, an input and the
 * expected result. Each test loops over its table and prints the input bytes through hex_bytes
 * when a row fails. Rows that pass plain numbers as the charset (0, 5, 9) expect no trail bytes
 * and no conversion.
 */
#include "platform/encoding.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/iconv_oracle.hpp"

namespace tova {
namespace {

using namespace enc;
using test::hex_bytes;

// For one charset and one lead byte, this row holds the number of trail bytes expected.
struct TrailCase {
    int charset;
    unsigned char byte;
    int trail;
};
// The rows walk the edges of each range. For kShiftJis, 0x81-0x9F and 0xE0-0xFC announce one trail
// byte, and 0x80, 0xA0-0xDF and 0xFD-0xFF announce none. For kEucJp, 0x8E and 0xA1-0xFE announce
// one and 0x8F announces two. For kUtf8, continuation bytes and 0xF8 upward announce none. For
// kUtf16Be, the first byte of a unit announces 1, or 3 for 0xD8-0xDB, which open a surrogate pair.
constexpr TrailCase kTrailCases[] = {
    {kShiftJis, 0x41, 0}, {kShiftJis, 0x80, 0}, {kShiftJis, 0x81, 1}, {kShiftJis, 0x82, 1},
    {kShiftJis, 0x9F, 1}, {kShiftJis, 0xA0, 0}, {kShiftJis, 0xA5, 0}, {kShiftJis, 0xDF, 0},
    {kShiftJis, 0xE0, 1}, {kShiftJis, 0xFC, 1}, {kShiftJis, 0xFD, 0}, {kShiftJis, 0xFF, 0},
    {kEucJp, 0x41, 0},    {kEucJp, 0x8E, 1},    {kEucJp, 0x8F, 2},    {kEucJp, 0xA0, 0},
    {kEucJp, 0xA1, 1},    {kEucJp, 0xFE, 1},    {kEucJp, 0xFF, 0},    {kUtf8, 0x00, 0},
    {kUtf8, 0x7F, 0},     {kUtf8, 0x80, 0},     {kUtf8, 0xBF, 0},     {kUtf8, 0xC0, 1},
    {kUtf8, 0xDF, 1},     {kUtf8, 0xE0, 2},     {kUtf8, 0xE3, 2},     {kUtf8, 0xEF, 2},
    {kUtf8, 0xF0, 3},     {kUtf8, 0xF7, 3},     {kUtf8, 0xF8, 0},     {kUtf8, 0xFF, 0},
    {kUtf16Be, 0x00, 1},  {kUtf16Be, 0xD7, 1},  {kUtf16Be, 0xD8, 3},  {kUtf16Be, 0xD9, 3},
    {kUtf16Be, 0xDB, 3},  {kUtf16Be, 0xDC, 1},  {kUtf16Be, 0xFF, 1},  {0, 0x82, 0},
    {5, 0xE3, 0},
};

TEST(TrailBytes, FollowTheTable) {
    for (const auto& c : kTrailCases) {
        // position starts at 10 so the test can see mb_trail_bytes advance it by exactly the trail
        // count; trail_bytes must give the same count without moving anything.
        size_t position = 10;
        EXPECT_EQ(mb_trail_bytes(c.charset, c.byte, position), c.trail) << c.charset << " " << int(c.byte);
        EXPECT_EQ(position, 10u + c.trail) << c.charset << " " << int(c.byte);
        EXPECT_EQ(trail_bytes(c.charset, c.byte), c.trail);
    }
}

// char_boundary must return the length of the longest prefix, at most max bytes, that ends on a
// character boundary.
struct BoundaryCase {
    int charset;
    std::string_view text;
    size_t max;
    size_t keep;
};
// With "a" followed by a Shift_JIS pair and max 2, only 1 byte is kept, because 2 would cut the
// pair. A Shift_JIS lead byte at the end of the text is dropped. A lead byte followed by a byte
// that cannot continue it is kept as a character of its own, so all 4 bytes of the quote case are
// kept. A three-byte EUC-JP character under max 2 keeps nothing.
constexpr BoundaryCase kBoundaryCases[] = {
    {kShiftJis, "a\x82\xA0", 2, 1},
    {kShiftJis, "a\x82\xA0", 3, 3},
    {kShiftJis, "a\x82", 10, 1},  // a lead byte without its trail byte is no character
    {kShiftJis, "", 5, 0},
    {kUtf8, "\xE3\x81\x82\xE3\x81\x84", 5, 3},
    {kUtf8, "\xE3\x81\x82\xE3\x81\x84", 6, 6},
    {kUtf8, "\x80" "a", 1, 1},
    {kUtf8, "\xE3" "ab", 10, 3},  // a lone lead byte is a character of its own
    {kShiftJis, "a\x82\"b", 10, 4},
    {kEucJp, "\x8F\xB0\xA1", 2, 0},
    {kEucJp, "\x8E\xB1\xA4\xA2", 3, 2},
    {kUtf16Be, std::string_view("\x00\x41\xD8\x3D\xDE\x00", 6), 5, 2},
};

TEST(CharBoundary, NeverSplitsACharacter) {
    for (const auto& c : kBoundaryCases) EXPECT_EQ(char_boundary(c.charset, c.text, c.max), c.keep) << hex_bytes(c.text);
}

// A character is its lead byte with every trail byte it announces, each one a
// byte that can continue it; otherwise the lead byte stands alone.
TEST(CharLength, OnlyContinuationBytesCompleteACharacter) {
    struct Case {
        int charset;
        std::string_view text;
        size_t length;
    };
    // Valid trail bytes are set against near misses. For kShiftJis, 0x40-0x7E and 0x80-0xFC
    // complete a pair, while 0x7F, 0x3F, 0xFD, spaces, quotes and line feeds leave length 1. 0xB1
    // is a single-byte character, so 0xB1 0xA0 has length 1. A UTF-8 sequence missing its last
    // continuation byte also counts as its lead byte alone.
    constexpr Case kCases[] = {
        {kShiftJis, "\x82\xA0", 2}, {kShiftJis, "\x82\x40", 2}, {kShiftJis, "\x82\x7E", 2},
        {kShiftJis, "\x82\x80", 2}, {kShiftJis, "\xE0\xFC", 2}, {kShiftJis, "\x82\x7F", 1},
        {kShiftJis, "\x82\x3F", 1}, {kShiftJis, "\x82\xFD", 1}, {kShiftJis, "\x82\"", 1},
        {kShiftJis, "\x82 ", 1},     {kShiftJis, "\x82=", 1},     {kShiftJis, "\x82\x0A", 1},
        {kShiftJis, "\x82", 1},      {kShiftJis, "\xB1\xA0", 1}, {kEucJp, "\xA4\xA2", 2},
        {kEucJp, "\xA4\xFE", 2},    {kEucJp, "\xA4\xA0", 1},    {kEucJp, "\xA4\xFF", 1},
        {kEucJp, "\xA4\"", 1},       {kEucJp, "\x8E\xB1", 2},    {kEucJp, "\x8E=", 1},
        {kEucJp, "\x8F\xB0\xA1", 3}, {kEucJp, "\x8F\xB0 ", 1},   {kEucJp, "\x8F\xB0", 1},
        {kUtf8, "\xE3\x81\x82", 3}, {kUtf8, "\xE3\x81\"", 1},  {kUtf8, "\xC3\xBF", 2},
        {kUtf8, "\xC3\xC0", 1},     {kUtf8, "\xF0\x9F\x98\x80", 4}, {kUtf8, "\xF0\x9F\x98", 1},
        {kUtf8, "\x80", 1},          {kUtf16Be, "\x30\x42", 2},  {kUtf16Be, std::string_view("\xD8\x3D\xDE\x00", 4), 4},
    };
    // Every length is measured from offset 0 of its text.
    for (const auto& c : kCases) EXPECT_EQ(char_length(c.charset, c.text, 0), c.length) << hex_bytes(c.text);
}

TEST(NextChar, StopsAtTheEndOfTheText) {
    // Gives the offset just past the character that starts at the given offset. An incomplete
    // sequence counts as its lead byte alone, so "a" plus two bytes of a four-byte sequence gives
    // 2. At the end of the text the offset stays where it is.
    EXPECT_EQ(next_char(kShiftJis, "a\x82\xA0", 1), 3u);
    EXPECT_EQ(next_char(kShiftJis, "a\x82", 1), 2u);
    EXPECT_EQ(next_char(kUtf8, "a\xF0\x9F", 1), 2u);
    EXPECT_EQ(next_char(kShiftJis, "a\x82\"", 1), 2u);
    EXPECT_EQ(next_char(kUtf8, "ab", 2), 2u);
}

TEST(Utf8CharCount, CountsSequencesOnce) {
    EXPECT_EQ(utf8_char_count("a\xE3\x81\x82" "b"), 3u);
    EXPECT_EQ(utf8_char_count(""), 0u);
    EXPECT_EQ(utf8_char_count("\x80\x80"), 2u);  // stray continuation bytes
    EXPECT_EQ(utf8_char_count("a\xE3"), 2u);     // cut-off sequence
}

// start is where the opening quote is looked for. A result of 0 moves position to just past the
// closing quote; a result of -1 leaves position at start.
struct QuoteCase {
    bool single;
    int charset;
    std::string_view text;
    size_t start;
    int result;
    size_t end;
};
// Inside single quotes a doubled quote is an escape, so "'a''b'c" ends at 6. Inside double quotes
// the first quote closes, so the doubled case ends at 3. An unclosed section returns -1. A
// position at the end of the text, or not on the matching quote, returns 0 and leaves position
// unchanged.
constexpr QuoteCase kQuoteCases[] = {
    {true, kShiftJis, "'abc'x", 0, 0, 5},
    {true, kShiftJis, "x'a'", 0, 0, 0},  // no quote at the position
    {true, kShiftJis, "'a''b'c", 0, 0, 6},
    {true, kShiftJis, "'a'''", 0, 0, 5},
    {true, kShiftJis, "'abc", 0, -1, 0},
    {true, kShiftJis, "'\x82'", 0, 0, 3},  // a quote cannot continue a character: it closes
    {true, kShiftJis, "'\x82", 0, -1, 0},
    {true, kUtf8, "'\xE3\x81\x82'", 0, 0, 5},
    {true, kShiftJis, "ab", 2, 0, 2},
    {true, kShiftJis, "\"a\"", 0, 0, 0},
    {false, kShiftJis, "\"a'b\"c", 0, 0, 5},
    {false, kShiftJis, "\"a\"\"b\"", 0, 0, 3},  // the first double quote closes
    {false, kShiftJis, "x\"\x93\xFA\"", 1, 0, 5},
    {false, kShiftJis, "\"abc", 0, -1, 0},
    {false, kShiftJis, "'a'", 0, 0, 0},
};

TEST(Quotes, SkipWholeSections) {
    for (const auto& c : kQuoteCases) {
        size_t position = c.start;
        int result = c.single ? skip_single_quoted(c.charset, c.text, position)
                              : skip_double_quoted(c.charset, c.text, position);
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
    }
}

// The text is folded in place. An unclosed single quote gives -1, after the text before it has
// been folded.
struct UpperCase {
    int charset;
    const char* text;
    int result;
    const char* folded;
};
// The second byte of the Shift_JIS pair 0x83 0x61 is left as it is although it reads as 'a',
// because the pair is stepped over whole. With charset 0 every byte stands alone, so the 'z' after
// 0x82 is still folded.
constexpr UpperCase kUpperCases[] = {
    {kShiftJis, "a'b''c'd", 0, "A'b''c'D"},
    {kShiftJis, "a'bc", -1, "A'bc"},
    {kShiftJis, "ab\"cd\"ef", 0, "AB\"cd\"EF"},
    {kShiftJis, "'x'\"y\"z", 0, "'x'\"y\"Z"},
    {kShiftJis, "x\x83\x61y", 0, "X\x83\x61Y"},  // the trail byte reads as 'a'
    {kShiftJis, "a\x82", 0, "A\x82"},
    {kShiftJis, "", 0, ""},
    {kUtf8, "s\xE3\x81\x82t", 0, "S\xE3\x81\x82T"},
    {0, "a\x82z", 0, "A\x82Z"},
};

TEST(UpperUnquoted, FoldsOnlyOutsideQuotes) {
    for (const auto& c : kUpperCases) {
        std::string text = c.text;
        EXPECT_EQ(upper_unquoted(c.charset, text), c.result) << c.text;
        EXPECT_EQ(text, c.folded) << c.text;
    }
}

// split_path leaves the name in path and overwrites directory, which starts as "old" so that an
// empty result is visible.
struct PathCase {
    int charset;
    const char* path;
    const char* directory;
    const char* name;
};
constexpr PathCase kPathCases[] = {
    {kShiftJis, "C:\\dir\\f.xlsx", "C:\\dir", "f.xlsx"},
    {kShiftJis, "f.xlsx", "", "f.xlsx"},
    {kShiftJis, "\\f.xlsx", "", "\\f.xlsx"},
    {kShiftJis, "a/b\\c/d", "a/b\\c", "d"},
    {kShiftJis, "\x95\x5C.xlsx", "", "\x95\x5C.xlsx"},  // 0x5C as a trail byte is no separator
    {kShiftJis, "d\\\x95\x5C", "d", "\x95\x5C"},
    {kShiftJis, "d\\\x95", "d", "\x95"},
    {kUtf8, "dir/", "dir", ""},
    {kUtf8, "", "", ""},
};

TEST(SplitPath, CutsAtTheLastSeparatorCharacter) {
    for (const auto& c : kPathCases) {
        std::string path = c.path, directory = "old";
        split_path(c.charset, path, directory);
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(path, c.name) << c.path;
    }
}

TEST(Utf16, SwapsUnitsAndReplacesNoBreakSpaces) {
    // swap_utf16 swaps each byte pair in place. An odd length returns -1 and leaves the buffer as
    // it was.
    char units[] = {0x00, 0x41, 0x30, 0x42};
    EXPECT_EQ(swap_utf16(units, 4), 0);
    EXPECT_EQ(std::string(units, 4), std::string("\x41\x00\x42\x30", 4));
    EXPECT_EQ(swap_utf16(units, 3), -1);
    EXPECT_EQ(std::string(units, 4), std::string("\x41\x00\x42\x30", 4));

    // nbsp_to_space16 reads two-byte units low byte first, so A0 00 becomes 20 00, while 00 A0 is
    // another character and is kept. An odd length returns -1 with nothing changed.
    char text[] = {'\xA0', 0x00, 0x41, 0x00, 0x00, '\xA0'};
    EXPECT_EQ(nbsp_to_space16(text, 5), -1);
    EXPECT_EQ(text[0], '\xA0');
    EXPECT_EQ(nbsp_to_space16(text, 6), 0);
    EXPECT_EQ(std::string(text, 6), std::string("\x20\x00\x41\x00\x00\xA0", 6));
}

// Empty text counts as hex; any character other than 0-9, a-f and A-F, a space included, makes it
// false.
TEST(IsHexText, AcceptsDigitsOfEitherCase) {
    EXPECT_TRUE(is_hex_text(""));
    EXPECT_TRUE(is_hex_text("0129afAF"));
    EXPECT_FALSE(is_hex_text("0g"));
    EXPECT_FALSE(is_hex_text(" 1"));
    EXPECT_FALSE(is_hex_text("x"));
}

struct ConvCase {
    int from;
    int to;
    std::string_view in;
    std::string_view out;
};
// Converting a charset to itself, into kUtf16Be, or from or to a plain number returns the input
// unchanged. UTF-16BE input stops at a zero unit and drops an odd last byte. It joins surrogate
// pairs and turns lone surrogates into U+FFFD for UTF-8, and it gives '?' for a Shift_JIS target
// that lacks the character.
constexpr ConvCase kConvCases[] = {
    {kShiftJis, kShiftJis, "\x82\xA0\x82", "\x82\xA0\x82"},
    {kUtf8, kUtf16Be, "\xE3\x81\x82", "\xE3\x81\x82"},  // nothing converts into UTF-16
    {kShiftJis, kUtf16Be, "\x82\xA0", "\x82\xA0"},
    {0, kUtf8, "\x82\xA0", "\x82\xA0"},
    {kShiftJis, 9, "\x82\xA0", "\x82\xA0"},
    {kShiftJis, kUtf8, "\x82\xA0\xB1", "\xE3\x81\x82\xEF\xBD\xB1"},
    {kShiftJis, kEucJp, "\x82\xA0\xB1", "\xA4\xA2\x8E\xB1"},
    {kEucJp, kShiftJis, "\xA4\xA2\x8E\xB1", "\x82\xA0\xB1"},
    {kEucJp, kUtf8, "\xA4\xA2\x8E\xB1", "\xE3\x81\x82\xEF\xBD\xB1"},
    {kUtf8, kShiftJis, "\xE3\x81\x82\xEF\xBD\xB1", "\x82\xA0\xB1"},
    {kUtf8, kEucJp, "\xE3\x81\x82\xEF\xBD\xB1", "\xA4\xA2\x8E\xB1"},
    {kUtf16Be, kShiftJis, "\x30\x42\xFF\x71", "\x82\xA0\xB1"},
    {kUtf16Be, kEucJp, "\x30\x42\xFF\x71", "\xA4\xA2\x8E\xB1"},
    {kUtf16Be, kUtf8, "\x30\x42\xFF\x71", "\xE3\x81\x82\xEF\xBD\xB1"},
    {kUtf16Be, kUtf8, std::string_view("\x00\x41\x00\x00\x00\x42", 6), "A"},  // ends at U+0000
    {kUtf16Be, kUtf8, std::string_view("\x00\x41\x00", 3), "A"},             // odd last byte
    {kUtf16Be, kUtf8, std::string_view("\xD8\x3D\xDE\x00", 4), "\xF0\x9F\x98\x80"},
    {kUtf16Be, kUtf8, std::string_view("\xD8\x3D\x00\x41", 4), "\xEF\xBF\xBD" "A"},  // lone surrogates
    {kUtf16Be, kUtf8, std::string_view("\xDE\x00", 2), "\xEF\xBF\xBD"},
    {kUtf16Be, kUtf8, "\xD8\x3D", "\xEF\xBF\xBD"},
    {kUtf16Be, kShiftJis, std::string_view("\xD8\x3D\xDE\x00", 4), "?"},
    {kUtf16Be, kUtf8, "", ""},
};

TEST(ConvCharset, RoutesEveryPair) {
    for (const auto& c : kConvCases)
        EXPECT_EQ(conv_charset(c.from, c.to, c.in), c.out) << c.from << "->" << c.to << " " << hex_bytes(c.in);
}

}  // namespace
}  // namespace tova
