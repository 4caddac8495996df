/*
 * Tests the argument tokenizer in its three modes, along with list splitting, quote removal,
 * keyword lookup and ArgumentReader. The helpers tokens_of and read_all drive next_token and
 * next_keyword to the end of a source and reduce the results to one string or vector, so most
 * cases are rows of a table pairing a source with its expected result. The multibyte tests check
 * three things: a character is copied whole, a lead byte with no continuation stands alone, and
 * reading never goes past the source. The limit tests build tokens of exactly the maximum and one
 * byte over, in each character set and mode.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kernel/arglist.hpp"
#include "kernel/messages.hpp"
#include "platform/encoding.hpp"
#include "support/test_support.hpp"

namespace tova {
namespace {

using args::Mode;
using test::make_zeroed_book;
using test::utf8_of_sjis;

// Converts a UTF-8 literal to Shift-JIS, so Japanese test text can be written readably and still
// be fed to the tokenizer in Shift-JIS bytes.
std::string sjis(std::string_view utf8) { return enc::conv_charset(enc::kUtf8, enc::kShiftJis, utf8); }

// All tokens of a source, joined by "|", or "!<rc>" appended when a call failed.
std::string tokens_of(int charset, std::string_view source, Mode mode) {
    std::string joined, token;
    size_t position = 0;
    // The loop ends at kNothing, and any other nonzero rc ends it at once, so "A1|=!1404" means
    // two tokens were read before failure 1404.
    for (int rc; (rc = args::next_token(charset, source, position, token, mode)) != kNothing;) {
        if (rc != 0) return joined + "!" + std::to_string(rc);
        if (!joined.empty()) joined += '|';
        joined += token;
    }
    return joined;
}

// One table row: the mode, the source, and its expected tokens joined by "|".
struct TokenCase {
    Mode mode;
    const char* source;
    const char* tokens;
};

// In Argument mode a closing quote ends the token, so "a""b" gives two tokens; in Statement and
// Expression modes a doubled quote inside quotes becomes one. Only Expression mode splits at
// operators and parentheses. A semicolon is dropped only when nothing but blanks follows it, and a
// quoted sheet name is split from the "!A1" after it in all modes.
constexpr TokenCase kTokenCases[] = {
    {Mode::Argument, "MODE=READ;", "MODE|=|READ"},
    {Mode::Argument, "MODE=READ; BOOK=x", "MODE|=|READ;|BOOK|=|x"},
    {Mode::Argument, "KEY = VALUE", "KEY|=|VALUE"},
    {Mode::Argument, "KEY= VALUE\r\n", "KEY|=|VALUE"},
    {Mode::Argument, "\tKEY =VALUE", "KEY|=|VALUE"},
    {Mode::Argument, "SAVE ;", "SAVE"},
    {Mode::Argument, "", ""},
    {Mode::Argument, " \t\r\n ", ""},
    {Mode::Argument, "BOOK=\"My Book.xlsx\"", "BOOK|=|\"My Book.xlsx\""},
    {Mode::Argument, "BOOK=a\"b\"", "BOOK|=|a|\"b\""},
    {Mode::Argument, "BOOK=\"a=b c", "BOOK|=|\"a=b c"},
    {Mode::Argument, "\"a\"\"b\"", "\"a\"|\"b\""},
    {Mode::Argument, "SUM(A1,B2)*2", "SUM(A1,B2)*2"},
    {Mode::Argument, "'My Sheet'!A1", "'My Sheet'|!A1"},
    {Mode::Argument, "a'b'", "a|'b'"},
    {Mode::Argument, "''x'y", "''x'|y"},
    {Mode::Argument, "'abc", "'abc"},
    {Mode::Statement, "'My Sheet'!A1", "'My Sheet'|!A1"},
    {Mode::Statement, "A1=\"say \"\"hi\"\"\"", "A1|=|\"say \"hi\"\""},
    {Mode::Statement, "A1=\"a\"b c\"", "A1|=|\"a\"b c\""},
    {Mode::Statement, "A1=\"x\" B1=\"y\"", "A1|=|\"x\"|B1|=|\"y\""},
    {Mode::Statement, "A1=\"x\";", "A1|=|\"x\""},
    {Mode::Statement, "A1=\"abc\"def", "A1|=!1404"},
    {Mode::Statement, "A1=\"abc B1=2", "A1|=!1404"},
    {Mode::Statement, "A1=\"abc\"\"", "A1|=!1404"},
    {Mode::Statement, "A1=\"abc \"", "A1|=|\"abc \""},
    {Mode::Statement, "A1=\"ab \t\" B1=\" \"", "A1|=|\"ab \t\"|B1|=|\" \""},
    {Mode::Statement, "\"\"\"\"", "\"\"\""},
    {Mode::Statement, "SUM(A1,B2)*2", "SUM(A1,B2)*2"},
    {Mode::Expression, "'My Sheet'!A1", "'My Sheet'|!A1"},
    {Mode::Expression, "SUM(A1,B2)*2", "SUM|(|A1|,|B2|)|*|2"},
    {Mode::Expression, "1%+2^3/4-5", "1|%|+|2|^|3|/|4|-|5"},
    {Mode::Expression, "A( $ROWNUM + 1 )", "A|(|$ROWNUM|+|1|)"},
    {Mode::Expression, "\"a\"\"b\"&x", "\"a\"b\"|&x"},
    {Mode::Expression, "\"a,b\"", "\"a,b\""},
};

TEST(Tokenizer, SplitsTextsInEachMode) {
    for (const TokenCase& c : kTokenCases)
        EXPECT_EQ(tokens_of(enc::kShiftJis, c.source, c.mode), c.tokens) << c.source;
}

TEST(Tokenizer, PositionPointsPastEachToken) {
    // Each call leaves position past what it read: 3 at the blank after KEY, 5 past "=", and 8
    // past the closing quote. The fourth call reads x, and the fifth returns kNothing with an
    // empty token.
    std::string token;
    size_t position = 0;
    ASSERT_EQ(args::next_argument(enc::kShiftJis, "KEY =\"v\" x", position, token), 0);
    EXPECT_EQ(position, 3u);  // at the blank that ended it
    ASSERT_EQ(args::next_argument(enc::kShiftJis, "KEY =\"v\" x", position, token), 0);
    EXPECT_EQ(position, 5u);  // past the "="
    ASSERT_EQ(args::next_argument(enc::kShiftJis, "KEY =\"v\" x", position, token), 0);
    EXPECT_EQ(position, 8u);  // past the closing quote
    EXPECT_EQ(args::next_argument(enc::kShiftJis, "KEY =\"v\" x", position, token), 0);
    EXPECT_EQ(args::next_argument(enc::kShiftJis, "KEY =\"v\" x", position, token), kNothing);
    EXPECT_EQ(token, "");
}

TEST(Tokenizer, CopiesMultibyteCharactersWhole) {
    // Japanese keywords in Shift-JIS and UTF-8.
    std::string source = sjis("モード=読込");
    // The multibyte spellings must come back intact in both Shift-JIS and UTF-8, with "=" still
    // splitting them.
    EXPECT_EQ(tokens_of(enc::kShiftJis, source, Mode::Argument), sjis("モード") + "|=|" + sjis("読込"));
    EXPECT_EQ(tokens_of(enc::kUtf8, "モード = 読み込み", Mode::Argument), "モード|=|読み込み");
}

// Only a byte that can continue a character completes it; a lead byte before
// anything else is a character of its own, so the byte after it keeps its meaning.
TEST(Tokenizer, LeadByteBeforeADelimiterEndsItsCharacter) {
    struct Case {
        int charset;
        Mode mode;
        std::string_view source;
        std::string_view tokens;
    };
    // Incomplete characters sit right before delimiters, quotes and blanks. The expected tokens
    // show each such delimiter still splitting, while the complete sequences in the same table
    // stay whole.
    const Case cases[] = {
        {enc::kShiftJis, Mode::Argument, "a\x81=b", "a\x81|=|b"},
        {enc::kShiftJis, Mode::Argument, "BOOK=\"\x82\" MODE=READ", "BOOK|=|\"\x82\"|MODE|=|READ"},
        {enc::kShiftJis, Mode::Argument, "a\x82 b", "a\x82|b"},
        {enc::kShiftJis, Mode::Argument, "a\x82\x7F", "a\x82\x7F"},  // one byte each: 0x7F continues nothing
        {enc::kShiftJis, Mode::Argument, "a\x82\x40=", "a\x82\x40|="},
        {enc::kShiftJis, Mode::Statement, "A1=\"x\x82\" B1=2", "A1|=|\"x\x82\"|B1|=|2"},
        {enc::kEucJp, Mode::Argument, "'\xA4'x'", "'\xA4'|x|'"},
        {enc::kEucJp, Mode::Argument, "\xA4\xA2=\x8F\xB0\xA1", "\xA4\xA2|=|\x8F\xB0\xA1"},
        {enc::kEucJp, Mode::Argument, "\x8F\xB0=x", "\x8F\xB0|=|x"},
        {enc::kUtf8, Mode::Argument, "a\xE3\"'b", "a\xE3|\"'b"},
        {enc::kUtf8, Mode::Argument, "\xE3\x81=\xE3\x81\x82", "\xE3\x81|=|\xE3\x81\x82"},
        {enc::kUtf8, Mode::Expression, "\xC3(1)", "\xC3|(|1|)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokens_of(c.charset, c.source, c.mode), c.tokens) << c.charset << " " << c.source;
}

TEST(Tokenizer, LeadByteAtTheEndStopsThere) {
    struct Case {
        int charset;
        Mode mode;
        std::string_view source;
    };
    const Case cases[] = {
        {enc::kShiftJis, Mode::Argument, "AB\x82"},     {enc::kUtf8, Mode::Argument, "AB\xF0\x9F"},
        {enc::kEucJp, Mode::Expression, "1+\xA4"},      {enc::kShiftJis, Mode::Statement, "\"x\x82"},
        {enc::kUtf8, Mode::Argument, "'a\xE3"},         {enc::kShiftJis, Mode::Expression, "\"\x82"},
    };
    for (const Case& c : cases) {
        // An exact-size copy: a read past its end is caught by the address sanitizer.
        std::vector<char> exact(c.source.begin(), c.source.end());
        // The view covers only the vector's bytes, with no terminator after them.
        std::string_view source(exact.data(), exact.size());
        std::string token, all;
        size_t position = 0;
        // A quoted value the text ends inside comes back whole with its own result.
        for (int rc = 0; rc == 0 && (rc = args::next_token(c.charset, source, position, token, c.mode)) != kNothing;) {
            ASSERT_TRUE(rc == 0 || rc == kOpenQuote) << rc;
            all += token;
            ASSERT_LE(position, source.size());
        }
        // Joining the tokens without separators gives back the source only if no byte was dropped
        // or added, and position must end exactly at its size.
        EXPECT_EQ(all, c.source);
        EXPECT_EQ(position, source.size());
    }
}

// A token of exactly the maximum is accepted and one byte more refused, in
// every character set and mode, for plain and quoted tokens.
TEST(Tokenizer, TokensUpToTheMaximum) {
    struct Charset {
        int code;
        std::string_view character;
    };
    // One multibyte character per character set: two bytes, two bytes and three bytes long.
    const Charset charsets[] = {{enc::kShiftJis, "\x82\xA0"}, {enc::kEucJp, "\xA4\xA2"}, {enc::kUtf8, "\xE3\x81\x82"}};
    struct Limit {
        Mode mode;
        size_t max;
    };
    const Limit limits[] = {{Mode::Argument, args::kArgumentMax},
                            {Mode::Statement, args::kStatementMax},
                            {Mode::Expression, args::kExpressionMax}};
    for (const Charset& charset : charsets) {
        for (const Limit& limit : limits) {
            for (bool quoted : {false, true}) {
                size_t closing = quoted ? 1 : 0;
                std::string text = quoted ? "\"" : "";
                while (text.size() + charset.character.size() + closing <= limit.max) text += charset.character;
                text.append(limit.max - text.size() - closing, 'a');
                if (quoted) text += '"';
                ASSERT_EQ(text.size(), limit.max);
                std::string token;
                size_t position = 0;
                EXPECT_EQ(args::next_token(charset.code, text, position, token, limit.mode), 0);
                EXPECT_EQ(token.size(), limit.max);

                // One extra 'a', placed after the opening quote when quoted, makes the token one
                // byte over; the refusal must leave the token empty and position unmoved.
                std::string longer = quoted ? "\"a" + text.substr(1) : "a" + text;
                position = 0;
                EXPECT_EQ(args::next_token(charset.code, longer, position, token, limit.mode), kTooLong);
                EXPECT_EQ(token, "");
                EXPECT_EQ(position, 0u);

                // A character that would cross the maximum is not cut.
                std::string crossing = std::string(limit.max - 1, 'a') + std::string(charset.character);
                position = 0;
                EXPECT_EQ(args::next_token(charset.code, crossing, position, token, limit.mode), kTooLong);
            }
        }
    }
}

// next_list_item splits only at commas. Blanks, quotes and semicolons inside an item are kept,
// even within quotes, while empty items are skipped and a semicolon at the end of the text is
// dropped.
TEST(ListItems, SplitAtCommasOnly) {
    struct Case {
        const char* source;
        const char* items;
    };
    constexpr Case kCases[] = {
        {"A1,,B2;", "A1|B2"},     {",,,", ""},         {"a b,\"c,d\"", "a b|\"c|d\""},
        {"x;,y", "x;|y"},         {"a,;", "a"},        {"", ""},
        {" , ", " | "},
    };
    for (const Case& c : kCases) {
        std::string joined, item;
        size_t position = 0;
        while (args::next_list_item(c.source, position, item) == 0) joined += (joined.empty() ? "" : "|") + item;
        EXPECT_EQ(joined, c.items) << c.source;
    }
}

TEST(ListItems, LongestItemIsAccepted) {
    std::string item;
    size_t position = 0;
    std::string longest(args::kListItemMax, 'x');
    // An item of exactly kListItemMax bytes is read, leaving position at the comma after it; one
    // more byte gives kTooLong and an empty item.
    EXPECT_EQ(args::next_list_item(longest + ",y", position, item), 0);
    EXPECT_EQ(item.size(), args::kListItemMax);
    EXPECT_EQ(position, args::kListItemMax);
    position = 0;
    EXPECT_EQ(args::next_list_item(longest + "x,y", position, item), kTooLong);
    EXPECT_EQ(item, "");
}

TEST(RemoveQuotes, DropsOneSurroundingPair) {
    struct Case {
        const char* text;
        const char* result;
    };
    // Only a pair of quotes at both ends is removed. A lone quote, an unclosed opening quote and
    // an unquoted text are left alone, and inner doubled quotes are not collapsed.
    constexpr Case kCases[] = {
        {"\"My Book.xlsx\"", "My Book.xlsx"}, {"\"\"", ""},       {"\"", "\""},
        {"abc", "abc"},                       {"\"a\"\"b\"", "a\"\"b"}, {"\"abc", "\"abc"},
        {"", ""},
    };
    for (const Case& c : kCases) {
        std::string text = c.text;
        args::remove_quotes(text);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

// The ids find_keyword returns; kBook appears twice in the table below, so both of its spellings
// map to one id.
enum KeywordId { kBook, kMode, kSave, kCharset, kPassword };

// Each entry holds an id, an English spelling and its Japanese spellings; SAVE carries false in a
// fourth field and is read below with no value.
constexpr args::Keyword kKeywords[] = {
    {kBook, "EXCEL", {"ブック"}},
    {kBook, "BOOK", {}},
    {kMode, "MODE", {"モード"}},
    {kSave, "SAVE", {}, false},
    {kCharset, "CHARSET", {"キャラクタセット"}},
    {kPassword, "WRITE_PASSWORD", {"書込パスワード", "書込みパスワード", "書き込みパスワード"}},
};

TEST(Keywords, EnglishIgnoresCaseJapaneseIsShiftJis) {
    struct Case {
        std::string token;
        int id;
    };
    // English spellings match whatever their case but must be the whole word. Japanese spellings
    // match only as Shift-JIS bytes, so the UTF-8 spelling gives -1.
    const Case cases[] = {
        {"MODE", kMode},
        {"mode", kMode},
        {"Excel", kBook},
        {"book", kBook},
        {sjis("モード"), kMode},
        {sjis("書き込みパスワード"), kPassword},
        {sjis("書込パスワード"), kPassword},
        {"モード", -1},  // still UTF-8: not converted, so not the word
        {"MODES", -1},
        {"MOD", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(args::find_keyword(c.token, kKeywords), c.id) << utf8_of_sjis(c.token);
    // is_word compares the English spelling ignoring case and the Japanese one as it is given.
    EXPECT_TRUE(args::is_word("true", "TRUE", "する"));
    EXPECT_TRUE(args::is_word(sjis("する"), "TRUE", "する"));
    EXPECT_FALSE(args::is_word(sjis("しない"), "TRUE", "する"));
    EXPECT_FALSE(args::is_word("3d", "", "3D"));  // Japanese spellings are compared byte for byte
}

// One result of read_all: the id with its value, or with the unread token when the keyword is
// unknown; the defaulted == lets whole vectors be compared.
struct Read {
    int id;
    std::string value;
    bool operator==(const Read&) const = default;
};

// charset is passed by reference and consulted as reading goes on, so changing it after a CHARSET
// keyword changes how the following tokens are read. Reading stops after the first negative id.
std::vector<Read> read_all(XLS_BOOK& book, std::string_view list, int& charset, bool switch_charset = false) {
    args::ArgumentReader reader(book, list, charset);
    std::vector<Read> reads;
    for (int id; (id = reader.next_keyword(kKeywords)) != args::ArgumentReader::kEnd;) {
        reads.push_back({id, id == args::ArgumentReader::kUnknown ? reader.token() : reader.value()});
        if (id < 0) break;
        if (switch_charset && id == kCharset) charset = enc::kUtf8;
    }
    return reads;
}


TEST(ArgumentReader, ReadsKeywordsAndValues) {
    auto book = make_zeroed_book();
    int charset = enc::kShiftJis;
    std::vector<Read> expected = {{kMode, "READ"}, {kBook, "\"x y.xlsx\""}, {kSave, ""}, {kMode, "b"}};
    // Keywords match in any case and blanks around "=" are allowed. A quoted value keeps its
    // quotes, SAVE takes no value, and the final semicolon is dropped.
    EXPECT_EQ(read_all(*book, "MODE=READ book = \"x y.xlsx\" SAVE mode= b;", charset), expected);
    EXPECT_EQ(book->log.error_code, 0);
}

TEST(ArgumentReader, JapaneseKeywordsInEachCharset) {
    auto book = make_zeroed_book();
    int charset = enc::kShiftJis;
    std::vector<Read> expected = {{kMode, sjis("読込")}};
    EXPECT_EQ(read_all(*book, sjis("モード=読込"), charset), expected);
    // With charset UTF-8, the keyword spelled in UTF-8 bytes is recognised, unlike find_keyword on
    // raw UTF-8 above.
    charset = enc::kUtf8;
    expected = {{kMode, "読込"}};  // the value stays as written
    EXPECT_EQ(read_all(*book, "モード=読込", charset), expected);
}

TEST(ArgumentReader, CharsetTakesEffectFromTheNextToken) {
    auto book = make_zeroed_book();
    int charset = enc::kShiftJis;
    std::vector<Read> expected = {{kCharset, "UTF8"}, {kBook, "名前"}};
    EXPECT_EQ(read_all(*book, "CHARSET=UTF8 ブック=名前", charset, true), expected);

    charset = enc::kShiftJis;
    // Before CHARSET, the UTF-8 keyword is read as Shift-JIS and not recognised, so reading stops
    // at the first token with kUnknown.
    std::vector<Read> reads = read_all(*book, "ブック=名前 CHARSET=UTF8", charset, true);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].id, args::ArgumentReader::kUnknown);
}

TEST(ArgumentReader, FailuresFollowTheConvention) {
    struct Case {
        std::string list;
        int last_id;
        const char* message;  // UTF-8, empty for none
    };
    // A missing "=" or value, or a value past kArgumentMax, ends the read with -3 and a message
    // naming the keyword or token. An unknown keyword returns kUnknown and leaves no message.
    const Case cases[] = {
        {"MODE READ", -3, "TOVA-02303 引数列のイコール(=)部分が不正です(\"READ\")。"},
        {"MODE", -3, "TOVA-02303 引数列のイコール(=)部分が不正です(\"MODE\")。"},
        {"MODE=", -3, "TOVA-02307 キーワード(\"MODE\")の値が指定されていません。"},
        {"MODE= ;", -3, "TOVA-02307 キーワード(\"MODE\")の値が指定されていません。"},
        {"MODE=" + std::string(args::kArgumentMax + 1, 'x'), -3,
         "TOVA-03009 バッファサイズ(\"4000\")オーバー(\"MODE\")。"},
        {"FOO=1", args::ArgumentReader::kUnknown, ""},
    };
    for (const Case& c : cases) {
        auto book = make_zeroed_book();
        int charset = enc::kShiftJis;
        std::vector<Read> reads = read_all(*book, c.list, charset);
        // Every case fails at its first keyword, so exactly one result is expected.
        ASSERT_EQ(reads.size(), 1u) << c.list;
        EXPECT_EQ(reads[0].id, c.last_id) << c.list;
        EXPECT_EQ(utf8_of_sjis(book->log.error_info), c.message) << c.list;
    }
}

TEST(ArgumentReader, KeywordTooLongToReadFails) {
    auto book = make_zeroed_book();
    int charset = enc::kShiftJis;
    std::vector<Read> expected = {{kSave, ""}, {kBadArgument, ""}};
    // The overlong keyword follows a valid SAVE, so one good read comes before the failure and
    // MODE=x is never reached.
    EXPECT_EQ(read_all(*book, "SAVE " + std::string(args::kArgumentMax + 1, 'K') + " MODE=x", charset), expected);
    EXPECT_EQ(book->log.error_code, kBadArgument);
    // The message quotes only the first 40 bytes of the keyword, followed by "...".
    EXPECT_EQ(utf8_of_sjis(book->log.error_info),
              "TOVA-02210 キーワードが長すぎます(\"" + std::string(40, 'K') + "...\")。最大長は(4000)バイトです。");
}

}  // namespace
}  // namespace tova
