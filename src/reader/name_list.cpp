/*
 * Turns NAME, STYLE, SUPBOOK and NAMECMT records into tab-separated Shift-JIS lines and appends
 * them to the book's name list file. name_list_lines picks the layout by record type, and each
 * line begins with a label and gathers texts through LineBuilder. decode_text reads one counted
 * text behind an option byte, keeping 8-bit characters as raw bytes and converting 16-bit ones to
 * Shift-JIS. append_name_list_lines opens and closes the file on each call.
 */
#include "reader/name_list.hpp"

#include <cstdio>

#include "book/work_area.hpp"
#include "platform/encoding.hpp"

namespace tova::reader {
namespace {

constexpr size_t kMaxLineBytes = 4000;
constexpr uint8_t kStringToken = 0x17;
constexpr uint8_t kTableToken = 0x02;
constexpr uint8_t kArrayToken = 0x60;
constexpr uint8_t kArrayString = 0x02;

std::string sjis(std::string_view utf8) { return enc::conv_charset(enc::kUtf8, enc::kShiftJis, utf8); }

class LineBuilder {
public:
    // The label is given in UTF-8 and converted once here.
    explicit LineBuilder(std::string_view label) : line_(sjis(label)) {}
    void add(std::string_view text) {
        // A text that would bring the line to 4000 bytes is skipped while later shorter ones may
        // still fit: a 3990-byte line drops a 9-byte text, since 3990 + 1 + 9 is not below 4000.
        if (line_.size() + 1 + text.size() < kMaxLineBytes) line_.append("\t").append(text);
    }
    std::string take() { return std::move(line_); }

private:
    std::string line_;
};

// A text of `count` characters behind an option byte at `at`: 8-bit bytes as
// they are, or UTF-16LE (where 0x0001 and 0x0003 stand for the path
// separators "/" and "\") in Shift-JIS. False when the record ends first;
// `end` receives the offset after the text.
bool decode_text(RecordData data, size_t at, size_t count, std::string& out, size_t& end) {
    // Checking `at` first keeps the subtraction on the next check from going below zero.
    if (at >= data.size()) return false;
    const bool wide = data[at] == 1;
    const size_t bytes = count * (wide ? 2 : 1);
    // A wide text of 5 characters needs 10 bytes after the option byte.
    if (data.size() - at - 1 < bytes) return false;
    const uint8_t* chars = data.data() + at + 1;
    end = at + 1 + bytes;
    if (!wide) {
        out.assign(reinterpret_cast<const char*>(chars), bytes);
        return true;
    }
    std::string utf8;
    Utf16ToUtf8 text(utf8);
    for (size_t i = 0; i < count; ++i) {
        uint16_t unit = static_cast<uint16_t>(chars[2 * i] | chars[2 * i + 1] << 8);
        text.add(unit == 0x0001 ? u'/' : unit == 0x0003 ? u'\\' : unit);
    }
    text.finish();
    out = sjis(utf8);
    return true;
}

uint16_t le16(RecordData data, size_t at) {
    // A count read past the record's end gives 0, so decode_text then reads an empty text or fails
    // on a missing option byte.
    return at + 1 < data.size() ? static_cast<uint16_t>(data[at] | data[at + 1] << 8) : 0;
}

std::string name_line(RecordData data) {
    LineBuilder line("・ラベル:");
    std::string text;
    size_t at = 0;
    // The name's length byte sits at offset 3 and its text behind an option byte at offset 14.
    if (data.size() < 4 || !decode_text(data, 14, data[3], text, at)) return line.take();
    line.add(text);
    if (at >= data.size()) return line.take();
    const uint8_t token = data[at];
    // A string or table token is followed by a count byte, then the text's option byte.
    if ((token == kStringToken || token == kTableToken) && at + 1 < data.size()) {
        size_t end = 0;
        if (decode_text(data, at + 2, data[at + 1], text, end)) line.add(text);
    } else if (token == kArrayToken) {
        size_t end = 0;
        if (!decode_text(data, at + 14, le16(data, at + 12), text, end)) return line.take();
        line.add(text);
        // Each remaining 0x02 byte that a count and a decodable text follow adds that text, and
        // setting scan to end - 1 resumes the scan just past it; other bytes are stepped over one
        // at a time.
        for (size_t scan = end; scan < data.size(); ++scan) {
            if (data[scan] != kArrayString || !decode_text(data, scan + 3, le16(data, scan + 1), text, end)) continue;
            line.add(text);
            scan = end - 1;
        }
    }
    return line.take();
}

// Texts from offset 2 on, each a 16-bit count and the characters.
std::vector<std::string> counted_texts(RecordData data) {
    std::vector<std::string> texts;
    std::string text;
    // Stops at the first text that runs past the record, keeping the texts before it.
    for (size_t at = 2, end = 0; at + 2 < data.size(); at = end) {
        if (!decode_text(data, at + 2, le16(data, at), text, end)) break;
        texts.push_back(text);
    }
    return texts;
}

}  // namespace

std::vector<std::string> name_list_lines(const BiffRecord& record) {
    const RecordData data = record.data;
    switch (record.type) {
        case biff::kName: return {name_line(data)};
        case biff::kStyle: {
            // Records of 5 bytes or fewer give no line.
            if (data.size() <= 5) return {};
            LineBuilder line("・スタイル:");
            for (const std::string& text : counted_texts(data)) line.add(text);
            return {line.take()};
        }
        case biff::kSupBook: {
            if (data.size() <= 5) return {};
            std::vector<std::string> lines;
            for (const std::string& text : counted_texts(data)) {
                LineBuilder line("・名前:");
                line.add(text);
                lines.push_back(line.take());
            }
            return lines;
        }
        case biff::kNameComment: {
            LineBuilder line("・名前コメント:");
            std::string name, comment;
            size_t end = 0;
            // The name's count is at offset 12 and the comment's at 14; the name text starts at 16
            // and the comment right after it. Only the comment is written, and the line comes back
            // with just its label when either text fails.
            if (decode_text(data, 16, le16(data, 12), name, end) &&
                decode_text(data, end, le16(data, 14), comment, end))
                line.add(comment);
            return {line.take()};
        }
        default: return {};
    }
}

void append_name_list_lines(XLS_BOOK& book, const BiffRecord& record) {
    const WorkArea* area = work_area(book);
    // Without a work area or a list path nothing is written.
    if (area == nullptr || area->name_list_path.empty()) return;
    std::vector<std::string> lines = name_list_lines(record);
    if (lines.empty()) return;
    std::FILE* file = std::fopen(area->name_list_path.c_str(), "ab");
    if (file == nullptr) return;
    for (const std::string& line : lines) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
    }
    std::fclose(file);
}

}  // namespace tova::reader
