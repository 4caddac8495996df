// The record layout of a sheet's rows file: per streamed row an int32 cell
// count, then per cell a 16-byte header (uint8 kind, reserved byte, int16
// flags, int32 style, int32 number, int32 text length) and the text bytes.
// Everything is little-endian. Entry i of a block is column i: the columns a
// row has no cell in are written as empty entries.
//
// Values cross this boundary as text: integers and decimals as their text,
// dates as their serial day in the number field with the time of day as the
// text of its fraction of a day.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/cell.hpp"

namespace tova::model {

struct StreamedCell {
    uint8_t kind = kEmpty;
    int16_t flags = 0;
    int32_t style = 0;
    int32_t number = 0;  // low 32 bits of an integer, serial day, string index
    std::string text;    // value text, or the formula for formula kinds
};

// Appends the block of one row's cells to `out`.
void encode_row_block(const std::vector<Cell>& cells, std::string& out);

// Reads a rows file's blocks in order, a buffer at a time (the file is read
// from where it stands; nothing else may read it meanwhile).
class RowBlockReader {
public:
    explicit RowBlockReader(std::FILE* file) : file_(file) {}

    // The next block; false at the end of the file or on a malformed block.
    bool next(std::vector<StreamedCell>& cells);

private:
    static constexpr size_t kBufferBytes = size_t{1} << 18;

    bool take(void* out, size_t count);
    // `count` bytes (at most kBufferBytes) in one piece of the buffer, read on
    // from the file as needed; null when the file ends first.
    const unsigned char* span(size_t count);

    std::FILE* file_;
    std::vector<unsigned char> buffer_;
    size_t used_ = 0;
    size_t filled_ = 0;
};

// The serial day of a streamed date or time: its day and the fraction of a day its text holds.
double streamed_serial(const StreamedCell& cell);

}  // namespace tova::model
