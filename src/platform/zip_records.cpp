/*
 * Writes the little-endian bytes of each zip record into a buffer the caller provides, and pairs
 * each writer with a size function so the caller can reserve exactly that room first. A Fields
 * cursor lays the values out in order. CentralOverflow decides, field by field against
 * Zip64Limits, which central header values move into a zip64 extra field; central_header_size and
 * put_central_header both build it, so the reserved size and the written bytes always agree. The
 * end records gain the zip64 end record and its locator whenever the entry count, directory size
 * or directory offset reaches its limit.
 */
#include "platform/zip_records.hpp"

#include <cstring>

namespace tova::zip {
namespace {

constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kDataDescriptorSignature = 0x08074b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kEndSignature = 0x06054b50;

// Versions count in tenths: 20 is 2.0, the level deflate needs to extract, and 45 is 4.5, the
// level zip64 fields need.
constexpr uint16_t kVersionDeflate = 20;
constexpr uint16_t kVersionZip64 = 45;
// General purpose bit 3: the CRC and sizes follow the data in a descriptor instead of the local
// header.
constexpr uint16_t kFlagDataDescriptor = 1 << 3;
constexpr uint16_t kZip64ExtraId = 0x0001;
constexpr uint32_t kAllOnes32 = 0xFFFFFFFFu;
constexpr uint16_t kAllOnes16 = 0xFFFFu;

// The fixed part of each record, before its variable name and extra field.
constexpr size_t kLocalFixedBytes = 30;
constexpr size_t kCentralFixedBytes = 46;
constexpr size_t kExtraHeaderBytes = 4;
constexpr size_t kZip64EndBytes = 56;
constexpr size_t kZip64LocatorBytes = 20;
constexpr size_t kEndBytes = 22;

// Little-endian fields, written one after the other.
class Fields {
public:
    // No bounds are checked; the buffer must already hold what the matching size function
    // returned.
    explicit Fields(unsigned char* out) : out_(out) {}
    Fields& u16(uint64_t value) { return put(value, 2); }
    Fields& u32(uint64_t value) { return put(value, 4); }
    Fields& u64(uint64_t value) { return put(value, 8); }
    Fields& bytes(const std::string& text) {
        std::memcpy(out_, text.data(), text.size());
        out_ += text.size();
        return *this;
    }

private:
    Fields& put(uint64_t value, int count) {
        // Least significant byte first, and bytes above `count` are dropped: u16(0x1234) writes
        // 0x34 then 0x12.
        for (int i = 0; i < count; ++i) *out_++ = static_cast<unsigned char>(value >> (8 * i));
        return *this;
    }
    unsigned char* out_;
};

// Either form carries eight-byte sizes somewhere, so the entry needs version 4.5 to extract.
bool uses_zip64(const EntryRecord& entry) { return entry.local_zip64 || entry.descriptor; }

// The central header's fields that overflow, in the order their zip64 values follow.
struct CentralOverflow {
    bool uncompressed, compressed, offset;

    // A value equal to the limit counts as overflowing too, since the all-ones value is kept as
    // the marker: with default limits, 0xFFFFFFFF itself moves to the extra field.
    CentralOverflow(const EntryRecord& entry, const Zip64Limits& limits)
        : uncompressed(entry.uncompressed >= limits.field32),
          compressed(entry.compressed >= limits.field32),
          offset(entry.offset >= limits.field32) {}

    // Example: both sizes overflow but the offset does not, giving 4 + 8 * 2 = 20 bytes; with
    // nothing overflowing there is no extra field at all.
    size_t extra_bytes() const {
        size_t values = size_t{uncompressed} + size_t{compressed} + size_t{offset};
        return values == 0 ? 0 : kExtraHeaderBytes + 8 * values;
    }
};

bool end_needs_zip64(const DirectoryEnd& end, const Zip64Limits& limits) {
    return end.entries >= limits.field16 || end.offset >= limits.field32 || end.size >= limits.field32;
}

}  // namespace

size_t local_header_size(const EntryRecord& entry) {
    // The zip64 extra is a 4-byte header plus two eight-byte sizes: a 5-byte name "a.xml" gives 30
    // + 5 + 20 = 55 bytes.
    return kLocalFixedBytes + entry.name.size() + (entry.local_zip64 ? kExtraHeaderBytes + 16 : 0);
}

// With a data descriptor the local header's CRC and sizes stay zero, as the
// format asks; with reserved zip64 room the sizes live in the extra field.
void put_local_header(unsigned char* out, const EntryRecord& entry) {
    const bool in_header = !entry.descriptor;
    Fields fields(out);
    fields.u32(kLocalHeaderSignature)
        .u16(uses_zip64(entry) ? kVersionZip64 : kVersionDeflate)
        .u16(entry.descriptor ? kFlagDataDescriptor : 0)
        .u16(entry.method)
        .u32(entry.dos_time)
        .u32(in_header ? entry.crc : 0)
        .u32(entry.local_zip64 ? kAllOnes32 : in_header ? entry.compressed : 0)
        .u32(entry.local_zip64 ? kAllOnes32 : in_header ? entry.uncompressed : 0)
        .u16(entry.name.size())
        .u16(entry.local_zip64 ? kExtraHeaderBytes + 16 : 0)
        .bytes(entry.name);
    // Uncompressed before compressed, the order the zip64 extra field defines; the 32-bit fields
    // above already hold the all-ones markers.
    if (entry.local_zip64) fields.u16(kZip64ExtraId).u16(16).u64(entry.uncompressed).u64(entry.compressed);
}

void put_data_descriptor(unsigned char* out, const EntryRecord& entry) {
    // 4 + 4 + 8 + 8 = 24 bytes, which is kDataDescriptorBytes.
    Fields(out).u32(kDataDescriptorSignature).u32(entry.crc).u64(entry.compressed).u64(entry.uncompressed);
}

size_t central_header_size(const EntryRecord& entry, const Zip64Limits& limits) {
    return kCentralFixedBytes + entry.name.size() + CentralOverflow(entry, limits).extra_bytes();
}

void put_central_header(unsigned char* out, const EntryRecord& entry, const Zip64Limits& limits) {
    const CentralOverflow overflow(entry, limits);
    const size_t extra = overflow.extra_bytes();
    // An entry written without zip64 can still need 4.5 here, for example when its local header
    // starts beyond the offset limit.
    const uint16_t version = uses_zip64(entry) || extra != 0 ? kVersionZip64 : kVersionDeflate;
    Fields fields(out);
    fields.u32(kCentralHeaderSignature)
        .u16(version)  // made by: MS-DOS attributes (none), this version of the format
        .u16(version)
        .u16(entry.descriptor ? kFlagDataDescriptor : 0)
        .u16(entry.method)
        .u32(entry.dos_time)
        .u32(entry.crc)
        .u32(overflow.compressed ? kAllOnes32 : entry.compressed)
        .u32(overflow.uncompressed ? kAllOnes32 : entry.uncompressed)
        .u16(entry.name.size())
        .u16(extra)
        .u16(0)   // comment
        .u16(0)   // disk
        .u16(0)   // internal attributes
        .u32(0)   // external attributes
        .u32(overflow.offset ? kAllOnes32 : entry.offset)
        .bytes(entry.name);
    if (extra == 0) return;
    // The data length excludes the 4-byte extra header, and only overflowing values follow, in the
    // fixed order uncompressed, compressed, offset, so a reader finds each by which 32-bit field
    // is all-ones.
    fields.u16(kZip64ExtraId).u16(extra - kExtraHeaderBytes);
    if (overflow.uncompressed) fields.u64(entry.uncompressed);
    if (overflow.compressed) fields.u64(entry.compressed);
    if (overflow.offset) fields.u64(entry.offset);
}

size_t end_records_size(const DirectoryEnd& end, const Zip64Limits& limits) {
    return kEndBytes + (end_needs_zip64(end, limits) ? kZip64EndBytes + kZip64LocatorBytes : 0);
}

void put_end_records(unsigned char* out, const DirectoryEnd& end, const Zip64Limits& limits) {
    const bool zip64 = end_needs_zip64(end, limits);
    Fields fields(out);
    if (zip64) {
        // The 56-byte record holds 44 after its signature and this eight-byte size field.
        fields.u32(kZip64EndSignature)
            .u64(kZip64EndBytes - 12)  // the record's size less its signature and this field
            .u16(kVersionZip64)
            .u16(kVersionZip64)
            .u32(0)  // this disk
            .u32(0)  // the directory's disk
            .u64(end.entries)
            .u64(end.entries)
            .u64(end.size)
            .u64(end.offset);
        // The zip64 end record is written right after the directory, so its position is the
        // directory's offset plus its size.
        fields.u32(kZip64LocatorSignature)
            .u32(0)                       // the zip64 end record's disk
            .u64(end.offset + end.size)  // where it starts
            .u32(1);                      // disks in all
    }
    // The classic record keeps real values in the fields that fit and markers in the rest, each
    // field judged on its own.
    const bool many = end.entries >= limits.field16;
    fields.u32(kEndSignature)
        .u16(0)
        .u16(0)
        .u16(many ? kAllOnes16 : end.entries)
        .u16(many ? kAllOnes16 : end.entries)
        .u32(end.size >= limits.field32 ? kAllOnes32 : end.size)
        .u32(end.offset >= limits.field32 ? kAllOnes32 : end.offset)
        .u16(0);  // comment
}

}  // namespace tova::zip
