/*
 * Cuts a BIFF stream into records and reads texts within one record. RecordCutter reads each
 * four-byte header (type, then length, both little-endian) and hands out a view into the stream.
 * unicode_text feeds characters to Utf16ToUtf8, which holds a high surrogate between add calls
 * until finish.
 */
#include "reader/biff_records.hpp"

#include "platform/utf8.hpp"

namespace tova::reader {

RecordCutter::Step RecordCutter::next(BiffRecord& record) {
    const size_t left = stream_.size() - position_;
    const bool after_last_eof = previous_type_ == biff::kEof;
    // With fewer than four bytes left, the stream ends cleanly when nothing is left or the
    // previous record was EOF, and is truncated otherwise.
    if (left < 4) return left == 0 || after_last_eof ? Step::kEnd : Step::kTruncated;
    const uint16_t type = static_cast<uint16_t>(stream_[position_] | stream_[position_ + 1] << 8);
    const size_t length = static_cast<size_t>(stream_[position_ + 2] | stream_[position_ + 3] << 8);
    // After an EOF, a zero type is padding, not a record.
    if (after_last_eof && type == 0) return Step::kEnd;
    if (length > left - 4) return after_last_eof ? Step::kEnd : Step::kTruncated;
    record.type = type;
    record.data = stream_.subspan(position_ + 4, length);
    position_ += 4 + length;
    previous_type_ = type;
    return Step::kRecord;
}

bool FieldReader::unicode_text(size_t count, bool with_extras, std::string& out) {
    uint8_t options = 0;
    uint16_t runs = 0;
    uint32_t phonetic = 0;
    if (!u8(options)) return false;
    if (with_extras && (options & 0x08) && !u16(runs)) return false;
    if (with_extras && (options & 0x04) && !u32(phonetic)) return false;
    const bool wide = options & 0x01;
    // The check comes before the loop, so the loop's direct indexing stays inside the data; with 5
    // bytes left, wide characters allow a count of 2.
    if (remaining() / (wide ? 2 : 1) < count) return false;
    out.clear();
    out.reserve(count);
    Utf16ToUtf8 text(out);
    for (size_t i = 0; i < count; ++i) {
        uint16_t unit = data_[at_];
        if (wide) unit |= static_cast<uint16_t>(data_[at_ + 1] << 8);
        at_ += wide ? 2 : 1;
        text.add(unit);
    }
    text.finish();
    // The text is already written when these skips fail.
    return skip(size_t{runs} * 4) && skip(phonetic);
}

void Utf16ToUtf8::add(uint16_t unit) {
    // A high surrogate followed by anything but a low one emits U+FFFD, and the unit is then
    // handled afresh.
    if (pending_high_ != 0) {
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            enc::append_utf8(out_, 0x10000 + ((char32_t{pending_high_} - 0xD800) << 10) + (unit - 0xDC00));
            pending_high_ = 0;
            return;
        }
        out_ += enc::kReplacementUtf8;
        pending_high_ = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        pending_high_ = unit;
        return;
    }
    enc::append_utf8(out_, unit);  // a lone low surrogate becomes U+FFFD there
}

void Utf16ToUtf8::finish() {
    if (pending_high_ != 0) out_ += enc::kReplacementUtf8;
    pending_high_ = 0;
}

}  // namespace tova::reader
