// The buffered output every part writer uses: append text, numbers, cell
// references and escaped text, flushed in large pieces into the part's
// destination: an entry of the package being written, or a memory file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kernel/codes.hpp"
#include "platform/encoding.hpp"

namespace tova::mem {
struct MFILE;
}

namespace tova::zip {
class ArchiveWriter;
}

namespace tova::writer {

// Every XML part starts with this line; the rest of a part is one line.
constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// Where parts go: entries of an archive being written (streamed, so a package
// is never held whole), or, without one, memory files named by their part names.
struct PartTarget {
    zip::ArchiveWriter* archive = nullptr;
};

class XmlOut {
public:
    XmlOut() : buffer_(new char[kCapacity]) {}
    XmlOut(const XmlOut&) = delete;
    XmlOut& operator=(const XmlOut&) = delete;
    ~XmlOut();

    // Creates the part; kOk, kNoMemory or kCannotOpen.
    int open(const PartTarget& target, const std::string& part_name);

    // Flushes and closes; the first failure of the part's life (kNoMemory,
    // kCannotWriteTemp) or kOk.
    int close();

    XmlOut& raw(std::string_view text) {
        if (text.size() > kCapacity - used_) return raw_long(text);
        std::copy(text.begin(), text.end(), buffer_.get() + used_);  // an empty view may hold no pointer
        used_ += text.size();
        if (used_ >= kFlushAt) flush();
        return *this;
    }
    XmlOut& raw(char c) {
        buffer_[used_++] = c;
        if (used_ >= kFlushAt) flush();
        return *this;
    }
    // Appends what `fill` writes through a pointer to room for `most` bytes
    // (at most kDirectMost), returning where it stopped: a short element in one piece.
    template <class Fill>
    XmlOut& direct(size_t most, Fill&& fill) {
        if (most > kCapacity - used_) flush();
        used_ = static_cast<size_t>(fill(buffer_.get() + used_) - buffer_.get());
        if (used_ >= kFlushAt) flush();
        return *this;
    }
    XmlOut& number(int64_t value);
    XmlOut& unsigned_number(uint64_t value);
    // Fixed notation with the given number of decimals, as "%.*f" writes it.
    XmlOut& fixed(double value, int decimals);
    // Shortest text that reads back as the same double.
    XmlOut& real(double value);
    // "A1" for a zero-based row and column.
    XmlOut& cell_ref(int32_t row, int32_t column);
    // UTF-8 text as XML character data or attribute value.
    XmlOut& escaped(std::string_view text, int mode = enc::XML_ESCAPE_KEEP_NL);
    // An attribute: ` name="value"` with the value escaped.
    XmlOut& attribute(std::string_view name, std::string_view value);
    XmlOut& attribute(std::string_view name, int64_t value);
    // An element holding only text: `<tag>text</tag>` with the text escaped.
    XmlOut& text_element(std::string_view tag, std::string_view text);

    int status() const { return status_; }

    static constexpr size_t kDirectMost = 1024;

private:
    // The buffer is flushed once it holds kFlushAt bytes, so the room past
    // that takes any direct() piece and a raw() byte; a text longer than the
    // room left goes through raw_long.
    static constexpr size_t kFlushAt = 1 << 18;
    static constexpr size_t kCapacity = kFlushAt + kDirectMost;
    void flush();
    // Writes bytes to the part's destination, past the buffer.
    void write_through(const char* data, size_t size);
    XmlOut& raw_long(std::string_view text);

    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    std::string escaped_;  // scratch for escaping
    mem::MFILE* memory_ = nullptr;
    zip::ArchiveWriter* archive_ = nullptr;
    int status_ = kOk;
};

// Column letters of a zero-based column ("A", "AB", "XFD").
void append_column_letters(std::string& out, int32_t column);

}  // namespace tova::writer
