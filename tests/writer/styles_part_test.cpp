/*
 * Tests the styles part writer: each section writer (number formats, fonts, differential formats,
 * fills and gradients, borders, alignment, cell formats) is rendered alone through `rendered` and
 * compared with exact XML text, driven by tables of cases. Whole-part tests build a book with
 * test::make_open_book, sometimes fill its StyleRegistry, and compare the text from part_text with
 * a hand-built stylesheet. A fixture writes the part into a zip archive, unpacks it and checks
 * that the bytes equal the in-memory rendering. When xmllint and the schema directory are present,
 * it also validates the part against sml.xsd. The last test checks that a large registry renders
 * the same way twice.
 */
#include "writer/styles_part.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/zip_package.hpp"

#include "book/work_area.hpp"
#include "model/conditional_format.hpp"
#include "model/styles.hpp"
#include "platform/mfile.hpp"
#include "support/test_support.hpp"
#include "writer/part_text.hpp"
#include "writer/style_codes.hpp"
#include "writer/styles_sections.hpp"

namespace tova::writer {
namespace {

using namespace model;

// Renders the whole styles part from the book's current registry by handing write_styles_part to
// part_text, so every call reflects any change made since the last one.
std::string styles_part(XLS_BOOK& book) { return part_text(book, write_styles_part); }

// Returns the slice from the first `open` through the first `close` after it, both included, so a
// test can compare one section without the rest of the part; between("a<x>b</x>c", "<x", "</x>")
// gives "<x>b</x>". A missing marker yields a "<no ...>" text that no expected section equals, and
// the failure message then names the marker.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
    const size_t from = text.find(open);
    if (from == std::string::npos) return "<no " + open + ">";
    // The search for the close marker starts at the open marker, so a close tag earlier in the
    // text is never matched.
    const size_t to = text.find(close, from);
    return to == std::string::npos ? "<no " + close + ">" : text.substr(from, to + close.size() - from);
}

// Counts matches of piece, restarting one character past each match, so overlapping matches are
// counted too: "aaa" holds "aa" twice.
size_t occurrences(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

// --- number formats -------------------------------------------------------

struct IdCase {
    const char* name;
    // The numfmt kinds placed in the registry, in order.
    std::vector<uint16_t> kinds;
    // The planned id expected for each entry of kinds, index for index.
    std::vector<uint16_t> ids;
    const char* section;  // "" when only the ids are checked
};

// Builds count copies of one kind, for cases that need many written formats.
std::vector<uint16_t> repeated(uint16_t kind, size_t count) { return std::vector<uint16_t>(count, kind); }

// Expected ids start at 176. An entry that takes no id of its own shows the id that the next entry
// taking one will get, so it repeats that value: in the elapsed-time case, 404 shows 176, 302
// takes 176, and 200, 300 and 404 all show 177.
const IdCase kIdCases[] = {
    {"empty list", {}, {}, R"(<numFmts count="0"></numFmts>)"},
    {"built-in kind between two written ones",
     {302, 100, 101},
     {176, 177, 177},
     R"(<numFmts count="3"><numFmt numFmtId="176" formatCode="yyyy/m/d;@"/>)"
     R"~(<numFmt numFmtId="177" formatCode="0_);\(0\)"/></numFmts>)~"},
    {"elapsed time consumes no id", {404, 302, 200, 300, 404}, {176, 176, 177, 177, 177}, ""},
    {"185 is skipped", repeated(109, 10), {176, 177, 178, 179, 180, 181, 182, 183, 184, 186}, ""},
};

// The book's number formats are replaced by the case's kinds, the planned ids are compared, and
// when a section is given, the <numFmts> slice of the full part is compared too. The clear is
// needed because an open book already holds a number format, as the default part shows, and
// keeping it would shift every id.
TEST(StylesNumFmts, PlannedIdsAndTheSection) {
    for (const IdCase& c : kIdCases) {
        SCOPED_TRACE(c.name);
        auto book = test::make_open_book();
        std::vector<XLS_NUMFMT>& numfmts = styles_of(*book).numfmts;
        numfmts.clear();
        for (uint16_t kind : c.kinds) numfmts.push_back({.kind = kind});
        EXPECT_EQ(plan_of(*book).number_format_ids, c.ids);
        // Only the first character is tested: an empty section string means only the ids are
        // checked.
        if (*c.section) EXPECT_EQ(between(styles_part(*book), "<numFmts", "</numFmts>"), c.section);
    }
}

// Forty entries of kind 109 cross three skipped ids, and each skip shifts every later id by one.
// Entry 8 is 184, entry 9 jumps to 186, and entry 39 ends at 218, which is 176 + 39 plus the three
// skips. The rendered section must hold none of the skipped values and one element per entry.
TEST(StylesNumFmts, NeverGivesTheSkippedIds) {
    std::vector<XLS_NUMFMT> numfmts(40, XLS_NUMFMT{.kind = 109});
    const std::vector<uint16_t> ids = number_format_ids(numfmts);
    const std::string section = rendered([&](XmlOut& out) { styles::write_num_fmts(out, numfmts, ids); });
    struct Expected {
        size_t index;
        uint16_t id;
    };
    for (Expected e : {Expected{8, 184}, {9, 186}, {17, 194}, {18, 196}, {26, 204}, {27, 206}, {39, 218}}) {
        EXPECT_EQ(ids[e.index], e.id) << "entry " << e.index;
    }
    // The quotes are part of the search text, so only an attribute value of exactly that number
    // matches, not a longer number that contains it.
    for (const char* skipped : {"\"185\"", "\"195\"", "\"205\""}) EXPECT_EQ(section.find(skipped), std::string::npos);
    // The trailing space keeps the <numFmts opening tag out of the count.
    EXPECT_EQ(occurrences(section, "<numFmt "), 40u);
}

// One kind and decimal count, with the exact element write_num_fmt should produce at id 176. An
// empty element means that the kind writes nothing.
struct CodeCase {
    uint16_t kind;
    int8_t decimals;
    const char* element;
};
// The decimal count is passed in every case, but only some kinds show it: 302 with 3 still gives
// yyyy/m/d;@, while 109 gives 0.000 with 3 and plain 0 with -2. Quotes and angle brackets in codes
// appear escaped as &quot; and &lt;. Some elements end in `" />` and others in `"/>`, and because
// the comparison is exact, that spacing is part of what is tested.
constexpr CodeCase kCodeCases[] = {
    {101, 2, R"~(<numFmt numFmtId="176" formatCode="0.00_);\(0.00\)"/>)~"},
    {102, 0, R"~(<numFmt numFmtId="176" formatCode="0_);[Red]\(0\)"/>)~"},
    {103, 1, R"(<numFmt numFmtId="176" formatCode="0.0;[Red]0.0"/>)"},
    {104, 1, R"(<numFmt numFmtId="176" formatCode="0.0_ ;[Red]\-0.0\ "/>)"},
    {105, 0, R"(<numFmt numFmtId="176" formatCode="0;&quot;△ &quot;0"/>)"},
    {106, 2, R"(<numFmt numFmtId="176" formatCode="0.00;&quot;▲ &quot;0.00"/>)"},
    {107, 2, R"(<numFmt numFmtId="176" formatCode="#,##0.00_ "/>)"},
    {108, 0, R"~(<numFmt numFmtId="176" formatCode="#,##0_);[Red]\(#,##0\)"/>)~"},
    {201, 0, R"(<numFmt numFmtId="176" formatCode="&quot;\&quot;#,##0;&quot;\&quot;\-#,##0"/>)"},
    {202, 1, R"(<numFmt numFmtId="176" formatCode="&quot;\&quot;#,##0.0;[Red]&quot;\&quot;\-#,##0.0"/>)"},
    {203, 0, R"(<numFmt numFmtId="176" formatCode="&quot;\&quot;#,##0;[Red]&quot;\&quot;#,##0"/>)"},
    {204, 0, R"~(<numFmt numFmtId="176" formatCode="&quot;\&quot;#,##0_);\(&quot;\&quot;#,##0\)"/>)~"},
    {205, 1, R"(<numFmt numFmtId="176" formatCode="&quot;\&quot;#,##0.0;[Red]&quot;\&quot;;#,##0.0"/>)"},
    {302, 3, R"(<numFmt numFmtId="176" formatCode="yyyy/m/d;@"/>)"},
    {303, 0, R"(<numFmt numFmtId="176" formatCode="yyyy/m/d\ h:mm;@"/>)"},
    {331, 0, R"(<numFmt numFmtId="176" formatCode="m&quot;月&quot;d&quot;日&quot;;@"/>)"},
    {333, 0, R"(<numFmt numFmtId="176" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;;@"/>)"},
    {334, 0, R"(<numFmt numFmtId="176" formatCode="[$-411]ge\.m\.d;@"/>)"},
    {335, 0, R"(<numFmt numFmtId="176" formatCode="[$-411]ggge&quot;年&quot;m&quot;月&quot;d&quot;日&quot;;@"/>)"},
    {400, 0, R"(<numFmt numFmtId="176" formatCode="h&quot;時&quot;mm&quot;分&quot;;@"/>)"},
    {402, 0, R"(<numFmt numFmtId="176" formatCode="h&quot;時&quot;mm&quot;分&quot;;@"/>)"},
    {500, 1, R"(<numFmt numFmtId="176" formatCode="0.0%"/>)"},
    {501, 0, R"(<numFmt numFmtId="176" formatCode="0%"/>)"},
    {510, 0, R"(<numFmt numFmtId="176" formatCode="[&lt;=999]000;[&lt;=9999]000\-00;000\-0000" />)"},
    {511, 0, R"(<numFmt numFmtId="176" formatCode="&quot;△&quot;\ #,##0;&quot;▲&quot;\ #,##0" />)"},
    {512, 0, R"(<numFmt numFmtId="176" formatCode="[DBNum1][$-411]General" />)"},
    {513, 0, R"(<numFmt numFmtId="176" formatCode="[DBNum2][$-411]General" />)"},
    {514, 0, R"(<numFmt numFmtId="176" formatCode="[DBNum3][$-411]0" />)"},
    {515, 0, R"(<numFmt numFmtId="176" formatCode="[DBNum3][$-411]#,##0" />)"},
    {109, 3, R"(<numFmt numFmtId="176" formatCode="0.000"/>)"},
    {109, -2, R"(<numFmt numFmtId="176" formatCode="0"/>)"},
    {100, 2, ""},
    {200, 0, ""},
    {300, 0, ""},
    {404, 0, ""},
};

// Each kind is rendered alone at the fixed id 176, so a planning change cannot affect this test,
// and the text is compared byte for byte.
TEST(StylesNumFmts, FormatCodeOfEachKind) {
    for (const CodeCase& c : kCodeCases) {
        const XLS_NUMFMT numfmt{.kind = c.kind, .decimals = c.decimals};
        EXPECT_EQ(rendered([&](XmlOut& out) { styles::write_num_fmt(out, numfmt, 176); }), c.element)
            << "kind " << c.kind;
    }
}

// --- fonts ----------------------------------------------------------------

constexpr const char* kTail = R"(<family val="3"/><charset val="128"/></font>)";

struct FontCase {
    const char* name;
    // Selects the font name written. kOwnFontName takes own_name instead, and an unknown code
    // falls back to the default name.
    uint8_t code;
    double size;
    // A set of style bits such as kBold, kItalic, kUnderline and kHyperlinkLook; each set bit adds
    // its element.
    uint8_t style;
    // An empty colour writes no colour element unless the hyperlink look adds theme 10. An
    // explicit colour replaces that theme colour.
    ColorRef color;
    const char* own_name;
    const char* element;  // up to the family element
    // Only decides the val of <u>, and Single gives a bare <u/>. Whether <u> appears at all is
    // decided by the style bits, so a kind without kUnderline or kHyperlinkLook draws nothing.
    UnderlineKind underline = UnderlineKind::Single;
};
// An unknown palette code (99) is written as FF000000, an unknown font code (77) gets the default
// name, and own names are XML-escaped. Every expected element here ends with kTail, so each case
// lists only the text before the family element.
constexpr FontCase kFontCases[] = {
    {"default", 10, 11, 0, {}, "", R"(<font><sz val="11"/><name val="ＭＳ Ｐゴシック"/>)"},
    {"hyperlink look", 10, 11, kBold | kHyperlinkLook, {}, "",
     R"(<font><b/><u/><sz val="11"/><color theme="10"/><name val="ＭＳ Ｐゴシック"/>)"},
    {"explicit colour wins over the hyperlink colour", 11, 11, kHyperlinkLook, {11}, "",
     R"(<font><u/><sz val="11"/><color rgb="FFFF0000"/><name val="ＭＳゴシック"/>)"},
    {"every style bit and RGB bytes", 20, 14, kItalic | kBold | kUnderline, rgb(0x12, 0xab, 0xCD), "",
     R"(<font><b/><i/><u/><sz val="14"/><color rgb="FF12ABCD"/><name val="ＭＳ Ｐ明朝"/>)"},
    {"unknown palette code", 31, 8, 0, {99}, "",
     R"(<font><sz val="8"/><color rgb="FF000000"/><name val="HGP創英角ﾎﾟｯﾌﾟ体"/>)"},
    {"own name with an ampersand", kOwnFontName, 11, 0, {}, "Arial & Co",
     R"(<font><sz val="11"/><name val="Arial &amp; Co"/>)"},
    {"own name with quote and angle", kOwnFontName, 11, 0, {}, "A\"<B>",
     R"(<font><sz val="11"/><name val="A&quot;&lt;B&gt;"/>)"},
    {"unknown code is the default font", 77, 11, 0, {}, "", R"(<font><sz val="11"/><name val="ＭＳ Ｐゴシック"/>)"},
    {"an underline of another kind, as read", 10, 11, kUnderline, {}, "",
     R"(<font><u val="doubleAccounting"/><sz val="11"/><name val="ＭＳ Ｐゴシック"/>)", UnderlineKind::DoubleAccounting},
    {"a kind without the underline bit draws none", 10, 11, 0, {}, "", R"(<font><sz val="11"/><name val="ＭＳ Ｐゴシック"/>)",
     UnderlineKind::Double},
};

TEST(StylesFonts, Element) {
    for (const FontCase& c : kFontCases) {
        XLS_FONT font{.code = c.code, .size = c.size, .style = c.style, .underline = c.underline, .color = c.color};
        // The result of the assignment is checked first, so a failed assignment ends the test
        // instead of comparing a font that carries the wrong name.
        ASSERT_TRUE(font.name.assign(c.own_name));
        EXPECT_EQ(rendered([&](XmlOut& out) { styles::write_font(out, font); }), std::string(c.element) + kTail)
            << c.name;
    }
}

// Differential formats follow the font rule: kUnderline alone gives a bare <u/>, Double with the
// bit gives val="double", and Double without the bit writes no <u>. The dxfs count is the number
// of formats passed.
TEST(StylesDifferentialFormats, AnUnderlineKeepsTheKindItWasReadWith) {
    const std::vector<DifferentialFormat> formats = {
        {.font_style = kUnderline},
        {.font_style = kBold | kUnderline, .underline = UnderlineKind::Double},
        {.font_style = kBold, .underline = UnderlineKind::Double},
    };
    EXPECT_EQ(rendered([&](XmlOut& out) { styles::write_dxfs(out, formats); }),
              R"(<dxfs count="3"><dxf><font><u/></font></dxf><dxf><font><b/><u val="double"/></font></dxf>)"
              R"(<dxf><font><b/></font></dxf></dxfs>)");
}

// --- fills ----------------------------------------------------------------

struct FillCase {
    const char* name;
    XLS_FILL fill;
    const char* element;
};
// Two distinct colours, so the expected stops show which colour lands at which position.
constexpr ColorRef kFirst = rgb(0x11, 0x22, 0x33);
constexpr ColorRef kSecond = rgb(0xaa, 0xbb, 0xcc);
// Unknown pattern 50 falls back to none. A solid fill writes the fill colour as fgColor plus a
// fixed bgColor indexed 64. With a pattern colour, the pattern colour becomes fgColor and the fill
// colour becomes bgColor. Gradient kind 1 with variation 3 puts the first colour at both ends with
// the second at 0.5, and kind 4 with variation 4 is a path with all four edges at 1.
constexpr FillCase kFillCases[] = {
    {"none", {}, R"(<fill><patternFill patternType="none"/></fill>)"},
    {"gray125", {.pattern = kPatternGray125}, R"(<fill><patternFill patternType="gray125"/></fill>)"},
    {"unknown pattern", {.pattern = 50}, R"(<fill><patternFill patternType="none"/></fill>)"},
    {"solid palette colour", {.pattern = 1, .color = {12}},
     R"(<fill><patternFill patternType="solid"><fgColor rgb="FFFFFF00"/><bgColor indexed="64"/></patternFill></fill>)"},
    {"solid RGB colour", {.pattern = 1, .color = kSecond},
     R"(<fill><patternFill patternType="solid"><fgColor rgb="FFAABBCC"/><bgColor indexed="64"/></patternFill></fill>)"},
    {"pattern colour only", {.pattern = 7, .pattern_color = {11}},
     R"(<fill><patternFill patternType="darkHorizontal"><fgColor rgb="FFFF0000" /></patternFill></fill>)"},
    {"pattern and fill colour", {.pattern = 18, .pattern_color = kSecond, .color = {25}},
     R"(<fill><patternFill patternType="lightTrellis"><fgColor rgb="FFAABBCC" /><bgColor rgb="FF000080"/></patternFill></fill>)"},
    {"gradient kind 1 variation 3",
     {.pattern = kPatternGradient, .color = kFirst, .gradient_kind = 1, .gradient_variation = 3, .second_color = kSecond},
     R"(<fill><gradientFill><stop position="0"><color rgb="FF112233" /></stop>)"
     R"(<stop position="0.5"><color rgb="FFAABBCC" /></stop><stop position="1"><color rgb="FF112233" /></stop>)"
     R"(</gradientFill></fill>)"},
    {"gradient kind 4 variation 4",
     {.pattern = kPatternGradient, .color = kFirst, .gradient_kind = 4, .gradient_variation = 4, .second_color = kSecond},
     R"(<fill><gradientFill type="path" left="1" right="1" top="1" bottom="1"><stop position="0"><color rgb="FF112233" /></stop>)"
     R"(<stop position="1"><color rgb="FFAABBCC" /></stop></gradientFill></fill>)"},
    {"gradient stops of palette codes",
     {.pattern = kPatternGradient, .color = {23}, .gradient_kind = 1, .gradient_variation = 1, .second_color = {}},
     R"(<fill><gradientFill><stop position="0"><color rgb="FF008000" /></stop>)"
     R"(<stop position="1"><color rgb="FF000000" /></stop></gradientFill></fill>)"},
};

// Fills are rendered without a kept gradient, so the gradient cases are built only from
// gradient_kind and gradient_variation.
TEST(StylesFills, Element) {
    for (const FillCase& c : kFillCases)
        EXPECT_EQ(rendered([&](XmlOut& out) { styles::write_fill(out, c.fill); }), c.element) << c.name;
}

struct GradientCase {
    uint8_t kind, variation;
    const char* opening;
    size_t stops;
};
// The kind picks a linear angle or a path, and the variation picks the degree, the path edges and
// the stop count. Kinds 0, 6 and 9 still give a linear gradient with a degree. Variation 3 gives
// three stops for kinds 2, 3 and 9, but two for the path kinds 4 and 5.
constexpr GradientCase kGradientCases[] = {
    {1, 2, R"(<gradientFill degree="180">)", 2},
    {1, 0, "<gradientFill>", 2},
    {2, 2, R"(<gradientFill degree="225">)", 2},
    {2, 3, R"(<gradientFill degree="45">)", 3},
    {2, 7, R"(<gradientFill degree="45">)", 2},
    {3, 2, R"(<gradientFill degree="315">)", 2},
    {3, 3, R"(<gradientFill degree="135">)", 3},
    {3, 1, R"(<gradientFill degree="135">)", 2},
    {4, 2, R"(<gradientFill type="path" left="1" right="1">)", 2},
    {4, 3, R"(<gradientFill type="path" top="1" bottom="1">)", 2},
    {4, 1, R"(<gradientFill type="path">)", 2},
    {5, 3, R"(<gradientFill type="path" left="0.5" right="0.5" top="0.5" bottom="0.5">)", 2},
    {0, 2, R"(<gradientFill degree="270">)", 2},
    {9, 3, R"(<gradientFill degree="90">)", 3},
    {6, 0, R"(<gradientFill degree="90">)", 2},
};

// Only the opening tag and the stop count are checked, so the colours, left at their defaults,
// play no part.
TEST(StylesFills, GradientShapeByKindAndVariation) {
    for (const GradientCase& c : kGradientCases) {
        const XLS_FILL fill{.pattern = kPatternGradient, .gradient_kind = c.kind, .gradient_variation = c.variation};
        const std::string element = rendered([&](XmlOut& out) { styles::write_gradient_fill(out, fill); });
        const std::string where = "kind " + std::to_string(c.kind) + " variation " + std::to_string(c.variation);
        EXPECT_TRUE(element.starts_with(c.opening)) << where << ": " << element;
        EXPECT_EQ(occurrences(element, "<stop "), c.stops) << where;
    }
}

// When write_fill gets a KeptGradient, that gradient is written as held, even though the fill's
// kind says path. Each FileColor kind renders differently: Unsaid gives a bare <color/>, Automatic
// gives auto="1", and Rgb writes its four bytes with no FF added. A theme colour gets a tint only
// when the tint is non-zero, and both stops at position 1 are written in order.
TEST(StylesFills, KeptGradientIsWrittenAsTheFileGaveIt) {
    using Kind = FileColor::Kind;
    const KeptGradient kept{{.degree = 12.5},
                            {{0, {Kind::Unsaid}},
                             {0.25, {Kind::Automatic}},
                             {0.5, {Kind::Rgb, 0x80A0B0C0}},
                             {0.75, {Kind::Indexed, 64}},
                             {1, {Kind::Theme, 4, -0.25}},
                             {1, {Kind::Theme, 0}}}};
    // The fill's own fields say another gradient: the kept one wins.
    const XLS_FILL fill{.pattern = kPatternGradient, .gradient_kind = 4, .unheld_color = true, .kept_gradient = 1};
    EXPECT_EQ(rendered([&](XmlOut& out) { styles::write_fill(out, fill, &kept); }),
              R"(<fill><gradientFill degree="12.5"><stop position="0"><color/></stop>)"
              R"(<stop position="0.25"><color auto="1"/></stop><stop position="0.5"><color rgb="80A0B0C0"/></stop>)"
              R"(<stop position="0.75"><color indexed="64"/></stop><stop position="1"><color theme="4" tint="-0.25"/></stop>)"
              R"(<stop position="1"><color theme="0"/></stop></gradientFill></fill>)");
    // A kept path gradient writes only the edges it was given, here left 0.2 and bottom 1. With no
    // stops, the element is empty.
    const KeptGradient path{{.path = true, .left = 0.2, .bottom = 1}, {}};
    EXPECT_EQ(rendered([&](XmlOut& out) { styles::write_kept_gradient(out, path); }),
              R"(<gradientFill type="path" left="0.2" bottom="1"></gradientFill>)");
}

// --- borders --------------------------------------------------------------

struct BorderCase {
    const char* name;
    XLS_BORDER border;
    const char* element;
};
// A side without a line is left out, but <diagonal/> is always written. When both diagonals are
// set, the up diagonal's style is used: 5 gives medium, not the down diagonal's dashed style from
// 4. Unknown line code 99 becomes thin, and with no colour each line gets auto="1".
constexpr BorderCase kBorderCases[] = {
    {"diagonal down only", {.diagonal_down = 6},
     R"(<border diagonalDown="1"><diagonal style="double"><color auto="1"/></diagonal></border>)"},
    {"diagonal up only", {.diagonal_up = 31},
     R"(<border diagonalUp="1"><diagonal style="slantDashDot"><color auto="1"/></diagonal></border>)"},
    {"left only", {.left = 1}, R"(<border><left style="thin"><color auto="1"/></left><diagonal/></border>)"},
    {"every line, the up diagonal's style wins",
     {.left = 2, .right = 3, .top = 11, .bottom = 23, .diagonal_up = 5, .diagonal_down = 4, .color = {15}},
     R"(<border diagonalUp="1" diagonalDown="1">)"
     R"(<left style="hair"><color rgb="FF0000FF"/></left><right style="thick"><color rgb="FF0000FF"/></right>)"
     R"(<top style="dashed"><color rgb="FF0000FF"/></top><bottom style="mediumDashDotDot"><color rgb="FF0000FF"/></bottom>)"
     R"(<diagonal style="medium"><color rgb="FF0000FF"/></diagonal></border>)"},
    {"unknown line code is thin, RGB colour", {.bottom = 99, .color = rgb(1, 2, 0xfe)},
     R"(<border><bottom style="thin"><color rgb="FF0102FE"/></bottom><diagonal/></border>)"},
};

TEST(StylesBorders, Element) {
    for (const BorderCase& c : kBorderCases)
        EXPECT_EQ(rendered([&](XmlOut& out) { styles::write_border(out, c.border); }), c.element) << c.name;
}

// --- cell formats ---------------------------------------------------------

struct AlignmentCase {
    const char* name;
    XLS_XF xf;
    const char* element;
};
// The alignment code reads as two digits: the tens give the vertical position (1 top, 2 center, 3
// bottom, where bottom is not written) and the units give the horizontal one (1 left, 2 center, 3
// right). Codes 0, 3 and 34 give only vertical top. Vertical text writes textRotation 255 unless a
// rotation is set.
constexpr AlignmentCase kAlignmentCases[] = {
    {"code 0", {}, R"(<alignment vertical="top"/>)"},
    {"vertical text", {.text_control = kVerticalText}, R"(<alignment vertical="top" textRotation="255"/>)"},
    {"rotation wins over vertical text", {.alignment = 11, .text_control = kVerticalText, .rotation = 45},
     R"(<alignment vertical="top" horizontal="left" textRotation="45"/>)"},
    {"centre, everything else",
     {.alignment = 22, .text_control = kWrapText | kShrinkToFit, .rotation = 90, .indent = 2},
     R"(<alignment vertical="center" horizontal="center" textRotation="90" indent="2" wrapText="1" shrinkToFit="1"/>)"},
    {"top right", {.alignment = 13}, R"(<alignment vertical="top" horizontal="right"/>)"},
    {"centre left", {.alignment = 21}, R"(<alignment vertical="center" horizontal="left"/>)"},
    {"bottom is not written", {.alignment = 32}, R"(<alignment horizontal="center"/>)"},
    {"bottom right", {.alignment = 33}, R"(<alignment horizontal="right"/>)"},
    {"outside the codes", {.alignment = 34}, R"(<alignment vertical="top"/>)"},
    {"no tens", {.alignment = 3}, R"(<alignment vertical="top"/>)"},
};

TEST(StylesCellXfs, Alignment) {
    for (const AlignmentCase& c : kAlignmentCases)
        EXPECT_EQ(rendered([&](XmlOut& out) { styles::write_alignment(out, c.xf); }), c.element) << c.name;
}

struct XfCase {
    const char* name;
    XLS_XF xf;
    const char* element;
};
// With the default numfmt_kind, numfmt is written as a built-in id. With kNumFmtTableIndex, numfmt
// is a 1-based index into the registry: 1 is kind 302 and maps through ids to 176, 2 is the
// elapsed kind 404 and writes 46, and 0 writes 0 with no applyNumberFormat. Quoted text writes id
// 0 with quotePrefix and applyAlignment. Fill 1 is written without applyFill.
constexpr XfCase kXfCases[] = {
    {"built-in number format", {.numfmt = 14, .alignment = 33},
     R"(<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0"><alignment horizontal="right"/></xf>)"},
    {"table entry", {.numfmt = 1, .alignment = 31, .numfmt_kind = kNumFmtTableIndex},
     R"(<xf numFmtId="176" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"><alignment horizontal="left"/></xf>)"},
    {"elapsed-time entry", {.numfmt = 2, .alignment = 31, .numfmt_kind = kNumFmtTableIndex},
     R"(<xf numFmtId="46" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"><alignment horizontal="left"/></xf>)"},
    {"table kind without an index", {.alignment = 31, .numfmt_kind = kNumFmtTableIndex},
     R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"><alignment horizontal="left"/></xf>)"},
    {"quote prefix", {.numfmt = 1, .alignment = 31, .numfmt_kind = kNumFmtQuotedText},
     R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" quotePrefix="1" applyAlignment="1"><alignment horizontal="left"/></xf>)"},
    {"border, fill, style, unlocked", {.font = 2, .fill = 2, .border = 1, .style_id = 1, .alignment = 31, .unlocked = 1},
     R"(<xf numFmtId="0" fontId="2" fillId="2" borderId="1" applyBorder="1" xfId="1" applyFill="1" applyProtection="1">)"
     R"(<alignment horizontal="left"/><protection locked="0"/></xf>)"},
    {"fixed fill 1 is not applied", {.fill = 1, .alignment = 31},
     R"(<xf numFmtId="0" fontId="0" fillId="1" borderId="0" xfId="0"><alignment horizontal="left"/></xf>)"},
};

TEST(StylesCellXfs, Element) {
    // The ids are given directly instead of planned, so this test depends only on write_xf's
    // mapping.
    const std::vector<XLS_NUMFMT> numfmts{{.kind = 302}, {.kind = 404}};
    const std::vector<uint16_t> ids{176, 177};
    for (const XfCase& c : kXfCases)
        EXPECT_EQ(rendered([&](XmlOut& out) { styles::write_xf(out, c.xf, numfmts, ids); }), c.element) << c.name;
}

// --- the whole part -------------------------------------------------------

constexpr const char* kDefaultFontTail = R"(<name val="ＭＳ Ｐゴシック"/><family val="3"/><charset val="128"/></font>)";

std::string default_book_part() {
    // The shared tail of the six right-aligned cell xfs that differ only in their number format
    // id.
    const std::string right = R"( fontId="0" fillId="0" borderId="0" xfId="0"><alignment horizontal="right"/></xf>)";
    // The declaration ends in CRLF, and the rest of the part has no line breaks, so the whole
    // expected text must match byte for byte.
    std::string part =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="1"><numFmt numFmtId="176" formatCode="yyyy/m/d;@"/></numFmts>)"
        R"(<fonts count="3">)";
    part += std::string(R"(<font><sz val="11"/>)") + kDefaultFontTail;
    part += std::string(R"(<font><sz val="9"/>)") + kDefaultFontTail;
    part += std::string(R"(<font><b/><u/><sz val="11"/><color theme="10"/>)") + kDefaultFontTail;
    part += R"(</fonts><fills count="2"><fill><patternFill patternType="none"/></fill>)"
            R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
            R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
            R"(<cellStyleXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"><alignment vertical="center"/></xf>)"
            R"(<xf numFmtId="0" fontId="2" fillId="0" borderId="0"><alignment vertical="center"/></xf></cellStyleXfs>)"
            R"(<cellXfs count="8"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"><alignment vertical="center"/></xf>)";
    // Six cell xfs follow the first, one per id in this order; order matters because the
    // comparison is exact.
    for (const char* id : {"14", "22", "20", "46", "5", "9"}) part += std::string(R"(<xf numFmtId=")") + id + '"' + right;
    part += R"(<xf numFmtId="0" fontId="2" fillId="0" borderId="0" xfId="1"><alignment horizontal="left"/></xf></cellXfs>)"
            R"(<cellStyles count="2"><cellStyle name="ハイパーリンク" xfId="1" builtinId="8"/>)"
            R"(<cellStyle name="標準" xfId="0" builtinId="0"/></cellStyles><dxfs count="0"/>)"
            R"(<tableStyles count="0" defaultTableStyle="TableStyleMedium9" defaultPivotStyle="PivotStyleLight16"/>)"
            R"(</styleSheet>)";
    return part;
}

// A freshly opened book must give exactly the hand-built default stylesheet.
TEST(StylesPart, DefaultBook) {
    auto book = test::make_open_book();
    EXPECT_EQ(styles_part(*book), default_book_part());
}

// A registry that uses every element and attribute the writer knows.
void fill_every_feature(XLS_BOOK& book) {
    // Appends every case of the unit tables to the open book's registry, after the formats it
    // already holds, so one part carries all the elements and attributes covered above. The xfs
    // come from both the alignment and the cell-format tables.
    StyleRegistry& styles = styles_of(book);
    for (const CodeCase& c : kCodeCases) styles.numfmts.push_back({.kind = c.kind, .decimals = c.decimals});
    for (const FontCase& c : kFontCases) {
        XLS_FONT font{.code = c.code, .size = c.size, .style = c.style, .underline = c.underline, .color = c.color};
        font.name.assign(c.own_name);
        styles.fonts.append(font);
    }
    for (const FillCase& c : kFillCases) styles.fills.append(c.fill);
    for (const GradientCase& c : kGradientCases)
        styles.fills.append({.pattern = kPatternGradient, .gradient_kind = c.kind, .gradient_variation = c.variation});
    for (const BorderCase& c : kBorderCases) styles.borders.append(c.border);
    for (const AlignmentCase& c : kAlignmentCases) styles.xfs.append(c.xf);
    for (const XfCase& c : kXfCases) styles.xfs.append(c.xf);
}

// Each test gets its own scratch directory, removed in TearDown. expect_valid reads the file at
// path(), so it must follow write_to_files.
class StylesPartFiles : public testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The part as written into a package, read back from the archive.
    std::string write_to_files(XLS_BOOK& book) {
        const std::string archive_path = dir_ + "/styles.zip";
        {
            zip::ArchiveWriter archive;
            EXPECT_EQ(archive.open(archive_path), 0);
            // The plan comes from the same book whose work-area model is written, so ids in the
            // part agree with the planned ones.
            const Plan plan = plan_of(book);
            XmlOut out;
            EXPECT_EQ(out.open(PartTarget{&archive}, "xl/styles.xml"), kOk);
            write_styles_part(out, work_area(book)->book, plan);
            EXPECT_EQ(out.close(), kOk);
            EXPECT_EQ(archive.close(), 0);
        }
        std::vector<std::string> names;
        // Unpacks into dir_/unpacked. The file is then read in binary mode so the CRLF after the
        // declaration survives for the exact comparison.
        EXPECT_EQ(zip::unpack(1, archive_path, dir_ + "/unpacked", 10, names), 0);
        std::ifstream in(path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Skips the test when xmllint or the schemas are not installed.
    void expect_valid() {
        // GTEST_SKIP returns only from this helper, which is why each test calls it last.
        const std::string schema = std::string(TOVA_SCHEMA_DIR) + "/sml.xsd";
        if (!std::filesystem::exists(schema) || std::system("xmllint --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xmllint or the SpreadsheetML schema is missing";
        // Paths are single-quoted for the shell, and xmllint's messages go to a log file that is
        // read back as the failure message.
        const std::string command = "xmllint --noout --schema '" + schema + "' '" + path() + "' 2>'" + dir_ + "/log'";
        std::ifstream log;
        const int rc = std::system(command.c_str());
        log.open(dir_ + "/log");
        std::stringstream messages;
        messages << log.rdbuf();
        EXPECT_EQ(rc, 0) << messages.str();
    }

    // Where the unpacked archive places the part written as xl/styles.xml.
    std::string path() const { return dir_ + "/unpacked/xl/styles.xml"; }

    // Set up per test, since each test gets its own fixture object.
    std::string dir_ = test::make_scratch_dir("styles-part");
};

// The archive round trip must give the same bytes as the in-memory default, and the written file
// is then schema-checked.
TEST_F(StylesPartFiles, DefaultBookIsValid) {
    auto book = test::make_open_book();
    EXPECT_EQ(write_to_files(*book), default_book_part());
    expect_valid();
}

// Compares the archived bytes with the in-memory rendering instead of fixed text, then validates
// the part that holds every feature.
TEST_F(StylesPartFiles, EveryFeatureIsValid) {
    auto book = test::make_open_book();
    fill_every_feature(*book);
    const std::string part = write_to_files(*book);
    EXPECT_EQ(part, styles_part(*book));
    expect_valid();
}

// 400 own-named fonts whose names need escaping, 400 formats of kind 109 with decimals cycling
// from 0 to 29, and 3000 xfs pointing at them through table indexes 1 to 400 and fonts 0 to 402.
// This makes a part larger than 262144 bytes, which must render identically twice.
TEST(StylesPart, LargeRegistryRendersIdenticallyTwice) {
    auto book = test::make_open_book();
    StyleRegistry& styles = styles_of(*book);
    for (int i = 0; i < 400; ++i) {
        XLS_FONT font{.code = kOwnFontName, .size = 6.0 + i % 50, .color = rgb(1, 2, 3)};
        font.name.assign("フォント名 & number " + std::to_string(i));
        styles.fonts.append(font);
    }
    for (int i = 0; i < 400; ++i) styles.numfmts.push_back({.kind = 109, .decimals = static_cast<int8_t>(i % 30)});
    for (int i = 0; i < 3000; ++i)
        styles.xfs.append({.numfmt = 1 + i % 400, .font = i % 403, .alignment = 22, .numfmt_kind = kNumFmtTableIndex, .indent = i});

    const std::string first = styles_part(*book);
    const std::string second = styles_part(*book);

    EXPECT_GT(first.size(), 4u * 65536);
    EXPECT_EQ(first, second);
    // 403 is the 400 added fonts plus the open book's three.
    EXPECT_NE(first.find(R"(<fonts count="403">)"), std::string::npos);
    // 401 is the 400 added formats plus the one the open book already holds.
    EXPECT_NE(first.find(R"(<numFmts count="401">)"), std::string::npos);
    EXPECT_NE(first.find(R"(<cellXfs count="3008">)"), std::string::npos);
    // The cell xfs are 3000 added plus the default eight, and the two cellStyleXfs also begin with
    // "<xf ".
    EXPECT_EQ(occurrences(first, "<xf "), 3008u + 2);
    EXPECT_TRUE(first.ends_with("</styleSheet>"));
}

}  // namespace
}  // namespace tova::writer
