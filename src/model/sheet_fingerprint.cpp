/*
 * Hashes a sheet's row count and then each row's height, options and cell count. For each cell it
 * hashes the column, kind, style, value bits and four texts. It then hashes the book's merged
 * ranges on this sheet, in that order. A streamed row ends the walk with the fixed kStreamed value
 * instead of a digest.
 */
#include "model/sheet_fingerprint.hpp"

#include <cstring>
#include <string_view>

namespace tova::model {
namespace {

// FNV-1a over 64 bits: order-sensitive and cheap; an unchanged sheet digests
// the same, and a changed one differing by chance would need 2^-64 luck.
class Digest {
public:
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * kPrime;
    }
    template <class T>
    void field(T v) {
        bytes(&v, sizeof v);
    }
    void text(std::string_view t) {
        // Prefixing the length keeps "ab" then "c" apart from "a" then "bc".
        field(t.size());
        bytes(t.data(), t.size());
    }
    uint64_t value() const { return value_; }

private:
    static constexpr uint64_t kPrime = 0x100000001b3ull;
    uint64_t value_ = 0xcbf29ce484222325ull;
};

constexpr uint64_t kStreamed = 0x53545245414d4544ull;

}  // namespace

uint64_t sheet_fingerprint(const Workbook& book, int32_t sheet_index) {
    const Sheet& sheet = book.sheets[static_cast<size_t>(sheet_index)];
    Digest digest;
    digest.field(sheet.rows.size());
    for (const Row& row : sheet.rows) {
        // A streamed row's cells went to the rows file, so the sheet cannot be digested from
        // memory.
        if (row.streamed) return kStreamed;
        digest.field(row.height);
        digest.field(row.options[0]);
        digest.field(row.options[1]);
        digest.field(row.cells.size());
        for (const Cell& cell : row.cells) {
            digest.field(cell.column);
            digest.field(cell.kind);
            digest.field(cell.style);
            int64_t value = 0;
            // The value's first eight bytes are hashed as raw bits, so equal values with different
            // bit patterns digest apart.
            std::memcpy(&value, &cell.value, sizeof value);
            digest.field(value);
            for (size_t i = 0; i < 4; ++i) digest.text(cell.texts.at(i));
        }
    }
    for (const MergedRange& merge : book.merges) {
        // Merges on other sheets are skipped; this sheet's go in the book's order.
        if (merge.sheet != sheet_index) continue;
        digest.field(merge.area.first_row);
        digest.field(merge.area.first_column);
        digest.field(merge.area.last_row);
        digest.field(merge.area.last_column);
    }
    return digest.value();
}

}  // namespace tova::model
