/*
 * Tokenizes XML pulled in pieces from an XmlInput into start tags, end tags, text, other markup
 * and the end of input, without building a tree. next() works from one buffer that fill() compacts
 * and grows up to kMaxTagBytes plus 64 KiB, so each token's raw bytes, name, attributes and text
 * are views valid only until the next call. A self-closing tag yields a Start and then a separate
 * End with no raw bytes, and comments, CDATA, declarations and instructions are handed out in
 * pieces. append_decoded expands the five predefined entities and character references and makes
 * CR or CR LF a LF. The first error sticks: every later call returns Error.
 */
#include "reader/xml_scanner.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/utf8.hpp"

namespace tova::reader {
namespace {

// 64 KiB to start; the buffer doubles only when one unfinished token fills it.
constexpr size_t kInitialBuffer = size_t{1} << 16;
// The longest entity or character reference decoded ("&#x10FFFF;" and a margin).
constexpr size_t kLongestReference = 16;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool starts_with(const char* data, size_t size, std::string_view prefix) {
    return size >= prefix.size() && std::memcmp(data, prefix.data(), prefix.size()) == 0;
}

// The character a reference stands for, or false for one that names nothing
// we may expand (an entity of a DTD, a code point no character has).
bool reference_value(std::string_view name, std::string& out) {
    // "amp" gives &, "#65" and "#x41" give A; "nbsp" or "#0" give false, leaving the reference as
    // written.
    if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "amp") out += '&';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() >= 2 && name[0] == '#') {
        uint32_t code = 0;
        std::string_view digits = name.substr(1);
        int base = 10;
        // name holds at least two bytes, so digits[0] exists.
        if (digits[0] == 'x' || digits[0] == 'X') {
            digits.remove_prefix(1);
            base = 16;
        }
        if (digits.empty()) return false;
        // A value too large for uint32_t makes from_chars report an error, refused like any other
        // bad digit.
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, base);
        if (ec != std::errc() || end != digits.data() + digits.size()) return false;
        // NUL, code points beyond U+10FFFF and surrogate halves name no character.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        enc::append_utf8(out, static_cast<char32_t>(code));
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Hands out the held text in pieces of at most capacity bytes; once it is used up it returns 0,
// which fill() takes as the end of input.
long XmlTextInput::read(char* buffer, size_t capacity) {
    size_t n = std::min(capacity, text_.size());
    std::memcpy(buffer, text_.data(), n);
    text_.remove_prefix(n);
    return static_cast<long>(n);
}

void append_decoded(std::string_view text, std::string& out) {
    size_t i = 0;
    while (i < text.size()) {
        size_t special = text.find_first_of("&\r", i);
        if (special == std::string_view::npos) {
            out.append(text.substr(i));
            return;
        }
        out.append(text.substr(i, special - i));
        i = special;
        // A lone CR and a CR LF pair both become one LF: "a\r\nb" and "a\rb" give "a\nb".
        if (text[i] == '\r') {
            out += '\n';
            i += (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        // A reference is expanded only when its semicolon lies within kLongestReference bytes and
        // reference_value knows it; otherwise the & is copied and the scan goes on after it, so
        // "&foo;" stays as written.
        size_t semicolon = text.find(';', i + 1);
        if (semicolon != std::string_view::npos && semicolon - i <= kLongestReference &&
            reference_value(text.substr(i + 1, semicolon - i - 1), out)) {
            i = semicolon + 1;
        } else {
            out += '&';
            ++i;
        }
    }
}

std::string decoded(std::string_view text) {
    std::string out;
    append_decoded(text, out);
    return out;
}

// Reads one name="value" pair from the front of rest_, returning the value raw and undecoded; a
// malformed or missing pair returns false and leaves rest_ as it was, so the walk stops there for
// good.
bool AttributeWalker::next(std::string_view& name, std::string_view& value) {
    size_t i = 0;
    while (i < rest_.size() && is_space(rest_[i])) ++i;
    size_t name_start = i;
    while (i < rest_.size() && rest_[i] != '=' && !is_space(rest_[i])) ++i;
    name = rest_.substr(name_start, i - name_start);
    while (i < rest_.size() && is_space(rest_[i])) ++i;
    if (name.empty() || i >= rest_.size() || rest_[i] != '=') return false;
    ++i;
    while (i < rest_.size() && is_space(rest_[i])) ++i;
    if (i >= rest_.size() || (rest_[i] != '"' && rest_[i] != '\'')) return false;
    char quote = rest_[i++];
    size_t close = rest_.find(quote, i);
    if (close == std::string_view::npos) return false;
    value = rest_.substr(i, close - i);
    rest_.remove_prefix(close + 1);
    return true;
}

// Takes the first attribute whose whole name matches, prefix included; the walk stops at the first
// malformed pair.
bool find_attribute(std::string_view attributes, std::string_view name, std::string_view& value) {
    AttributeWalker walker(attributes);
    std::string_view key, found;
    while (walker.next(key, found)) {
        if (key == name) {
            value = found;
            return true;
        }
    }
    return false;
}

// Drops any prefix up to the last colon: x:row gives row.
std::string_view local_name(std::string_view name) {
    size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

XmlScanner::XmlScanner(XmlInput& input)
    : input_(input), buffer_(new char[kInitialBuffer]), capacity_(kInitialBuffer) {}

// Keeps the first error code; later failures only return Error.
XmlToken XmlScanner::fail(int code) {
    if (error_ == 0) error_ = code;
    return XmlToken::Error;
}

bool XmlScanner::fill() {
    if (input_ended_) return false;
    // Consumed bytes are moved out first, which is why views from earlier tokens do not survive a
    // fill; consumed_ keeps the input offset of the buffer's start.
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        consumed_ += begin_;
        end_ -= begin_;
        begin_ = 0;
    }
    // The buffer grows only when it is full even after compaction, so one token spans it; at the
    // cap fill reports no progress and the caller fails.
    if (end_ == capacity_) {
        if (capacity_ >= kMaxTagBytes + kInitialBuffer) return false;
        size_t grown = std::min(capacity_ * 2, kMaxTagBytes + kInitialBuffer);
        std::unique_ptr<char[]> bigger(new char[grown]);
        std::memcpy(bigger.get(), buffer_.get(), end_);
        buffer_ = std::move(bigger);
        capacity_ = grown;
    }
    long got = input_.read(buffer_.get() + end_, capacity_ - end_);
    if (got <= 0) {
        input_ended_ = true;
        // A negative read is stored as the scanner's error; 0 is a clean end.
        if (got < 0 && error_ == 0) error_ = static_cast<int>(got);
        return false;
    }
    end_ += static_cast<size_t>(got);
    return true;
}

bool XmlScanner::ensure(size_t bytes) {
    while (end_ - begin_ < bytes)
        if (!fill()) return false;
    return true;
}

// The token's raw bytes are taken before begin_ moves past them.
XmlToken XmlScanner::emit(XmlToken token, size_t length) {
    raw_ = std::string_view(buffer_.get() + begin_, length);
    begin_ += length;
    return token;
}

XmlToken XmlScanner::next() {
    if (error_ != 0) return XmlToken::Error;
    // The End of a self-closing tag comes on the call after its Start, with no raw bytes and name_
    // unchanged.
    if (pending_end_) {
        pending_end_ = false;
        --depth_;
        raw_ = {};
        return XmlToken::End;
    }
    if (skipping_ != Skipping::None) return continue_skipping();
    if (begin_ == end_ && !fill()) {
        if (error_ != 0) return XmlToken::Error;
        // Input that ends inside an open element is malformed.
        if (depth_ > 0) return fail(kMalformed);
        raw_ = {};
        return XmlToken::Finish;
    }
    return buffer_[begin_] == '<' ? scan_markup() : scan_text();
}

// A run of character data may be split across several Text tokens at buffer boundaries, so callers
// must join them.
XmlToken XmlScanner::scan_text() {
    for (;;) {
        const char* data = buffer_.get();
        const void* lt = std::memchr(data + begin_, '<', end_ - begin_);
        size_t stop = lt != nullptr ? static_cast<size_t>(static_cast<const char*>(lt) - data) : end_;
        if (lt == nullptr && !input_ended_) {
            // A reference cut by the end of the buffer waits for the rest of it.
            size_t from = stop - std::min(stop - begin_, kLongestReference);
            std::string_view tail(data + from, stop - from);
            size_t amp = tail.rfind('&');
            if (amp != std::string_view::npos && tail.find(';', amp) == std::string_view::npos) stop = from + amp;
            if (stop > begin_ && data[stop - 1] == '\r') --stop;  // a CR LF cut in two
        }
        if (stop == begin_) {
            // Only a cut reference is left: read on (at the end of input it is taken as it stands).
            if (!fill() && error_ != 0) return XmlToken::Error;
            if (begin_ == end_) return next();
            continue;
        }
        std::string_view piece(data + begin_, stop - begin_);
        // Text with no & or CR is handed out as a view into the buffer without copying.
        if (piece.find_first_of("&\r") != std::string_view::npos) {
            decoded_.clear();
            append_decoded(piece, decoded_);
            text_ = decoded_;
        } else {
            text_ = piece;
        }
        return emit(XmlToken::Text, piece.size());
    }
}

XmlToken XmlScanner::scan_markup() {
    // Nine bytes cover the longest opener, "<![CDATA["; near the end of input fewer may exist, and
    // the prefix checks then simply fail.
    ensure(9);
    const char* head = buffer_.get() + begin_;
    size_t available = end_ - begin_;
    // The specific openers are tested before the general "<!", which would otherwise take comments
    // and CDATA as declarations.
    if (starts_with(head, available, "<!--")) return start_skipping(Skipping::Comment, 4);
    if (starts_with(head, available, "<![CDATA[")) return start_skipping(Skipping::Cdata, 9);
    if (starts_with(head, available, "<!")) return start_skipping(Skipping::Declaration, 2);
    if (starts_with(head, available, "<?")) return start_skipping(Skipping::Instruction, 2);
    return scan_tag();
}

XmlToken XmlScanner::start_skipping(Skipping what, size_t opener) {
    skipping_ = what;
    declaration_brackets_ = 0;
    declaration_quote_ = 0;
    skip_from_ = opener;
    return continue_skipping();
}

XmlToken XmlScanner::continue_skipping() {
    for (;;) {
        const char* data = buffer_.get();
        // Content starts past the opener on the first piece only; later pieces start at begin_.
        const size_t content = begin_ + skip_from_;
        size_t stop = std::string_view::npos;  // one past the terminator
        size_t content_end = 0;
        if (skipping_ == Skipping::Declaration) {
            // A DOCTYPE's internal subset may hold ">" inside brackets and quotes.
            for (size_t p = content; p < end_; ++p) {
                char c = data[p];
                if (declaration_quote_ != 0) {
                    if (c == declaration_quote_) declaration_quote_ = 0;
                } else if (c == '"' || c == '\'') {
                    declaration_quote_ = c;
                } else if (c == '[') {
                    ++declaration_brackets_;
                } else if (c == ']') {
                    if (declaration_brackets_ > 0) --declaration_brackets_;
                } else if (c == '>' && declaration_brackets_ == 0) {
                    stop = p + 1;
                    content_end = p;
                    break;
                }
            }
            if (stop == std::string_view::npos) content_end = end_;
        } else {
            // Up to terminator size minus one trailing bytes are held back, so a "-->" cut as "-"
            // and "->" is still found on the next piece.
            std::string_view terminator = skipping_ == Skipping::Comment ? "-->" : skipping_ == Skipping::Cdata ? "]]>" : "?>";
            std::string_view window(data + content, end_ - content);
            size_t found = window.find(terminator);
            if (found != std::string_view::npos) {
                content_end = content + found;
                stop = content_end + terminator.size();
            } else {
                // The last bytes may begin the terminator: they wait for the next piece.
                content_end = std::max(content, end_ - std::min(end_ - content, terminator.size() - 1));
            }
        }
        // CDATA content comes out as Text, raw and undecoded; the others come out as Other.
        const XmlToken kind = skipping_ == Skipping::Cdata ? XmlToken::Text : XmlToken::Other;
        if (stop != std::string_view::npos) {
            text_ = std::string_view(data + content, content_end - content);
            skipping_ = Skipping::None;
            skip_from_ = 0;
            // The first piece's raw bytes include the opener and the last's run through the
            // terminator, so the raw pieces together give the markup as written.
            return emit(kind, stop - begin_);
        }
        if (content_end > content) {
            text_ = std::string_view(data + content, content_end - content);
            skip_from_ = 0;
            return emit(kind, content_end - begin_);
        }
        // Input that ends before the terminator is malformed.
        if (!fill()) return error_ != 0 ? XmlToken::Error : fail(kMalformed);
    }
}

XmlToken XmlScanner::scan_tag() {
    size_t close = 0;
    for (;;) {
        const char* data = buffer_.get();
        char quote = 0;
        size_t p = begin_ + 1;
        // Finds the closing > outside quoted values; a < outside quotes cannot be in a tag and
        // fails the scan.
        for (; p < end_; ++p) {
            char c = data[p];
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            } else if (c == '<') {
                return fail(kMalformed);
            }
        }
        if (p < end_) {
            close = p;
            break;
        }
        // An unclosed tag of kMaxTagBytes or more is too long; otherwise the buffer is refilled
        // and the search restarts from the tag's start.
        if (end_ - begin_ >= kMaxTagBytes) return fail(kTooLong);
        if (!fill()) return error_ != 0 ? XmlToken::Error : fail(kMalformed);
    }
    std::string_view tag(buffer_.get() + begin_, close + 1 - begin_);
    // End tags need an open element; their name is trimmed of trailing space.
    if (tag.size() >= 2 && tag[1] == '/') {
        std::string_view inner = tag.substr(2, tag.size() - 3);
        while (!inner.empty() && is_space(inner.back())) inner.remove_suffix(1);
        if (inner.empty() || depth_ == 0) return fail(kMalformed);
        if (inner.size() > kMaxNameBytes) return fail(kTooLong);
        name_ = inner;
        --depth_;
        return emit(XmlToken::End, tag.size());
    }
    // attributes_ keeps the space before the first attribute, which AttributeWalker skips.
    std::string_view inner = tag.substr(1, tag.size() - 2);
    self_closing_ = !inner.empty() && inner.back() == '/';
    if (self_closing_) inner.remove_suffix(1);
    size_t name_end = 0;
    while (name_end < inner.size() && !is_space(inner[name_end])) ++name_end;
    if (name_end == 0) return fail(kMalformed);
    if (name_end > kMaxNameBytes) return fail(kTooLong);
    name_ = inner.substr(0, name_end);
    attributes_ = inner.substr(name_end);
    // Nesting deeper than kMaxDepth is refused as malformed.
    if (++depth_ > kMaxDepth) return fail(kMalformed);
    // A self-closing tag schedules its End for the next call to next().
    pending_end_ = self_closing_;
    return emit(XmlToken::Start, tag.size());
}

}  // namespace tova::reader
