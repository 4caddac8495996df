// The library's own XML scanner for package parts: a pull scanner over input
// that arrives in pieces, so a part is never held whole. It knows no DTD: a
// DOCTYPE is skipped, no entity is ever declared or expanded beyond the five
// predefined ones and character references, CDATA is text. Every token it
// keeps in memory is bounded (a tag, a processing instruction); text, comments
// and skipped declarations stream through in pieces of the buffer's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tova::reader {

// Where the scanner's bytes come from: read() gives a count, 0 at the end, or a negative code.
class XmlInput {
public:
    virtual ~XmlInput() = default;
    virtual long read(char* buffer, size_t capacity) = 0;
};

// A whole part already in memory.
class XmlTextInput : public XmlInput {
public:
    explicit XmlTextInput(std::string_view text) : text_(text) {}
    long read(char* buffer, size_t capacity) override;

private:
    std::string_view text_;
};

enum class XmlToken : uint8_t {
    Start,  // name(), attributes(), self_closing()
    End,    // name(); follows a self-closing start tag too, with empty raw()
    Text,   // text(): character data or CDATA, a piece of it at a time
    Other,  // a comment, processing instruction or declaration (or a piece of one)
    Finish, // the input ended
    Error,  // error() tells why; every later call returns Error again
};

class XmlScanner {
public:
    static constexpr size_t kMaxTagBytes = size_t{1} << 20;
    static constexpr int kMaxDepth = 256;
    static constexpr size_t kMaxNameBytes = 255;
    // Results of error(): the input's own negative codes pass through.
    static constexpr int kMalformed = -1;
    static constexpr int kTooLong = -9;

    explicit XmlScanner(XmlInput& input);

    XmlToken next();

    std::string_view name() const { return name_; }
    std::string_view attributes() const { return attributes_; }
    bool self_closing() const { return self_closing_; }
    std::string_view text() const { return text_; }
    // The token's bytes exactly as they stand in the part (empty for the End
    // that follows a self-closing tag); the views last until the next call.
    std::string_view raw() const { return raw_; }
    // Open elements, counting the one a Start token opened.
    int depth() const { return depth_; }
    int error() const { return error_; }
    // Bytes of the part consumed so far (for messages).
    uint64_t offset() const { return consumed_ + begin_; }

private:
    enum class Skipping : uint8_t { None, Comment, Cdata, Declaration, Instruction };

    XmlToken fail(int code);
    bool fill();                       // false at the end of input (or on a read error)
    bool ensure(size_t bytes);         // at least that many bytes after begin_, unless the input ends
    XmlToken scan_text();
    XmlToken scan_markup();
    XmlToken scan_tag();
    XmlToken start_skipping(Skipping what, size_t opener);
    XmlToken continue_skipping();
    XmlToken emit(XmlToken token, size_t length);

    XmlInput& input_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_;
    size_t begin_ = 0;
    size_t end_ = 0;
    uint64_t consumed_ = 0;
    bool input_ended_ = false;
    int error_ = 0;
    int depth_ = 0;
    bool pending_end_ = false;
    Skipping skipping_ = Skipping::None;
    size_t skip_from_ = 0;  // where the skipped content begins after begin_
    int declaration_brackets_ = 0;
    char declaration_quote_ = 0;
    std::string_view name_, attributes_, text_, raw_;
    bool self_closing_ = false;
    std::string decoded_;
};

// Decodes character data or an attribute value: the five predefined entities
// and character references become their characters; any other "&" stays as
// it is written (no entity is ever looked up); CR LF and a lone CR become LF.
// Appends to `out`.
void append_decoded(std::string_view text, std::string& out);
std::string decoded(std::string_view text);

// Walks the attributes of a start tag: name and raw (still escaped) value.
class AttributeWalker {
public:
    explicit AttributeWalker(std::string_view attributes) : rest_(attributes) {}
    // False when no attribute is left (or the rest does not read as one).
    bool next(std::string_view& name, std::string_view& value);

private:
    std::string_view rest_;
};

// The raw value of the first attribute named exactly `name`, or whether there is one.
bool find_attribute(std::string_view attributes, std::string_view name, std::string_view& value);

// The name after its namespace prefix ("x:row" -> "row").
std::string_view local_name(std::string_view name);

}  // namespace tova::reader
