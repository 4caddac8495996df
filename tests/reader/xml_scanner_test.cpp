/*
 * Checks the pull scanner by turning its tokens into one string per document. Each document is
 * scanned whole, then fed in pieces of 1, 2, 3 and 7 bytes, and every scan must give the same
 * string. Further tests cover long start tags, the size and depth limits, entity declarations that
 * must stay unexpanded, and the attribute helpers.
 */
#include "reader/xml_scanner.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tova::reader {
namespace {

// Hands the text over a few bytes at a time, so every token crosses the buffer's edges.
class TrickleInput : public XmlInput {
public:
    TrickleInput(std::string_view text, size_t step) : text_(text), step_(step) {}
    // Each call hands over at most step_ bytes, however much room the scanner offers; once text_
    // is drained it returns 0.
    long read(char* buffer, size_t capacity) override {
        size_t n = std::min({capacity, step_, text_.size()});
        std::copy_n(text_.data(), n, buffer);
        text_.remove_prefix(n);
        return static_cast<long>(n);
    }

private:
    std::string_view text_;
    size_t step_;
};

// The tokens of a document in a compact form: <name attrs>, </name>, text joined per run, ! for others.
std::string tokens_of(XmlInput& input, int* error = nullptr) {
    XmlScanner scanner(input);
    std::string out;
    bool in_text = false;
    for (;;) {
        XmlToken token = scanner.next();
        // A run of Text tokens is bracketed once. The closing ] goes before whatever non-text
        // token follows, Finish and Error included, so "hi" split across several reads still
        // prints as [hi].
        if (token != XmlToken::Text && in_text) {
            out += "]";
            in_text = false;
        }
        switch (token) {
            // Attributes are printed as the raw text after the name, so quoting and spacing show
            // up as written; a self-closing tag comes back as a Start and an End, so <a/> gives
            // <a></a>.
            case XmlToken::Start: out += "<" + std::string(scanner.name()) + std::string(scanner.attributes()) + ">"; break;
            case XmlToken::End: out += "</" + std::string(scanner.name()) + ">"; break;
            case XmlToken::Text:
                if (!in_text) out += "[";
                in_text = true;
                out += scanner.text();
                break;
            // Declarations, comments and doctype sections leave no trace in the output.
            case XmlToken::Other: break;
            case XmlToken::Finish: return out;
            case XmlToken::Error:
                // The code is stored before the marker is returned, so a caller can check which
                // limit stopped the scan.
                if (error != nullptr) *error = scanner.error();
                return out + "#error";
        }
    }
}

struct Case {
    const char* xml;
    const char* tokens;
};

// Each expected string holds Start tags with their raw attributes, [text] with the predefined
// references decoded, End tags, and #error where scanning stops. CR and CRLF both come out as LF,
// and CDATA content is kept literally.
constexpr Case kCases[] = {
    {"<a x=\"1\">hi</a>", "<a x=\"1\">[hi]</a>"},
    {"<?xml version=\"1.0\"?><a/>", "<a></a>"},
    {"<a>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x10FFFF;</a>", "<a>[<>&\"'AB\xF4\x8F\xBF\xBF]</a>"},
    // No entity but the predefined ones is ever expanded; unknown references stay as written.
    {"<a>&xxe;&#0;&#xD800;&amp</a>", "<a>[&xxe;&#0;&#xD800;&amp]</a>"},
    {"<a><![CDATA[<b>&amp;]]></a>", "<a>[<b>&amp;]</a>"},
    {"<a><!-- <b> --></a>", "<a></a>"},
    {"<!DOCTYPE a [<!ENTITY e \"boom>\"> <!ELEMENT a ANY>]><a>&e;</a>", "<a>[&e;]</a>"},
    {"<a t='x>y' u=\"'\">z</a>", "<a t='x>y' u=\"'\">[z]</a>"},
    {"<a>1\r\n2\r3</a>", "<a>[1\n2\n3]</a>"},
    {"<x:a xmlns:x=\"u\"><x:b/></x:a>", "<x:a xmlns:x=\"u\"><x:b></x:b></x:a>"},
    {"<a>", "<a>#error"},
    {"</a>", "#error"},
    {"<a><b</a>", "<a>#error"},
    {"<a><!-- unterminated", "<a>#error"},
};

TEST(XmlScanner, TokensAreTheSameWhateverPiecesTheInputArrivesIn) {
    for (const Case& c : kCases) {
        XmlTextInput whole(c.xml);
        EXPECT_EQ(tokens_of(whole), c.tokens) << c.xml;
        for (size_t step : {1, 2, 3, 7}) {
            TrickleInput trickle(c.xml, step);
            EXPECT_EQ(tokens_of(trickle), c.tokens) << c.xml << " in pieces of " << step;
        }
    }
}

TEST(XmlScanner, LongStartTagsAreCopiedWhole) {
    std::string tag = "<worksheet";
    // Forty namespace declarations make a tag of over 1000 bytes; fed five bytes at a time, raw()
    // must still give back the whole tag and not just the part held by one read.
    for (int i = 0; i < 40; ++i) tag += " xmlns:n" + std::to_string(i) + "=\"http://example.com/ns/" + std::to_string(i) + "\"";
    tag += ">";
    std::string xml = tag + "</worksheet>";
    TrickleInput input(xml, 5);
    XmlScanner scanner(input);
    ASSERT_EQ(scanner.next(), XmlToken::Start);
    EXPECT_GT(tag.size(), 1000u);
    EXPECT_EQ(scanner.raw(), tag);
}

TEST(XmlScanner, HostileDocumentsEndWithACleanCode) {
    struct Hostile {
        std::string xml;
        int error;
    };
    // Each document must end in Error: kTooLong for an attribute value past kMaxTagBytes and for a
    // 300-byte name, kMalformed for one element nested past kMaxDepth.
    const Hostile kHostile[] = {
        {"<a b=\"" + std::string(XmlScanner::kMaxTagBytes + 10, 'x') + "\"/>", XmlScanner::kTooLong},
        {"<" + std::string(300, 'n') + "/>", XmlScanner::kTooLong},
        {[] {
             std::string deep;
             // i runs from 0 to kMaxDepth inclusive, which opens kMaxDepth + 1 elements, one past
             // the limit.
             for (int i = 0; i <= XmlScanner::kMaxDepth; ++i) deep += "<d>";
             return deep;
         }(),
         XmlScanner::kMalformed},
    };
    for (const Hostile& h : kHostile) {
        XmlTextInput input(h.xml);
        int error = 0;
        EXPECT_NE(tokens_of(input, &error).find("#error"), std::string::npos);
        EXPECT_EQ(error, h.error) << h.xml.substr(0, 40);
    }
}

// A billion-laughs document is only its own bytes: the entities are never declared to anyone.
TEST(XmlScanner, EntityBombsExpandToNothing) {
    std::string xml = "<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    // Nine levels of ten references each, every one pointing at the level below: expanded, lol9
    // would be 10^9 copies of lol, but the expected output holds the reference exactly as written.
    for (int i = 1; i < 10; ++i) {
        xml += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) xml += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
        xml += "\">";
    }
    xml += "]><lolz>&lol9;</lolz>";
    XmlTextInput input(xml);
    EXPECT_EQ(tokens_of(input), "<lolz>[&lol9;]</lolz>");
}

TEST(XmlScanner, AttributesAreWalkedWithTheirRawValues) {
    std::string_view value;
    // Blanks around = and single quotes are accepted, and the value comes back raw; decoded() does
    // the reference decoding separately, and a value with no closing quote is not found.
    EXPECT_TRUE(find_attribute(" r=\"A1\"  s = '3' t=\"s\"", "s", value));
    EXPECT_EQ(value, "3");
    EXPECT_TRUE(find_attribute(" name=\"a&amp;b\"", "name", value));
    EXPECT_EQ(decoded(value), "a&b");
    EXPECT_FALSE(find_attribute(" r=\"A1", "r", value));
    EXPECT_EQ(local_name("x:row"), "row");
}

}  // namespace
}  // namespace tova::reader
