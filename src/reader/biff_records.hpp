// The record layer of a BIFF8 workbook stream: cutting the stream into
// records and reading little-endian fields and texts inside one record, every
// read checked against the record's length.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>

namespace tova::reader {

namespace biff {
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kName = 0x0018;
constexpr uint16_t kDateMode = 0x0022;
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kRString = 0x00D6;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kSupBook = 0x01AE;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kRow = 0x0208;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kStyle = 0x0293;
constexpr uint16_t kFormat = 0x041E;
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kNameComment = 0x0894;
}  // namespace biff

using RecordData = std::span<const uint8_t>;

struct BiffRecord {
    uint16_t type = 0;
    RecordData data;
};

// Hands out the records of a stream one after another. Whatever follows the
// end-of-file record of the last substream (the zero padding of a stream's
// last sector) ends the stream quietly; a record that runs past the end of
// the stream anywhere else is a truncated stream.
class RecordCutter {
public:
    enum class Step { kRecord, kEnd, kTruncated };

    explicit RecordCutter(std::span<const uint8_t> stream) : stream_(stream) {}
    Step next(BiffRecord& record);

private:
    std::span<const uint8_t> stream_;
    size_t position_ = 0;
    uint16_t previous_type_ = 0xFFFF;
};

// A cursor over one record's data. Every read tells whether the bytes were there.
class FieldReader {
public:
    explicit FieldReader(std::span<const uint8_t> data, size_t at = 0) : data_(data), at_(at) {}

    bool u8(uint8_t& out) {
        if (remaining() < 1) return false;
        out = data_[at_++];
        return true;
    }
    bool u16(uint16_t& out) {
        if (remaining() < 2) return false;
        out = static_cast<uint16_t>(data_[at_] | data_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }
    bool u32(uint32_t& out) {
        if (remaining() < 4) return false;
        out = static_cast<uint32_t>(data_[at_]) | static_cast<uint32_t>(data_[at_ + 1]) << 8 |
              static_cast<uint32_t>(data_[at_ + 2]) << 16 | static_cast<uint32_t>(data_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }
    bool f64(double& out) {
        uint32_t low = 0, high = 0;
        if (remaining() < 8) return false;
        u32(low);
        u32(high);
        out = std::bit_cast<double>(uint64_t{high} << 32 | low);
        return true;
    }
    bool skip(size_t count) {
        if (remaining() < count) return false;
        at_ += count;
        return true;
    }
    size_t position() const { return at_; }
    size_t remaining() const { return at_ <= data_.size() ? data_.size() - at_ : 0; }

    // A text of `count` characters: an option byte (bit 0: 16-bit
    // characters, bit 3: rich-text runs, bit 2: phonetic data, whose
    // headers follow when `with_extras`), then the characters, which become
    // UTF-8 (8-bit characters are Latin-1). The runs and phonetic data are skipped.
    bool unicode_text(size_t count, bool with_extras, std::string& out);

private:
    std::span<const uint8_t> data_;
    size_t at_;
};

// Collects UTF-16 code units into UTF-8, pairing surrogates; an unpaired one becomes U+FFFD.
class Utf16ToUtf8 {
public:
    explicit Utf16ToUtf8(std::string& out) : out_(out) {}
    void add(uint16_t unit);
    void finish();  // after the last unit

private:
    std::string& out_;
    uint16_t pending_high_ = 0;
};

}  // namespace tova::reader
