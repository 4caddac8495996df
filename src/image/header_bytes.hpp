// Fields of a picture header, read within the bytes there are.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tova::image {

// Reads unsigned and signed 16- and 32-bit fields from a picture's bytes, little-endian unless
// big-endian is asked for. Each read gives nothing rather than going past the end. The signed
// reads reinterpret the bits of the unsigned field.
class HeaderBytes {
public:
    HeaderBytes(std::span<const unsigned char> bytes, bool big_endian = false) : bytes_(bytes), big_(big_endian) {}

    size_t size() const { return bytes_.size(); }
    // Comparing count with size minus offset, after offset is known to be within size, avoids
    // overflowing the sum. With size 10, offset 8 and count 4, the check is 4 <= 2, which is
    // false.
    bool has(size_t offset, size_t count) const { return offset <= bytes_.size() && count <= bytes_.size() - offset; }
    std::span<const unsigned char> from(size_t offset) const { return bytes_.subspan(offset); }

    std::optional<uint32_t> u16(size_t offset) const { return unsigned_field(offset, 2); }
    std::optional<uint32_t> u32(size_t offset) const { return unsigned_field(offset, 4); }
    std::optional<int32_t> i16(size_t offset) const {
        auto v = u16(offset);
        if (!v) return std::nullopt;
        // Narrowing through int16_t sign-extends the field, so 0xFFFE gives -2.
        return static_cast<int32_t>(static_cast<int16_t>(*v));
    }
    std::optional<int32_t> i32(size_t offset) const {
        auto v = u32(offset);
        if (!v) return std::nullopt;
        return static_cast<int32_t>(*v);
    }

private:
    std::optional<uint32_t> unsigned_field(size_t offset, size_t count) const {
        if (!has(offset, count)) return std::nullopt;
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            // Big-endian order reads forward; little-endian reads from the last byte back, so
            // bytes 34 12 give 0x1234.
            const size_t at = big_ ? offset + i : offset + count - 1 - i;
            value = (value << 8) | bytes_[at];
        }
        return value;
    }

    std::span<const unsigned char> bytes_;
    bool big_;
};

// A probed length as a size: 1 to INT32_MAX, else nothing.
inline std::optional<int32_t> picture_length(int64_t length) {
    // Zero, negative and over-INT32_MAX lengths all give nothing.
    if (length < 1 || length > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(length);
}

}  // namespace tova::image
