#include "model/row_stream.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "model/sheet.hpp"

namespace tova::model {
namespace {

void put_le(char* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t get_le(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(p[i]) << (8 * i);
    return value;
}

// What the number field of an entry holds for a cell.
int32_t number_field(const Cell& cell) {
    switch (cell.kind) {
        case kInteger: case kBoolean: return static_cast<int32_t>(static_cast<uint32_t>(cell.value.integer));
        case kSharedString: return cell.value.string_index;
        default: break;
    }
    if (!holds_number(cell.kind)) return 0;
    // Decimals keep their whole part, dates their day; serials and whole parts beyond int32_t are left at 0.
    const double whole = cell.kind == kDecimal || cell.kind == kPercent ? std::trunc(cell.value.number)
                                                                         : std::floor(cell.value.number);
    return whole >= INT32_MIN && whole <= INT32_MAX ? static_cast<int32_t>(whole) : 0;
}

// The shortest text of a number that reads back to it, printed into `digits`.
template <class Number>
std::string_view printed(Number value, char (&digits)[32]) {
    return {digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)};
}

// The text of an entry: the value text (as a file gave it, when it was kept),
// the time of day of a date and time, the formula, the error value.
std::string_view streamed_text(const Cell& cell, int32_t number, char (&digits)[32]) {
    switch (cell.kind) {
        case kInteger: return cell.text().empty() ? printed(cell.value.integer, digits) : cell.text();
        case kDecimal: case kPercent: return cell.text().empty() ? printed(cell.value.number, digits) : cell.text();
        case kDateTime: case kTime: case kTimeSeconds: return printed(cell.value.number - number, digits);
        case kLiteralText: case kFormula: case kFormulaResult: case kError: return cell.text();
        default: return {};
    }
}

// Writes an entry at `at`, which has room for its header and text; returns its end.
char* put_entry(char* at, uint8_t kind, int32_t style, int32_t number, std::string_view text) {
    at[0] = static_cast<char>(kind);
    at[1] = at[2] = at[3] = 0;  // the reserved byte and the flags
    put_le(at + 4, static_cast<uint32_t>(style));
    put_le(at + 8, static_cast<uint32_t>(number));
    put_le(at + 12, static_cast<uint32_t>(text.size()));
    if (!text.empty()) std::memcpy(at + 16, text.data(), text.size());
    return at + 16 + text.size();
}

}  // namespace

void encode_row_block(const std::vector<Cell>& cells, std::string& out) {
    constexpr size_t kHeaderBytes = 16;
    const int32_t count = cells.empty() ? 0 : cells.back().column + 1;
    size_t at = out.size();
    // Every entry's header at once; room for the texts is made as they come.
    out.resize(at + 4 + static_cast<size_t>(count) * kHeaderBytes);
    put_le(out.data() + at, static_cast<uint32_t>(count));
    at += 4;
    int32_t column = 0;
    char digits[32];
    for (const Cell& cell : cells) {
        for (; column < cell.column; ++column) at = static_cast<size_t>(put_entry(out.data() + at, kEmpty, 0, 0, {}) - out.data());
        const int32_t number = number_field(cell);
        const std::string_view text = streamed_text(cell, number, digits);
        if (!text.empty()) out.resize(out.size() + text.size());
        at = static_cast<size_t>(put_entry(out.data() + at, cell.kind, cell.style, number, text) - out.data());
        ++column;
    }
}

bool RowBlockReader::take(void* out, size_t count) {
    auto* into = static_cast<unsigned char*>(out);
    while (count > 0) {
        if (used_ == filled_) {
            buffer_.resize(kBufferBytes);
            filled_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
            used_ = 0;
            if (filled_ == 0) return false;
        }
        const size_t taken = std::min(count, filled_ - used_);
        std::memcpy(into, buffer_.data() + used_, taken);
        used_ += taken;
        into += taken;
        count -= taken;
    }
    return true;
}

const unsigned char* RowBlockReader::span(size_t count) {
    if (filled_ - used_ < count) {
        buffer_.resize(kBufferBytes);
        std::memmove(buffer_.data(), buffer_.data() + used_, filled_ - used_);
        filled_ -= used_;
        used_ = 0;
        filled_ += std::fread(buffer_.data() + filled_, 1, buffer_.size() - filled_, file_);
        if (filled_ < count) return nullptr;
    }
    const unsigned char* at = buffer_.data() + used_;
    used_ += count;
    return at;
}

bool RowBlockReader::next(std::vector<StreamedCell>& cells) {
    cells.clear();
    const unsigned char* header = span(4);
    if (header == nullptr) return false;
    uint32_t count = get_le(header, 4);
    if (count > static_cast<uint32_t>(kMaxCellRecords)) return false;
    cells.resize(count);
    for (StreamedCell& cell : cells) {
        header = span(16);
        if (header == nullptr) return false;
        cell.kind = header[0];
        cell.flags = static_cast<int16_t>(get_le(header + 2, 2));
        cell.style = static_cast<int32_t>(get_le(header + 4, 4));
        cell.number = static_cast<int32_t>(get_le(header + 8, 4));
        uint32_t length = get_le(header + 12, 4);
        if (length > (1u << 26)) return false;  // no cell text comes near this; the file is damaged
        if (length <= kBufferBytes) {
            const unsigned char* text = span(length);
            if (text == nullptr) return false;
            cell.text.assign(reinterpret_cast<const char*>(text), length);
        } else {
            cell.text.resize(length);
            if (!take(cell.text.data(), length)) return false;
        }
    }
    return true;
}

double streamed_serial(const StreamedCell& cell) {
    double fraction = 0.0;
    std::from_chars(cell.text.data(), cell.text.data() + cell.text.size(), fraction);
    return cell.number + fraction;
}

}  // namespace tova::model
