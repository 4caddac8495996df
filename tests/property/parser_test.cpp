/*
 * Tests the property-key parser, tob_parse_property, against the statement and word tables, key
 * and target tables, failure messages and the TOVA_is_property export. Each key is written in
 * UTF-8 and converted to the book's character set before parsing, so one table covers UTF-8,
 * Shift_JIS and EUC-JP. A test calls use_charset first, then parse. parse clears the error buffer,
 * so message() shows only what that one parse reported. The key-after-key cases compare a parse
 * that follows another key with the same key parsed on a fresh thread.
 */
#include "property/parser.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "property/help_sections.hpp"
#include "kernel/messages.hpp"
#include "book/work_area.hpp"
#include "kernel/failure.hpp"
#include "model/cell_store.hpp"
#include "platform/encoding.hpp"
#include "property/cell_statements.hpp"
#include "support/test_support.hpp"

namespace tova {
namespace {

using property::PropertyKey;
using property::TargetKind;
using property::Word;
namespace stmt = property::stmt;

// Every loop over character sets runs its cases once per entry here, with the book switched by
// use_charset before the cases run.
constexpr int kCharsets[] = {enc::kUtf8, enc::kShiftJis, enc::kEucJp};

// The test tables are written in UTF-8, and this gives the bytes the parser actually receives for
// the book's current charset.
std::string in_charset(int charset, const std::string& utf8) { return enc::conv_charset(enc::kUtf8, charset, utf8); }

// The catalogue message as the book holds it, with the values quoted from UTF-8.
std::string expected_message(Msg id, std::initializer_list<std::string> utf8_values) {
    // Values are converted to Shift_JIS whatever the book's charset, because the failure tests
    // compare against this one string under all three charsets. Only the first two values reach
    // format_message.
    std::vector<std::string> sjis;
    for (const std::string& value : utf8_values) sjis.push_back(enc::conv_charset(enc::kUtf8, enc::kShiftJis, value));
    switch (sjis.size()) {
        case 0: return format_message(id, {});
        case 1: return format_message(id, {std::string_view(sjis[0])});
        default: return format_message(id, {std::string_view(sjis[0]), std::string_view(sjis[1])});
    }
}

// Each test gets its own open book, so charset changes, sheet names and cells set by one test do
// not reach another.
class ParserTest : public ::testing::Test {
protected:
    test::BookPtr book_ = test::make_open_book(2, enc::kUtf8);

    // Takes effect at the next parse, which reads the charset back through charset_of to convert
    // the key.
    void use_charset(int charset) { work_area(*book_)->book.charset = charset; }

    // Parses a key written in UTF-8, converted to the book's character set first.
    int parse(const std::string& utf8_key, PropertyKey& parsed) {
        // Clearing first lets a successful parse be checked for an empty message. Otherwise text
        // left by an earlier failing case would still be in the buffer.
        book_->log.error_info[0] = '\0';
        return property::tob_parse_property(*book_, in_charset(charset_of(*book_), utf8_key), parsed);
    }

    // Returns a copy, so a Reading keeps the message even after later parses overwrite the buffer.
    std::string message() const { return book_->log.error_info; }
};

// ---------------------------------------------------------------------------
// Every statement of the table, in every spelling.

// All the spellings of a word: English, upper and lower case, then each Japanese form.
struct Spellings {
    // The word as english_of gives it, followed by its lower-cased form.
    std::vector<std::string> english;
    std::vector<std::string> japanese;  // the English spelling for a word that has no Japanese one
};

// Collects the Japanese forms from every word_entries entry whose word matches, skipping empty
// forms, so a word listed in several entries gets all their forms.
Spellings spellings_of(Word word) {
    Spellings out;
    std::string english(property::english_of(word));
    std::string lower = english;
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    out.english = {english, lower};
    for (const property::WordEntry& entry : property::word_entries())
        if (entry.word == word)
            for (std::string_view form : entry.japanese)
                if (!form.empty()) out.japanese.emplace_back(form);
    // Without this fallback a word with no Japanese form would leave an empty choice list, and
    // join_all would produce no path at all for the Japanese and mixed runs.
    if (out.japanese.empty()) out.japanese.push_back(english);
    return out;
}

// Every way of joining one spelling per word with dots.
void join_all(const std::vector<std::vector<std::string>>& choices, size_t at, std::string prefix,
              std::vector<std::string>& out) {
    // Depth-first over the words. For choices {{FONT, font}, {SIZE, size}} this emits FONT.SIZE,
    // FONT.size, font.SIZE and font.size in that order.
    if (at == choices.size()) {
        out.push_back(prefix);
        return;
    }
    // An empty prefix marks the first word, which is written without a leading dot.
    for (const std::string& choice : choices[at])
        join_all(choices, at + 1, prefix.empty() ? choice : prefix + "." + choice, out);
}

// English in both cases, Japanese in every combination of forms, and the two
// mixed forms that alternate the languages word by word.
std::vector<std::string> spelled_paths(const property::Statement& statement) {
    // One Spellings per word of the statement's path, in path order.
    std::vector<Spellings> words;
    for (Word word : statement.words()) words.push_back(spellings_of(word));
    std::vector<std::vector<std::string>> english, japanese, mixed_a, mixed_b;
    for (size_t i = 0; i < words.size(); ++i) {
        english.push_back(words[i].english);
        japanese.push_back(words[i].japanese);
        // mixed_a starts with English and mixed_b with Japanese. A three-word path gives E.J.E and
        // J.E.J, so every word is tried in both languages next to a neighbour in the other.
        mixed_a.push_back(i % 2 == 0 ? words[i].english : words[i].japanese);
        mixed_b.push_back(i % 2 == 0 ? words[i].japanese : words[i].english);
    }
    std::vector<std::string> paths;
    // All four sets go into one list. A word with no Japanese form makes some paths repeat, which
    // only parses them twice.
    for (const auto& choices : {english, japanese, mixed_a, mixed_b}) join_all(choices, 0, "", paths);
    return paths;
}

// Each path is tried bare, after a single cell, and after a sheet-qualified range, under every
// charset.
TEST_F(ParserTest, EveryStatementInEverySpellingAndCharacterSet) {
    for (int charset : kCharsets) {
        use_charset(charset);
        for (const property::Statement& statement : property::statements()) {
            for (const std::string& path : spelled_paths(statement)) {
                SCOPED_TRACE("charset " + std::to_string(charset) + ": " + path);
                PropertyKey parsed;
                ASSERT_EQ(parse(path, parsed), 0) << message();
                EXPECT_EQ(parsed.code, statement.code);
                // With no leading reference the parse reports no target kind.
                EXPECT_EQ(parsed.target_kind, TargetKind::None);

                // B3 is zero-based row 2, column 1. A sheet of -1 means the key named no sheet.
                ASSERT_EQ(parse("B3." + path, parsed), 0) << message();
                EXPECT_EQ(parsed.code, statement.code);
                EXPECT_EQ(parsed.target_kind, TargetKind::Cell);
                EXPECT_EQ(parsed.target.row, 2);
                EXPECT_EQ(parsed.target.column, 1);
                EXPECT_EQ(parsed.target.sheet, -1);

                // Sheet2 resolves to sheet index 1, and the single rectangle C3:D4 gives a count
                // of 1.
                ASSERT_EQ(parse("Sheet2!C3:D4." + path, parsed), 0) << message();
                EXPECT_EQ(parsed.code, statement.code);
                EXPECT_EQ(parsed.target.sheet, 1);
                EXPECT_EQ(parsed.target.count, 1);
            }
        }
    }
}

// The codes the appliers are written against, each named by some path.
TEST(StatementTable, HoldsEveryStatementCode) {
    // Both ends are inclusive, so {231, 231} adds the single code 231.
    struct Span {
        int32_t first, last;
    };
    constexpr Span kCodes[] = {
        {101, 114}, {120, 127}, {200, 213}, {221, 225}, {231, 231}, {240, 252}, {310, 317}, {331, 334},
        {341, 343}, {351, 354}, {401, 412}, {420, 421}, {501, 504}, {511, 512}, {521, 529}, {531, 532},
        {541, 545}, {551, 560}, {571, 583}, {590, 591}, {601, 625}, {629, 629}, {631, 643}, {661, 667}, {671, 671}, {681, 689},
        {691, 696}, {698, 707}, {711, 722}, {801, 805}, {811, 815}, {821, 825}, {831, 835}, {841, 845},
        {851, 855}, {860, 861}, {1001, 1001}, {2002, 2003},
    };
    // Comparing whole sets fails both when the table lacks a listed code and when it holds a code
    // outside every span.
    std::set<int32_t> expected, in_table;
    for (const Span& span : kCodes)
        for (int32_t code = span.first; code <= span.last; ++code) expected.insert(code);
    for (const property::Statement& statement : property::statements()) in_table.insert(statement.code);
    EXPECT_EQ(in_table, expected);
}

TEST(StatementTable, PathsAreUniqueAndFitAKey) {
    // Uniqueness is judged on the word sequence, so two statements whose paths are the same words
    // also fail.
    std::set<std::vector<Word>> seen;
    for (const property::Statement& statement : property::statements()) {
        std::vector<Word> words(statement.words().begin(), statement.words().end());
        EXPECT_TRUE(seen.insert(words).second) << "path of " << statement.code << " appears twice";
        EXPECT_GE(words.size(), 1u);
        // One section of a key is reserved for the target, so a path may use at most kMaxSections
        // - 1 sections.
        EXPECT_LE(words.size(), property::kMaxSections - 1) << statement.code << " leaves no room for a target";
    }
}

TEST(StatementTable, TargetFreeAndTemplateStatements) {
    // Objects created last and the shape template are reached without a target, RESET and EFFECT included.
    for (int32_t code : {stmt::kBook, stmt::kZoom, stmt::kFooterCenterFontColor, stmt::kAutoWidth,
                         stmt::kTableFormatColumnName, stmt::kChartTitleFontSize, stmt::kShapeReset,
                         stmt::kShapeEffect, stmt::kShadowAlign, stmt::kControlReset})
        EXPECT_TRUE(property::runs_without_target(code)) << code;
    // These codes act on cells, rows, columns, charts, controls or variables, and must be refused
    // when no target is given.
    for (int32_t code : {stmt::kFontSize, stmt::kHeight, stmt::kChart, stmt::kChartSwitch, stmt::kControlChecked,
                         stmt::kAutoshape, stmt::kCsv, stmt::kValidationMin, stmt::kSparklineKind, stmt::kVariable})
        EXPECT_FALSE(property::runs_without_target(code)) << code;

    // Collects every statement code allowed in template mode and requires exactly these seven, no
    // more and no fewer.
    std::set<int32_t> in_template;
    for (const property::Statement& statement : property::statements())
        if (property::allowed_in_template_mode(statement.code)) in_template.insert(statement.code);
    EXPECT_EQ(in_template, (std::set<int32_t>{stmt::kBook, stmt::kTemplate, stmt::kSheet, stmt::kSheetScrollRow,
                                              stmt::kHeight, stmt::kCsv, stmt::kTsv}));
}

TEST(WordTable, HasEveryEntryAndEachSpellingFindsItsWord) {
    // The entry count is pinned, so adding or removing a word entry fails here until the count is
    // updated.
    EXPECT_EQ(property::word_entries().size(), 156u);
    for (const property::WordEntry& entry : property::word_entries()) {
        auto english = property::words_spelled(entry.english);
        EXPECT_NE(std::find(english.begin(), english.end(), entry.word), english.end()) << entry.english;
        for (std::string_view form : entry.japanese) {
            if (form.empty()) continue;
            // English spellings are looked up as they are stored, while each Japanese form is
            // converted from UTF-8 to Shift_JIS before the lookup.
            auto japanese = property::words_spelled(enc::conv_charset(enc::kUtf8, enc::kShiftJis, form));
            EXPECT_NE(std::find(japanese.begin(), japanese.end(), entry.word), japanese.end()) << form;
        }
    }
}

// ---------------------------------------------------------------------------
// Keys and targets.

struct KeyCase {
    // Written in UTF-8 and converted to each charset by parse.
    const char* key;  // UTF-8
    int32_t code;
    TargetKind kind;
    // Zero-based row and column, -1 where the target kind has none. A sheet of -1 means no sheet
    // was named.
    int32_t sheet, row, column;
    // Compared only when count is above zero.
    XLS_RECT first;  // the first rectangle, when there is one
    int32_t count;
};

// A value-initialised rectangle, used for cases with no ranges, where it is never compared.
constexpr XLS_RECT kNoRect{};

// Successful parses only. A code of kNone marks a key that parses without error but names no
// complete statement, such as A1.FONT. A range keeps its corners as written, so B2:A1 gives {1, 1,
// 0, 0}. A range list reports its first rectangle and the number of rectangles.
constexpr KeyCase kKeys[] = {
    {"A1.FONT.SIZE", stmt::kFontSize, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"a1.font.size", stmt::kFontSize, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"A1.Font.Size", stmt::kFontSize, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"A1.フォント.サイズ", stmt::kFontSize, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"A1.FONT", stmt::kNone, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"$B$7.ALIGN", stmt::kAlign, TargetKind::Cell, -1, 6, 1, kNoRect, 0},
    {"(2)3.FONT.SIZE", stmt::kFontSize, TargetKind::Cell, -1, 2, 1, kNoRect, 0},
    {"5.HEIGHT", stmt::kHeight, TargetKind::Row, -1, 4, -1, kNoRect, 0},
    {"1048576.HEIGHT", stmt::kHeight, TargetKind::Row, -1, 1048575, -1, kNoRect, 0},
    {"C.WIDTH", stmt::kWidth, TargetKind::Column, -1, -1, 2, kNoRect, 0},
    {"xfd.WIDTH", stmt::kWidth, TargetKind::Column, -1, -1, 16383, kNoRect, 0},
    {"C:E.WIDTH", stmt::kWidth, TargetKind::ColumnRange, -1, -1, -1, {0, 2, 0, 4}, 1},
    {"X:X.WIDTH", stmt::kWidth, TargetKind::ColumnRange, -1, -1, -1, {0, 23, 0, 23}, 1},
    {"3:5.HEIGHT", stmt::kHeight, TargetKind::RowRange, -1, -1, -1, {2, 0, 4, 0}, 1},
    {"B2:A1.FONT.SIZE", stmt::kFontSize, TargetKind::Range, -1, -1, -1, {1, 1, 0, 0}, 1},
    {"A1:B2,D1:E2.MERGE", stmt::kMerge, TargetKind::RangeList, -1, -1, -1, {0, 0, 1, 1}, 2},
    {"Sheet2!A1:B2.BORDER", stmt::kBorder, TargetKind::Range, 1, -1, -1, {0, 0, 1, 1}, 1},
    {"'Sheet2'!A1:B2.BORDER", stmt::kBorder, TargetKind::Range, 1, -1, -1, {0, 0, 1, 1}, 1},
    {"Sheet2!A1.CSV", stmt::kCsv, TargetKind::Cell, 1, 0, 0, kNoRect, 0},
    {"Sheet2!5.HEIGHT", stmt::kHeight, TargetKind::Row, 1, 4, -1, kNoRect, 0},
    {"Sheet1!A1:B2,Sheet2!D1:E2.BORDER", stmt::kBorder, TargetKind::RangeList, 0, -1, -1, {0, 0, 1, 1}, 2},
    {"(A1:C3).FONT.SIZE", stmt::kFontSize, TargetKind::Range, -1, -1, -1, {0, 0, 2, 2}, 1},
    {"(Sheet2!A1:C3).FONT.SIZE", stmt::kFontSize, TargetKind::Range, 1, -1, -1, {0, 0, 2, 2}, 1},
    {"Sheet2!(C:D).WIDTH", stmt::kWidth, TargetKind::ColumnRange, 1, -1, -1, {0, 2, 0, 3}, 1},
    {"(5).HEIGHT", stmt::kHeight, TargetKind::Row, -1, 4, -1, kNoRect, 0},
    {"TOT:AL", stmt::kNone, TargetKind::ColumnRange, -1, -1, -1, {0, 13929, 0, 37}, 1},  // TOT is a column
    {"TOTAL", stmt::kVariable, TargetKind::Variable, -1, -1, -1, kNoRect, 0},
    {"合計", stmt::kVariable, TargetKind::Variable, -1, -1, -1, kNoRect, 0},
    {"A1:B2", stmt::kNone, TargetKind::Range, -1, -1, -1, {0, 0, 1, 1}, 1},
    {"X.WIDTH", stmt::kNone, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"ZOOM", stmt::kZoom, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"SHEET.ZOOM", stmt::kZoom, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"シート.ズーム", stmt::kZoom, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"SHEET", stmt::kSheet, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"SHEET.NAME", stmt::kSheet, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"BOOK.NAME", stmt::kBook, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"A1.BORDER.STYLE", stmt::kBorder, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"A1.BORDER.TOP.STYLE", stmt::kBorderTop, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"用紙.方向", stmt::kPaperOrientation, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"PAPER.ORIENTATION", stmt::kPaperOrientation, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"A1.方向", stmt::kDirection, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"A1.縦書き", stmt::kRotation, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"A1.ROTATION", stmt::kRotation, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"AUTOSHAPE.縦書き", stmt::kShapeRotation, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"CHART.AXIS_X", stmt::kNone, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"A1.GRADATION", stmt::kNone, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"A1.FILL.GRADATION", stmt::kNone, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"SHEET.TAB.FONT", stmt::kNone, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"A1.FONT.PATH", stmt::kNone, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"SHEET.HEADER.LEFT", stmt::kHeaderLeft, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"SHEET.TAB.COLOR", stmt::kSheetTabColor, TargetKind::None, -1, -1, -1, kNoRect, 0},
    {"A1.TAB.COLOR", stmt::kNone, TargetKind::Cell, -1, 0, 0, kNoRect, 0},
    {"BOOK.DATASOURCE", stmt::kNone, TargetKind::None, -1, -1, -1, kNoRect, 0},
};

// Each case must return 0 and leave the message empty, including the kNone cases, which are not
// errors here.
TEST_F(ParserTest, KeysGiveTheirCodesAndTargets) {
    for (int charset : kCharsets) {
        use_charset(charset);
        for (const KeyCase& c : kKeys) {
            SCOPED_TRACE(c.key);
            PropertyKey parsed;
            ASSERT_EQ(parse(c.key, parsed), 0) << message();
            EXPECT_EQ(message(), "");
            EXPECT_EQ(parsed.code, c.code);
            EXPECT_EQ(parsed.target_kind, c.kind);
            EXPECT_EQ(parsed.target.sheet, c.sheet);
            EXPECT_EQ(parsed.target.row, c.row);
            EXPECT_EQ(parsed.target.column, c.column);
            EXPECT_EQ(parsed.target.count, c.count);
            if (c.count > 0) {
                // Only ranges[0] is checked. The count check above covers how many rectangles
                // there are.
                const XLS_RECT& got = parsed.target.ranges[0];
                EXPECT_EQ(got.first_row, c.first.first_row);
                EXPECT_EQ(got.first_column, c.first.first_column);
                EXPECT_EQ(got.last_row, c.first.last_row);
                EXPECT_EQ(got.last_column, c.first.last_column);
            }
        }
    }
}

// target_text holds the target section's bytes in the book's charset, and is empty when the key
// has no target.
TEST_F(ParserTest, TargetTextIsTheSectionAsWritten) {
    use_charset(enc::kShiftJis);
    PropertyKey parsed;
    ASSERT_EQ(parse("合計", parsed), 0);
    EXPECT_EQ(parsed.target_text, in_charset(enc::kShiftJis, "合計"));
    ASSERT_EQ(parse("Sheet2!A1:B2.BORDER", parsed), 0);
    EXPECT_EQ(parsed.target_text, "Sheet2!A1:B2");
    ASSERT_EQ(parse("SHEET.ZOOM", parsed), 0);
    EXPECT_EQ(parsed.target_text, "");
}

// A third sheet is named with a dot and non-ASCII text. Quoting the name keeps its dot from
// splitting the key into sections.
TEST_F(ParserTest, SheetNamesWithDotsAndNonAsciiCharacters) {
    model::ensure_sheet(work_area(*book_)->book, 2).name = "売上.2024";
    for (int charset : kCharsets) {
        use_charset(charset);
        PropertyKey parsed;
        ASSERT_EQ(parse("'売上.2024'!B2:C3.FILL.COLOR", parsed), 0) << message();
        EXPECT_EQ(parsed.code, stmt::kFillColor);
        EXPECT_EQ(parsed.target.sheet, 2);
        EXPECT_EQ(parsed.target_kind, TargetKind::Range);
    }
}

// cur_sheet is switched to 1 only so that put_cell writes C1 on Sheet2. It is set back to 0 before
// the parse, so the parse itself has to evaluate the expression on Sheet2.
TEST_F(ParserTest, ColumnExpressionsAreEvaluatedOnTheTargetSheet) {
    // Sheet2 uses three columns, the current sheet none: ($CLMNUM+1) is column D there.
    book_->cur_sheet = 1;
    ASSERT_EQ(property::put_cell(*book_, "C1", "x"), 0);
    book_->cur_sheet = 0;
    PropertyKey parsed;
    ASSERT_EQ(parse("Sheet2!($CLMNUM+1)3.FONT.SIZE", parsed), 0) << message();
    EXPECT_EQ(parsed.target_kind, TargetKind::Cell);
    EXPECT_EQ(parsed.target.sheet, 1);
    EXPECT_EQ(parsed.target.row, 2);
    EXPECT_EQ(parsed.target.column, 3);
    EXPECT_EQ(book_->cur_sheet, 0);  // the book is left as it was
}

// A key that must fail with kBadArgument and the catalogue message it must leave.
struct FailureCase {
    const char* key;
    Msg message;
    const char* quoted;  // UTF-8; nullptr: the message quotes the whole key
};

// The quoted value is the section that failed, not the key, unless it is null. Half-width katakana
// forms are rejected. Six sections parse far enough to reject the unknown last word, and a seventh
// section is refused as too many dots. An empty section quotes as an empty string.
constexpr FailureCase kFailures[] = {
    {"A1.ﾌｫﾝﾄ.サイズ", Msg::UnsupportedKeyword, "ﾌｫﾝﾄ"},
    {"A1.フォント.ｻｲｽﾞ", Msg::UnsupportedKeyword, "ｻｲｽﾞ"},
    {"ｼｰﾄ.ｽﾞｰﾑ", Msg::UnsupportedKeyword, "ｽﾞｰﾑ"},
    {"A1.B.C.D.E.F", Msg::UnsupportedKeyword, "F"},
    {"A1.B.C.D.E.F.G", Msg::TooManyDots, nullptr},
    {"FOO.BAR", Msg::UnsupportedKeyword, "BAR"},
    {"A1..FONT", Msg::UnsupportedKeyword, ""},
    {"A1.IMAGE", Msg::BadImage, nullptr},
    {"A1.IMAGE.SIZE", Msg::BadImage, nullptr},
    {"A1.IMAGE.FONT.SIZE", Msg::BadImage, nullptr},
    {"A1.IMAGE.OFFSET", Msg::BadOffset, nullptr},
    {"AUTOSHAPE.ADJUST", Msg::BadAdjust, nullptr},
    {"A1.FILL", Msg::BadFill, nullptr},
    {"A1.FILL.X", Msg::BadFill, nullptr},
    {"A1.FILL.PATTERN", Msg::BadPattern, nullptr},
    {"SHEET.TAB", Msg::BadTab, nullptr},
    {"PAPER", Msg::BadPaper, nullptr},
    {"PAPER.COLOR", Msg::BadPaper, nullptr},
    {"PAPER.MARGIN.SIZE", Msg::BadMargin, nullptr},
    {"PRINT_PAGE_FIT.SIZE", Msg::BadPrintPageFit, nullptr},
    {"AUTOSHAPE.LINE", Msg::BadAutoshapeLine, nullptr},
    {"AUTOSHAPE.LINE.FONT.SIZE", Msg::BadAutoshapeLine, nullptr},
    {"FOO.FONT.BAR.SIZE", Msg::UnsupportedKeyword, "BAR"},
    {"A1.BAR.FONT", Msg::UnsupportedKeyword, "BAR"},
    {"AUTOSHAPE.ARROW.STYLE", Msg::BadAutoshapeArrow, nullptr},
    {"AUTOSHAPE.SHADOW", Msg::BadAutoshapeShadow, nullptr},
    {"SHEET.BACKGROUND", Msg::BadBackground, nullptr},
    {"BOOK.THUMBNAIL", Msg::BadThumbnail, nullptr},
    {"TOTAL:1", Msg::BadVariableName, "TOTAL:1"},
    {"$TOTAL", Msg::BadVariableName, "$TOTAL"},
    {"Sheet2!TOTAL", Msg::BadVariableName, "Sheet2!TOTAL"},
    {"TOTAL.FONT.SIZE", Msg::UnsupportedKeyword, "TOTAL"},
    {"SHEAT.ZOOM", Msg::UnsupportedKeyword, "SHEAT"},
    {"Sheet9!A1.FONT.SIZE", Msg::BadSheetName, "Sheet9"},
    {"Sheet9!A1", Msg::BadSheetName, "Sheet9"},
    // Written like a reference but outside the sheet, with or without words after it.
    {"A0", Msg::BadCell, "A0"},
    {"XFE1", Msg::BadCell, "XFE1"},
    {"$A$1048577.FONT.SIZE", Msg::BadCell, "$A$1048577"},
    {"B2:A0", Msg::BadRange, "B2:A0"},
    {"A1:XFE2.FONT.SIZE", Msg::BadRange, "A1:XFE2"},
    {"0:3.HEIGHT", Msg::BadRange, "0:3"},
    {"0.HEIGHT", Msg::BadCell, "0"},
    {"1048577.HEIGHT", Msg::BadCell, "1048577"},
    {"ZZZ.WIDTH", Msg::BadCell, "ZZZ"},
    {"XFE.WIDTH", Msg::BadCell, "XFE"},
    {"", Msg::BadCell, ""},
    {".FONT.SIZE", Msg::BadCell, ""},
    {"\"A.1\".FONT.SIZE", Msg::UnsupportedKeyword, "\"A.1\""},
    // Dots between double quotes do not split: the quoted section is one unknown word.
    {"A1.FONT.\"a.b.c.d.e.f.g\"", Msg::UnsupportedKeyword, "\"a.b.c.d.e.f.g\""},
};

// Every case must return kBadArgument and leave exactly the expected message, under each of the
// three charsets.
TEST_F(ParserTest, FailuresReportTheirMessage) {
    for (int charset : kCharsets) {
        use_charset(charset);
        for (const FailureCase& c : kFailures) {
            SCOPED_TRACE(c.key);
            PropertyKey parsed;
            EXPECT_EQ(parse(c.key, parsed), kBadArgument);
            // The quoted value is UTF-8 and expected_message converts it to Shift_JIS, so the same
            // expectation holds whatever the book's charset.
            EXPECT_EQ(message(), expected_message(c.message, {c.quoted ? c.quoted : c.key}));
        }
    }
}

// A 256-byte section is still read and fails only as an unknown word. One more byte gives a buffer
// overflow that reports the length 257 and where it happened.
TEST_F(ParserTest, SectionsAreAtMost256Bytes) {
    PropertyKey parsed;
    std::string section(256, 'A');
    EXPECT_EQ(parse(section + ".FONT.SIZE", parsed), kBadArgument);
    EXPECT_EQ(message(), expected_message(Msg::UnsupportedKeyword, {section}));  // long but well within the limit
    section += 'A';
    EXPECT_EQ(parse("A1.FONT." + section, parsed), kBadArgument);
    EXPECT_EQ(message(), format_message(Msg::BufferOverflow, {257LL, std::string_view("tob_parse_property() section")}));
}

TEST_F(ParserTest, ManyDotsStopAtTheLimit) {
    PropertyKey parsed;
    // A target followed by 100000 empty sections. The test requires the parse to stop with
    // kBadArgument and checks only the message's leading code.
    std::string key = "A1" + std::string(100000, '.');
    EXPECT_EQ(parse(key, parsed), kBadArgument);
    EXPECT_EQ(message().substr(0, 10), "TOVA-02211");
}

// ---------------------------------------------------------------------------
// A key read right after another: the words after a target are kept from the
// key before, and must read exactly as a key read first would.

struct Reading {
    // Return code, message text and parsed key of one parse, kept together so two parses can be
    // compared after both have run.
    int rc;
    std::string message;
    PropertyKey parsed;
};

// Compares a key parsed right after another key on the test thread with the same key parsed on a
// fresh thread.
class KeyAfterKeyTest : public ParserTest {
protected:
    // Takes the message immediately after the parse, because the next parse clears the buffer.
    Reading read(const std::string& utf8_key) {
        Reading r;
        r.rc = parse(utf8_key, r.parsed);
        r.message = message();
        return r;
    }
    // The key read on a thread of its own, where no key was read before it.
    Reading read_first(const std::string& utf8_key) {
        Reading r;
        // join returns only after the lambda has written r through the reference, so r is complete
        // when it is returned.
        std::thread([&] { r = read(utf8_key); }).join();
        return r;
    }
};

// When either parse failed, only the return code and message are compared. Otherwise the parsed
// fields must match.
void expect_same_reading(const Reading& got, const Reading& first) {
    EXPECT_EQ(got.rc, first.rc);
    EXPECT_EQ(got.message, first.message);
    if (got.rc != 0 || first.rc != 0) return;
    EXPECT_EQ(got.parsed.code, first.parsed.code);
    EXPECT_EQ(got.parsed.target_kind, first.parsed.target_kind);
    EXPECT_EQ(got.parsed.target_text, first.parsed.target_text);
    EXPECT_EQ(got.parsed.target.sheet, first.parsed.target.sheet);
    EXPECT_EQ(got.parsed.target.row, first.parsed.target.row);
    EXPECT_EQ(got.parsed.target.column, first.parsed.target.column);
    // ASSERT stops the test here when the counts differ, so the loop never indexes past the
    // shorter list of ranges.
    ASSERT_EQ(got.parsed.target.count, first.parsed.target.count);
    for (int32_t i = 0; i < got.parsed.target.count; ++i) {
        // Only the first row and last column of each rectangle are compared.
        EXPECT_EQ(got.parsed.target.ranges[i].first_row, first.parsed.target.ranges[i].first_row);
        EXPECT_EQ(got.parsed.target.ranges[i].last_column, first.parsed.target.ranges[i].last_column);
    }
}

// before is parsed only to leave its state behind, and key is the parse whose result is checked.
struct KeyPair {
    const char* before;
    const char* key;
};

// Pairs share a target or words in varying ways, so state kept from before would surface as a
// differing reading of key.
constexpr KeyPair kKeyPairs[] = {
    {"A5:H5.BORDER", "A6:H6.BORDER"},        // the same words on the next row
    {"A5:H5.BORDER", "Sheet2!A6:H6.BORDER"},  // on another sheet
    {"A1.WIDTH", "X.WIDTH"},                  // a first section that is itself a word
    {"A1.COLOR", "FONT.COLOR"},
    {"A1.BORDER", "A1.BORDER.COLOR"},         // more words
    {"A1.BORDER.COLOR", "A1.COLOR"},          // fewer
    {"A1.FONT.SIZE", "A1.FILL.SIZE"},         // other words, no statement
    {"A1.FONT.SIZE", "B2.フォント.サイズ"},   // the same statement spelt otherwise
    {"A1.FONT.SIZE", "A1.IMAGE.SIZE"},        // a group word's failure
    {"A1.BORDER", "A1.NOSUCH"},               // a word the language does not know
    {"A1.NOSUCH", "A2.BORDER"},
    {"A1:B2.BORDER", "A1:B2:C3.BORDER"},      // a target that cannot be
    {"A1.BORDER", "A1"},                      // no words at all
};

TEST_F(KeyAfterKeyTest, ReadsAsTheKeyReadFirst) {
    for (int charset : kCharsets) {
        use_charset(charset);
        for (const KeyPair& pair : kKeyPairs) {
            SCOPED_TRACE(std::string(pair.before) + " then " + pair.key);
            // The result is discarded. This parse only sets up what the next parse reads after.
            read(pair.before);
            expect_same_reading(read(pair.key), read_first(pair.key));
        }
    }
}

TEST_F(KeyAfterKeyTest, TheSameBytesInAnotherCharacterSetReadAfresh) {
    use_charset(enc::kUtf8);
    const std::string key = "A1.\xE7\xBD\xAB\xE7\xB7\x9A";  // 罫線 (BORDER) in UTF-8
    PropertyKey parsed;
    // Calls the parser directly so the bytes are passed unconverted. They are valid UTF-8 under a
    // UTF-8 book.
    ASSERT_EQ(property::tob_parse_property(*book_, key, parsed), 0);
    EXPECT_EQ(parsed.code, stmt::kBorder);
    use_charset(enc::kShiftJis);
    // Replaces A1 with A2 and keeps the same following bytes, now read as Shift_JIS. Words kept
    // from the UTF-8 reading must not be reused for them, so the parse must fail or give a code
    // other than BORDER.
    const int rc = property::tob_parse_property(*book_, "A2" + key.substr(2), parsed);
    EXPECT_TRUE(rc != 0 || parsed.code != stmt::kBorder);
}

// ---------------------------------------------------------------------------
// The export.

TEST_F(ParserTest, IsPropertyExport) {
    int code = 0;
    // Returns 0 and writes the statement code through the pointer.
    EXPECT_EQ(TOVA_is_property(book_.get(), "A1.FONT.SIZE", &code), 0);
    EXPECT_EQ(code, stmt::kFontSize);
    // An incomplete path is not an error: it returns 0 with code kNone.
    EXPECT_EQ(TOVA_is_property(book_.get(), "A1.FONT", &code), 0);
    EXPECT_EQ(code, stmt::kNone);
    // Reset so that the check on the next call shows the failing call itself wrote kNone.
    code = 0;
    EXPECT_EQ(TOVA_is_property(book_.get(), "A1.IMAGE", &code), kBadArgument);
    EXPECT_EQ(code, stmt::kNone);
    // A failure also sets the book's error code and message.
    EXPECT_EQ(book_->log.error_code, kBadArgument);
    EXPECT_EQ(message(), expected_message(Msg::BadImage, {}));
    EXPECT_EQ(TOVA_is_property(book_.get(), "ZOOM", &code), 0);
    // A successful call resets the error code left by the failure above to 0.
    EXPECT_EQ(book_->log.error_code, 0);
    // A null code pointer, a null key, a null book and a book that was never opened are each
    // refused with kBadArgument.
    EXPECT_EQ(TOVA_is_property(book_.get(), "ZOOM", nullptr), kBadArgument);
    EXPECT_EQ(TOVA_is_property(book_.get(), nullptr, &code), kBadArgument);
    EXPECT_EQ(TOVA_is_property(nullptr, "ZOOM", &code), kBadArgument);
    test::BookPtr closed = test::make_zeroed_book();
    EXPECT_EQ(TOVA_is_property(closed.get(), "ZOOM", &code), kBadArgument);
    EXPECT_EQ(code, stmt::kNone);
}

// ---------------------------------------------------------------------------
// The keyword overview of TOVA_help names statements the parser knows.

TEST_F(ParserTest, HelpKeywordsAreStatements) {
    // Every keyword row of the help sections, in both languages, must parse after a cell target
    // into a known statement.
    for (const help::Section& section : help::sections()) {
        for (const help::Row& row : section.rows) {
            // Skips rows that are not keywords and keywords whose English form starts with '$'.
            if (row.kind != help::RowKind::Keyword || row.english.front() == '$') continue;
            for (std::string_view key : {row.english, row.japanese}) {
                SCOPED_TRACE(std::string(key));
                PropertyKey parsed;
                // The A1 target gives the keyword a cell to act on, so statements that need a
                // target parse as well.
                ASSERT_EQ(parse("A1." + std::string(key), parsed), 0) << message();
                EXPECT_NE(parsed.code, stmt::kNone);
            }
        }
    }
}

}  // namespace
}  // namespace tova
