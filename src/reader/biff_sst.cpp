/*
 * Decodes the shared string table, whose bytes arrive split into pieces. PieceReader reads headers
 * and skipped bytes straight across piece boundaries. Characters that reach a new piece find an
 * option byte there that restates their width. decode_shared_strings skips the totals and decodes
 * strings until the pieces run out; decode_continued_text decodes one string and keeps
 * non-breaking spaces.
 */
#include "reader/biff_sst.hpp"

#include <algorithm>

#include "reader/biff_records.hpp"

namespace tova::reader {
namespace {

// Reads across the pieces as one run of bytes, except where a text's
// characters cross into the next piece.
class PieceReader {
public:
    explicit PieceReader(std::span<const std::span<const uint8_t>> pieces) : pieces_(pieces) {}

    // Moves past exhausted pieces; false at the end of the last one.
    bool has_more() {
        // Empty pieces are passed over here as well.
        while (index_ < pieces_.size() && at_ >= pieces_[index_].size()) {
            ++index_;
            at_ = 0;
        }
        return index_ < pieces_.size();
    }
    size_t left_in_piece() const { return pieces_[index_].size() - at_; }

    bool byte(uint8_t& out) {
        if (!has_more()) return false;
        out = pieces_[index_][at_++];
        return true;
    }
    bool u16(uint16_t& out) {
        uint8_t low = 0, high = 0;
        if (!byte(low) || !byte(high)) return false;
        out = static_cast<uint16_t>(low | high << 8);
        return true;
    }
    bool u32(uint32_t& out) {
        uint16_t low = 0, high = 0;
        if (!u16(low) || !u16(high)) return false;
        out = uint32_t{high} << 16 | low;
        return true;
    }
    // The skip crosses pieces in steps, and uint64_t holds runs * 4 plus the phonetic size without
    // overflow.
    bool skip(uint64_t count) {
        while (count > 0) {
            if (!has_more()) return false;
            size_t step = static_cast<size_t>(std::min<uint64_t>(count, left_in_piece()));
            at_ += step;
            count -= step;
        }
        return true;
    }
    // `count` characters, starting `wide` or not; each piece a text crosses
    // into opens with an option byte for the characters it holds. Called
    // right after a byte was read, so the current piece exists.
    SstStatus characters(size_t count, bool wide, bool nbsp_to_space, Utf16ToUtf8& text) {
        while (count > 0) {
            if (at_ >= pieces_[index_].size()) {
                if (++index_ >= pieces_.size()) return SstStatus::kMalformed;
                at_ = 0;
                // An empty piece has no option byte and is passed over, and an option byte above 1
                // is malformed.
                if (pieces_[index_].empty()) continue;
                uint8_t option = pieces_[index_][at_++];
                if (option > 1) return SstStatus::kMalformed;
                wide = option == 1;
                continue;
            }
            const std::span<const uint8_t> piece = pieces_[index_];
            const size_t width = wide ? 2 : 1;
            // Only whole characters that fit are read: with 5 bytes left and wide characters, 2
            // are read here, and the leftover byte then gives here = 0.
            const size_t here = std::min(count, left_in_piece() / width);
            if (here == 0) return SstStatus::kMalformed;  // a 16-bit character cut in two
            for (size_t i = 0; i < here; ++i, at_ += width) {
                uint16_t unit = wide ? static_cast<uint16_t>(piece[at_] | piece[at_ + 1] << 8) : piece[at_];
                // Only decode_shared_strings asks for U+00A0 to become a space.
                text.add(unit == 0x00A0 && nbsp_to_space ? u' ' : unit);
            }
            count -= here;
        }
        return SstStatus::kOk;
    }

private:
    std::span<const std::span<const uint8_t>> pieces_;
    size_t index_ = 0;
    size_t at_ = 0;
};

SstStatus decode_one(PieceReader& reader, bool nbsp_to_space, std::string& out) {
    uint16_t count = 0;
    uint8_t options = 0;
    uint16_t runs = 0;
    uint32_t phonetic = 0;
    if (!reader.u16(count) || !reader.byte(options)) return SstStatus::kMalformed;
    // The length is refused before any character is read.
    if (count > kMaxSharedStringChars) return SstStatus::kTooLong;
    if ((options & 0x08) && !reader.u16(runs)) return SstStatus::kMalformed;
    if ((options & 0x04) && !reader.u32(phonetic)) return SstStatus::kMalformed;
    Utf16ToUtf8 text(out);
    if (SstStatus status = reader.characters(count, options & 0x01, nbsp_to_space, text); status != SstStatus::kOk)
        return status;
    text.finish();
    // Runs take four bytes each, and the phonetic field gives a byte count.
    return reader.skip(uint64_t{runs} * 4 + phonetic) ? SstStatus::kOk : SstStatus::kMalformed;
}

}  // namespace

SstStatus decode_shared_strings(std::span<const std::span<const uint8_t>> pieces, std::vector<std::string>& strings) {
    PieceReader reader(pieces);
    // Fewer than eight bytes count as an empty table, and the totals themselves are never checked.
    if (!reader.skip(8)) return SstStatus::kOk;  // no totals: no strings
    while (reader.has_more()) {
        std::string text;
        // Strings are appended to the caller's vector, and on a failure the strings already
        // decoded stay there.
        if (SstStatus status = decode_one(reader, true, text); status != SstStatus::kOk) return status;
        strings.push_back(std::move(text));
    }
    return SstStatus::kOk;
}

// The text is cleared first, and a failure can leave part of it written.
SstStatus decode_continued_text(std::span<const std::span<const uint8_t>> pieces, std::string& text) {
    PieceReader reader(pieces);
    text.clear();
    return decode_one(reader, false, text);
}

}  // namespace tova::reader
