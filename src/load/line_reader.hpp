// Reading statement files and data sources line by line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/messages.hpp"
#include "platform/unique_fd.hpp"
#include "tova_api.h"

namespace tova::load {

// The most bytes a line may hold, quoted line breaks included.
constexpr size_t kMaxLineBytes = 16383;

// A regular file opened for reading, read in large blocks. The first bytes
// can be looked at without a rewind.
class TextFile {
public:
    // False when the file cannot be opened for reading or is not a regular
    // file: a FIFO or a device would block or never end.
    bool open(const std::string& path);

    // Passes over a UTF-8 byte order mark at the very start; true when there was
    // one. Only before the first byte is taken; later it finds nothing.
    bool skip_byte_order_mark();

    // The next byte, or -1 at the end of the file or after a read error.
    int next_byte();

    // The next byte without taking it, or -1 at the end of the file or after a read error.
    int peek_byte();

    // Takes the bytes not yet read, a block at a time: false at the end.
    bool next_block(std::string_view& block);

    // Goes back to the start of the file; false when the file cannot (a pipe).
    bool rewind();

    // Whether reading stopped at an error rather than the end of the file.
    bool failed() const { return failed_; }

private:
    bool fill();

    qfs::UniqueFd fd_;
    std::vector<char> block_;
    size_t position_ = 0;
    size_t filled_ = 0;
    bool started_ = false;
    bool failed_ = false;
};

// Where a line reader stands: the one-based number of the physical line the
// last line read began on, for messages.
struct LinePosition {
    int64_t line_breaks = 0;  // line breaks taken so far, quoted ones too
    int64_t line_number = 0;
    int64_t open_quote_line = 0;  // where a quote the file ended inside opened, else 0
};

enum LineResult : int { kLineRead = 1, kEndOfFile = 0, kLineReadFailed = -102, kLineTooLong = -9 };

// Reads the next line into `line` (without its line break). LF, CR and CR LF
// end a line; a double quote opens a section in which line breaks are part of
// the line, up to the next double quote. kLineRead; kEndOfFile; kLineReadFailed
// when the file could not be read; kLineTooLong when the line grows past
// kMaxLineBytes (reading stops there).
int tob_read_line(TextFile& file, std::string& line, LinePosition& position);

// A statement line is handed on as a C text, which a NUL byte would end early,
// dropping the rest unseen: such a line fails (-1 with TOVA-02300 naming the
// file, `path` in UTF-8, and the line). 0 for a line without one.
int refuse_nul_byte(XLS_LOG& log, std::string_view path, const LinePosition& position, std::string_view line);

// Reports a line tob_read_line could not give, naming the file (`path_sjis`,
// quoted for a message) and the line: a read error as the file not opening
// (-101 with `open_message`), a line too long as a count limit (-1, TOVA-03008).
int fail_line(XLS_LOG& log, int result, std::string_view path_sjis, const LinePosition& position, Msg open_message);

}  // namespace tova::load
