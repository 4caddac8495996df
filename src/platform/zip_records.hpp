// The byte layout of the records a zip archive is made of: local file headers,
// zip64 data descriptors, central directory headers and the end records.
// Values that do not fit the classic 16- and 32-bit fields go to zip64 fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tova::zip {

// A field holds a value below its limit; the all-ones value itself says "see
// the zip64 field". Tests lower the limits to reach the zip64 records with
// small archives.
struct Zip64Limits {
    uint64_t field32 = 0xFFFFFFFFu;  // sizes and offsets
    uint64_t field16 = 0xFFFFu;      // the entry counts of the end record
};

// What the archive knows of one entry; the local header is written with the
// sizes unknown (zero) and rewritten in place once the data are out.
struct EntryRecord {
    std::string name;
    uint32_t dos_time = 0;  // DOS date (high 16 bits) and time
    uint32_t crc = 0;
    uint64_t compressed = 0;
    uint64_t uncompressed = 0;
    uint64_t offset = 0;          // of the local header
    uint16_t method = 8;          // deflated; 0 for a stored entry copied as it was
    bool local_zip64 = false;     // the local header carries zip64 sizes (room reserved from the start)
    bool descriptor = false;      // the sizes outgrew a local header without that room: a data descriptor has them
};

constexpr size_t kMaxNameBytes = 0xFFFF;
constexpr size_t kDataDescriptorBytes = 24;

size_t local_header_size(const EntryRecord& entry);
void put_local_header(unsigned char* out, const EntryRecord& entry);

// The zip64 form: signature, CRC and eight-byte sizes.
void put_data_descriptor(unsigned char* out, const EntryRecord& entry);

size_t central_header_size(const EntryRecord& entry, const Zip64Limits& limits);
void put_central_header(unsigned char* out, const EntryRecord& entry, const Zip64Limits& limits);

// The end of central directory record, preceded by the zip64 end record and
// its locator when the count, size or offset of the directory needs them.
// They start right after the directory.
struct DirectoryEnd {
    uint64_t entries = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
};
size_t end_records_size(const DirectoryEnd& end, const Zip64Limits& limits);
void put_end_records(unsigned char* out, const DirectoryEnd& end, const Zip64Limits& limits);

}  // namespace tova::zip
