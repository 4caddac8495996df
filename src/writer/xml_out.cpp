/*
 * Implements the buffered writer: open picks the destination, which is an archive entry when the
 * target has one and otherwise a memory file named after the part. Appends collect in the buffer
 * and leave it through flush and write_through, which record the first failure in status_ and drop
 * every later write. close flushes, then ends the entry or closes the memory file, and returns
 * that first failure. The destructor calls close, so a part is finished even when its writer
 * returns early; status() or close() report the outcome.
 */
#include "writer/xml_out.hpp"

#include <charconv>
#include <cmath>

#include "model/cell_ref.hpp"
#include "platform/mfile.hpp"
#include "platform/zip_package.hpp"

namespace tova::writer {
namespace {

// Exhaustion below reaches the caller as such; any other failure is the part's.
int part_failure(int lower, int otherwise) { return lower == kNoMemory ? kNoMemory : otherwise; }

}  // namespace

XmlOut::~XmlOut() { close(); }

int XmlOut::open(const PartTarget& target, const std::string& part_name) {
    // Closing first lets one XmlOut be reopened for the next part, and resetting status_ and used_
    // keeps an earlier part's failure or bytes from carrying over.
    close();
    status_ = kOk;
    used_ = 0;
    if (target.archive != nullptr) {
        if (int rc = target.archive->begin_entry(part_name)) return status_ = part_failure(rc, kCannotOpen);
        archive_ = target.archive;
        return kOk;
    }
    memory_ = mem::mopen(part_name, "wb");
    return memory_ ? kOk : (status_ = kCannotOpen);
}

void XmlOut::write_through(const char* data, size_t size) {
    // Once status_ holds a failure, each later write is dropped, so the failure reported is the
    // first one.
    if (size == 0 || status_ != kOk) return;
    if (archive_ != nullptr) {
        if (int rc = archive_->write(data, size)) status_ = part_failure(rc, kCannotWriteTemp);
    } else if (memory_ != nullptr) {
        // A short write whose file state is kWriteFailed is reported as exhaustion; any other
        // short write becomes kCannotWriteTemp.
        if (mem::mwrite(data, 1, size, memory_) != size)
            status_ = memory_->state == mem::kWriteFailed ? kNoMemory : kCannotWriteTemp;
    }
}

void XmlOut::flush() {
    write_through(buffer_.get(), used_);
    used_ = 0;
}

XmlOut& XmlOut::raw_long(std::string_view text) {
    // Buffered bytes are written first to keep the order; a text that then fits within kFlushAt is
    // buffered, and a longer one goes straight to the destination.
    flush();
    if (text.size() <= kFlushAt) return raw(text);
    write_through(text.data(), text.size());
    return *this;
}

int XmlOut::close() {
    // With nothing open, the stored status is returned without flushing, so a second close, or the
    // destructor after close, does nothing more.
    if (memory_ == nullptr && archive_ == nullptr) return status_;
    flush();
    if (memory_ != nullptr) {
        mem::mclose(memory_);
        memory_ = nullptr;
    }
    if (archive_ != nullptr) {
        // An end_entry failure is recorded only when no earlier failure is, so the first failure
        // is kept.
        if (int rc = archive_->end_entry(); rc != 0 && status_ == kOk) status_ = part_failure(rc, kCannotWriteTemp);
        archive_ = nullptr;
    }
    return status_;
}

XmlOut& XmlOut::number(int64_t value) {
    // 24 bytes hold the 20 characters of the most negative int64_t with room to spare.
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    return raw(std::string_view(digits, static_cast<size_t>(end - digits)));
}

XmlOut& XmlOut::unsigned_number(uint64_t value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    return raw(std::string_view(digits, static_cast<size_t>(end - digits)));
}

XmlOut& XmlOut::fixed(double value, int decimals) {
    char text[400];
    // Fixed notation of a large double can run to hundreds of digits; if to_chars still reports an
    // error, the value is written with 17 significant digits instead.
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return raw(std::string_view(text, static_cast<size_t>(std::snprintf(text, sizeof text, "%.*g", 17, value))));
    return raw(std::string_view(text, static_cast<size_t>(end - text)));
}

XmlOut& XmlOut::real(double value) {
    // Infinity and NaN are written as 0.
    if (!std::isfinite(value)) return raw('0');
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return raw(std::string_view(text, static_cast<size_t>(end - text)));
}

void append_column_letters(std::string& out, int32_t column) { out += model::column_letters(column); }

XmlOut& XmlOut::cell_ref(int32_t row, int32_t column) {
    // Rows are stored from 0 and written from 1, so row 4, column 2 gives "C5".
    return raw(model::column_letters(column)).number(static_cast<int64_t>(row) + 1);
}

XmlOut& XmlOut::escaped(std::string_view text, int mode) {
    // escaped_ is scratch space that is cleared on each call, so once it has grown, repeated
    // escaping reuses its storage.
    escaped_.clear();
    enc::xml_escape_append(escaped_, text, mode);
    return raw(escaped_);
}

XmlOut& XmlOut::attribute(std::string_view name, std::string_view value) {
    raw(' ').raw(name).raw("=\"");
    return escaped(value, enc::XML_ESCAPE).raw('"');
}

XmlOut& XmlOut::attribute(std::string_view name, int64_t value) {
    raw(' ').raw(name).raw("=\"");
    return number(value).raw('"');
}

XmlOut& XmlOut::text_element(std::string_view tag, std::string_view text) {
    raw('<').raw(tag).raw('>');
    return escaped(text, enc::XML_ESCAPE).raw("</").raw(tag).raw('>');
}

}  // namespace tova::writer
