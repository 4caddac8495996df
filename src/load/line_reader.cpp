/*
 * Reads data files through one block buffer and cuts them into logical lines, in which a
 * double-quoted section may span line breaks. TextFile keeps a 64 KiB block with a read position
 * and a fill count: fill reloads it, next_byte and peek_byte walk it, and skip_byte_order_mark
 * works only before any byte is taken. tob_read_line counts breaks in a LinePosition the caller
 * keeps between calls, and fail_line and refuse_nul_byte turn unreadable lines into logged
 * failures.
 */
#include "load/line_reader.hpp"

#include <unistd.h>

#include "kernel/failure.hpp"
#include "platform/encoding.hpp"
#include "platform/qfs.hpp"

namespace tova::load {
namespace {

constexpr size_t kBlockBytes = 65536;

}  // namespace

bool TextFile::open(const std::string& path) {
    fd_ = qfs::qfs_open_regular(path);
    if (!fd_.valid()) return false;
    block_.resize(kBlockBytes);
    position_ = filled_ = 0;
    started_ = failed_ = false;
    return true;
}

bool TextFile::fill() {
    if (!fd_.valid() || failed_) return false;
    const ssize_t got = qfs::read_some(fd_.get(), block_.data(), block_.size());
    // A read error sets failed_, after which fill and rewind refuse, so next_byte gives -1 as at
    // the end of the file and callers tell the two apart with failed().
    failed_ = got < 0;
    filled_ = got > 0 ? static_cast<size_t>(got) : 0;
    position_ = 0;
    return filled_ > 0;
}

int TextFile::peek_byte() {
    if (position_ == filled_ && !fill()) return -1;
    return static_cast<unsigned char>(block_[position_]);
}

int TextFile::next_byte() {
    started_ = true;
    int byte = peek_byte();
    if (byte >= 0) ++position_;
    return byte;
}

bool TextFile::next_block(std::string_view& block) {
    started_ = true;
    if (position_ == filled_ && !fill()) return false;
    block = std::string_view(block_.data() + position_, filled_ - position_);
    // The view points into block_ and holds only until the next read refills it.
    position_ = filled_;
    return true;
}

bool TextFile::rewind() {
    if (!fd_.valid() || failed_ || ::lseek(fd_.get(), 0, SEEK_SET) != 0) return false;
    position_ = filled_ = 0;
    // Clearing started_ lets skip_byte_order_mark look at the first bytes again after going back
    // to the start.
    started_ = false;
    return true;
}

bool TextFile::skip_byte_order_mark() {
    static constexpr unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
    if (started_) return false;
    // The first block holds the whole mark when there is one: reads fill a block unless the file ends.
    if (peek_byte() < 0 || filled_ < sizeof kMark) return false;
    for (size_t i = 0; i < sizeof kMark; ++i)
        if (static_cast<unsigned char>(block_[i]) != kMark[i]) return false;
    position_ = sizeof kMark;
    return true;
}

int tob_read_line(TextFile& file, std::string& line, LinePosition& position) {
    line.clear();
    position.line_number = position.line_breaks + 1;
    position.open_quote_line = 0;
    int64_t quote_line = 0;
    bool quoted = false;
    bool any = false;
    for (int byte; (byte = file.next_byte()) >= 0;) {
        any = true;
        if (byte == '\n' || byte == '\r') {
            ++position.line_breaks;
            // CR LF counts as one break; peeking first leaves a byte that belongs to the next line
            // untaken.
            const bool pair = byte == '\r' && file.peek_byte() == '\n';
            if (pair) file.next_byte();
            if (!quoted) return kLineRead;
            line += static_cast<char>(byte);
            if (pair) line += '\n';
        } else {
            if (byte == '"') {
                // Each quote flips the state, so a doubled quote inside quoted text flips out and
                // back in; quote_line keeps the line of the last quote for a file that ends inside
                // one.
                quoted = !quoted;
                quote_line = position.line_breaks + 1;
            }
            line += static_cast<char>(byte);
        }
        if (line.size() > kMaxLineBytes) return kLineTooLong;
    }
    if (file.failed()) return kLineReadFailed;
    if (quoted) position.open_quote_line = quote_line;
    // A last line without a break is still read; only a call that takes no byte at all reports the
    // end of the file.
    return any ? kLineRead : kEndOfFile;
}

int fail_line(XLS_LOG& log, int result, std::string_view path_sjis, const LinePosition& position, Msg open_message) {
    std::string where = std::string(path_sjis) + ":" + std::to_string(position.line_number);
    if (result == kLineReadFailed) return fail(log, kCannotOpen, open_message, {std::string_view(where)});
    where += ": bytes of a line";
    return fail(log, kFailed, Msg::CountLimit, {std::string_view(where), static_cast<long long>(kMaxLineBytes)});
}

int refuse_nul_byte(XLS_LOG& log, std::string_view path, const LinePosition& position, std::string_view line) {
    if (line.find('\0') == std::string_view::npos) return 0;
    const std::string where = quoted(enc::kUtf8, path) + ":" + std::to_string(position.line_number) + ": NUL byte";
    return fail(log, kFailed, Msg::BadCell, {std::string_view(where)});
}

}  // namespace tova::load
