/*
 * Builds .xls test inputs in three layers. RecordBytes appends little-endian fields, and
 * StreamBuilder wraps each field list as a record and concatenates the records into a BIFF8
 * workbook stream. build_compound then places named streams into a compound document: it sizes and
 * fills the allocation table, the mini table, the mini stream container, the directory and the
 * header. Text fields pass through utf16_of and are stored 8-bit only when every unit in that
 * stretch is at most 0xFF. xls_file joins the layers for the common case of one "Workbook" stream.
 */
#include "support/xls_fixtures.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/utf8.hpp"

namespace tova::test {
namespace {

// Allocation-table value that ends a chain; kFree marks an entry no sector uses.
constexpr uint32_t kEnd = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr size_t kSector = 512;

// Invalid UTF-8 becomes U+FFFD, and code points above U+FFFF become surrogate pairs, e.g. U+1F600:
// 0xF600 >> 10 = 0x3D gives 0xD83D, and 0xF600 & 0x3FF = 0x200 gives 0xDE00.
std::u16string utf16_of(std::string_view utf8) {
    std::u16string out;
    for (size_t at = 0; at < utf8.size();) {
        enc::Utf8Char c = enc::decode_utf8(utf8, at);
        at += c.length;
        char32_t code = c.valid ? c.code : 0xFFFD;
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

// Surrogates are above 0xFF, so any text outside the Basic Multilingual Plane counts as wide.
bool all_latin1(const std::u16string& text, size_t from, size_t count) {
    return std::all_of(text.begin() + static_cast<ptrdiff_t>(from), text.begin() + static_cast<ptrdiff_t>(from + count),
                       [](char16_t c) { return c <= 0xFF; });
}

void put16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v));
    put16(out, static_cast<uint16_t>(v >> 16));
}
// Overwrites four bytes in place, low byte first; the caller must already have sized `out` past
// `at + 3`.
void set32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The narrow branch keeps only the low byte, so callers check all_latin1 over the same range
// before passing wide = false.
void put_chars(Bytes& out, const std::u16string& units, size_t from, size_t count, bool wide) {
    for (size_t i = from; i < from + count; ++i) {
        if (wide)
            put16(out, units[i]);
        else
            out.push_back(static_cast<uint8_t>(units[i]));
    }
}

// The row, column and XF index, the six bytes every cell record here starts with.
Bytes cell_head(uint16_t row, uint16_t column, uint16_t xf) {
    Bytes data;
    put16(data, row);
    put16(data, column);
    put16(data, xf);
    return data;
}

}  // namespace

RecordBytes& RecordBytes::u8(uint8_t v) {
    data.push_back(v);
    return *this;
}
RecordBytes& RecordBytes::u16(uint16_t v) {
    put16(data, v);
    return *this;
}
RecordBytes& RecordBytes::u32(uint32_t v) {
    put32(data, v);
    return *this;
}
// The double's IEEE bits, low 32 bits first, giving little-endian order.
RecordBytes& RecordBytes::f64(double v) {
    uint64_t bits = std::bit_cast<uint64_t>(v);
    put32(data, static_cast<uint32_t>(bits));
    put32(data, static_cast<uint32_t>(bits >> 32));
    return *this;
}
RecordBytes& RecordBytes::bytes(std::string_view raw) {
    data.insert(data.end(), raw.begin(), raw.end());
    return *this;
}
// The count is in UTF-16 units, not bytes. For example, "Sheet1" gives 06 00 and six single bytes,
// while "日" (U+65E5) gives 01 01 E5 65.
RecordBytes& RecordBytes::counted8(std::string_view text) {
    std::u16string units = utf16_of(text);
    const bool wide = !all_latin1(units, 0, units.size());
    u8(static_cast<uint8_t>(units.size())).u8(wide ? 1 : 0);
    put_chars(data, units, 0, units.size(), wide);
    return *this;
}
RecordBytes& RecordBytes::counted16(std::string_view text) {
    std::u16string units = utf16_of(text);
    const bool wide = !all_latin1(units, 0, units.size());
    u16(static_cast<uint16_t>(units.size())).u8(wide ? 1 : 0);
    put_chars(data, units, 0, units.size(), wide);
    return *this;
}

// A four-byte header, type then data length, both 16-bit, followed by the data unchanged.
Bytes record(uint16_t type, const Bytes& data) {
    Bytes out;
    put16(out, type);
    put16(out, static_cast<uint16_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

StreamBuilder& StreamBuilder::add(uint16_t type, const Bytes& data) {
    Bytes r = record(type, data);
    bytes_.insert(bytes_.end(), r.begin(), r.end());
    return *this;
}
StreamBuilder& StreamBuilder::bof(uint16_t kind) {
    return add(0x0809, RecordBytes{}.u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(6).data);
}
StreamBuilder& StreamBuilder::eof() { return add(0x000A); }
StreamBuilder& StreamBuilder::sheet(std::string_view name, uint8_t kind) {
    // Four zero bytes and a zero byte come before the kind byte and the counted8 name.
    return add(0x0085, RecordBytes{}.u32(0).u8(0).u8(kind).counted8(name).data);
}
StreamBuilder& StreamBuilder::xf(uint16_t number_format, bool style) {
    RecordBytes r;
    // The type word depends on `style`; resizing pads the record to 20 bytes with zeros.
    r.u16(0).u16(number_format).u16(style ? 0xFFF5 : 0x0001);
    r.data.resize(20);
    return add(0x00E0, r.data);
}
StreamBuilder& StreamBuilder::format(uint16_t id, std::string_view text) {
    return add(0x041E, RecordBytes{}.u16(id).counted16(text).data);
}
StreamBuilder& StreamBuilder::number(uint16_t row, uint16_t column, double value, uint16_t xf) {
    RecordBytes r{cell_head(row, column, xf)};
    return add(0x0203, r.f64(value).data);
}
StreamBuilder& StreamBuilder::rk(uint16_t row, uint16_t column, uint32_t value, uint16_t xf) {
    RecordBytes r{cell_head(row, column, xf)};
    // The RK value is written as given, with no encoding from a double.
    return add(0x027E, r.u32(value).data);
}
StreamBuilder& StreamBuilder::label(uint16_t row, uint16_t column, std::string_view text, uint16_t xf) {
    RecordBytes r{cell_head(row, column, xf)};
    return add(0x0204, r.counted16(text).data);
}
StreamBuilder& StreamBuilder::label_sst(uint16_t row, uint16_t column, uint32_t index, uint16_t xf) {
    RecordBytes r{cell_head(row, column, xf)};
    return add(0x00FD, r.u32(index).data);
}
StreamBuilder& StreamBuilder::formula_number(uint16_t row, uint16_t column, double value, uint16_t xf) {
    RecordBytes r{cell_head(row, column, xf)};
    // After the eight-byte result, the remaining fields are written as zeros.
    return add(0x0006, r.f64(value).u16(0).u32(0).u16(0).data);
}
StreamBuilder& StreamBuilder::formula_string(uint16_t row, uint16_t column, uint16_t xf) {
    RecordBytes r{cell_head(row, column, xf)};
    // The result bytes are a zero first byte and 0xFFFF in the last two, the BIFF8 mark for a
    // string result. The string comes in a separate record, so string_result should be added
    // straight after this.
    r.u32(0).u16(0).u16(0xFFFF);
    return add(0x0006, r.u16(0).u32(0).u16(0).data);
}
StreamBuilder& StreamBuilder::string_result(std::string_view text) {
    return add(0x0207, RecordBytes{}.counted16(text).data);
}

// The first piece starts with two counts, both texts.size(). Pieces grow until `room` reaches
// zero. A text's header (count, option byte, then runs count and phonetic size when present) is
// never split. Characters that cross into a new piece are preceded there by a fresh option byte.
StreamBuilder& StreamBuilder::sst(const std::vector<SstText>& texts, size_t piece) {
    std::vector<Bytes> pieces(1);
    put32(pieces[0], static_cast<uint32_t>(texts.size()));
    put32(pieces[0], static_cast<uint32_t>(texts.size()));
    auto room = [&] { return piece - pieces.back().size(); };
    for (const SstText& entry : texts) {
        std::u16string units = utf16_of(entry.text);
        // Three bytes for the count and option byte, plus two for the runs count and four for the
        // phonetic size when each is present.
        const size_t header = 3 + (entry.runs ? 2 : 0) + (entry.phonetic_bytes ? 4 : 0);
        // At least one character byte must fit after the header, so a header that would end the
        // piece moves whole to a new one.
        if (room() < header + 1) pieces.emplace_back();
        // The first piece's width goes into the text's own option byte.
        size_t fits_narrow = std::min(units.size(), room() - header);
        // The width is chosen from just the characters that fit narrow in this piece; later pieces
        // choose again.
        bool wide = !all_latin1(units, 0, fits_narrow);
        put16(pieces.back(), static_cast<uint16_t>(units.size()));
        pieces.back().push_back(
            static_cast<uint8_t>((wide ? 1 : 0) | (entry.runs ? 8 : 0) | (entry.phonetic_bytes ? 4 : 0)));
        if (entry.runs) put16(pieces.back(), entry.runs);
        if (entry.phonetic_bytes) put32(pieces.back(), entry.phonetic_bytes);
        for (size_t done = 0; done < units.size();) {
            // For example, with piece 16, the SST holds 8 count bytes, so "abcdefgh" gets a 3-byte
            // header and 5 narrow characters. Room is then 0, so count is 0, and a CONTINUE starts
            // with option byte 0 and takes the last 3.
            size_t count = std::min(units.size() - done, room() / (wide ? 2 : 1));
            if (count == 0) {
                pieces.emplace_back();
                // One byte of the new piece goes to the option byte, so only room() - 1 narrow
                // characters can follow it.
                size_t narrow = std::min(units.size() - done, room() - 1);
                wide = !all_latin1(units, done, narrow);
                pieces.back().push_back(wide ? 1 : 0);
                continue;
            }
            put_chars(pieces.back(), units, done, count, wide);
            done += count;
        }
        // Runs take 4 bytes each, followed by the phonetic bytes, all zeros. They can spill into a
        // new piece, which gets no option byte.
        for (size_t extra = size_t{entry.runs} * 4 + entry.phonetic_bytes; extra > 0; --extra) {
            if (room() == 0) pieces.emplace_back();
            pieces.back().push_back(0);
        }
    }
    add(0x00FC, pieces[0]);
    // Every piece after the first becomes a CONTINUE record, in order.
    for (size_t i = 1; i < pieces.size(); ++i) add(0x003C, pieces[i]);
    return *this;
}

StreamBuilder& StreamBuilder::globals(const std::vector<std::string>& sheet_names, const Bytes& extra_globals) {
    // The globals substream BOF and one XF with format 0 come first, then the caller's records,
    // then a BOUNDSHEET per name, then EOF.
    bof(0x0005).xf(0);
    bytes_.insert(bytes_.end(), extra_globals.begin(), extra_globals.end());
    for (const std::string& name : sheet_names) sheet(name);
    return eof();
}

BuiltCompound build_compound(const CompoundLayout& layout) {
    BuiltCompound built;
    // Streams under 4096 bytes take consecutive 64-byte mini sectors in stream order; larger ones
    // take 512-byte sectors. For example, 100 bytes takes 2 mini sectors and 5000 bytes takes 10
    // sectors.
    const size_t n = layout.streams.size();
    std::vector<size_t> mini_first(n, 0);
    size_t mini_sectors = 0;
    std::vector<size_t> regular_sectors(n, 0);
    for (size_t i = 0; i < n; ++i) {
        size_t size = layout.streams[i].data.size();
        if (size < 4096) {
            mini_first[i] = mini_sectors;
            mini_sectors += (size + 63) / 64;
        } else {
            regular_sectors[i] = (size + kSector - 1) / kSector;
        }
    }
    const size_t container_bytes = mini_sectors * 64;
    // The directory holds n + 1 entries of 128 bytes, the root first, four per sector. The mini
    // table holds 128 four-byte entries per sector.
    const size_t directory = ((n + 1) * 128 + kSector - 1) / kSector;
    const size_t mini_fat = (mini_sectors * 4 + kSector - 1) / kSector;
    const size_t container = (container_bytes + kSector - 1) / kSector;
    size_t stream_sectors = 0;
    for (size_t s : regular_sectors) stream_sectors += s;
    const size_t others = directory + mini_fat + container + stream_sectors;
    size_t fat = 1, difat = 0;
    // The table must also cover its own sectors and the DIFAT's, so this repeats until the sizes
    // settle. For example, with others = 200, fat goes from 1 to (201 + 127) / 128 = 2, then (202
    // + 127) / 128 = 2 stays. The header lists 109 table sectors and each DIFAT sector lists 127
    // more.
    for (;;) {
        size_t want_fat = (others + fat + difat + 127) / 128 + layout.extra_fat_sectors;
        size_t want_difat = want_fat > 109 ? (want_fat - 109 + 126) / 127 : 0;
        if (want_fat == fat && want_difat == difat) break;
        fat = want_fat;
        difat = want_difat;
    }
    const size_t total = fat + difat + others;
    std::vector<uint32_t> table(fat * 128, kFree);
    // A 512-byte header comes before sector 0, so sector s starts at 512 + 512 * s. Sectors are
    // laid out as table, DIFAT, directory, mini table, container, then the regular streams.
    Bytes file(kSector + total * kSector, 0);
    auto sector_at = [&](size_t s) { return kSector + s * kSector; };
    auto link = [&](const std::vector<uint32_t>& chain) {
        // Each sector's entry names the next sector of its chain, and the last gets kEnd.
        for (size_t k = 0; k < chain.size(); ++k) table[chain[k]] = k + 1 < chain.size() ? chain[k + 1] : kEnd;
    };
    auto run = [](size_t first, size_t count) {
        std::vector<uint32_t> chain;
        for (size_t k = 0; k < count; ++k) chain.push_back(static_cast<uint32_t>(first + k));
        return chain;
    };
    // The table's own sectors and the DIFAT sectors get reserved marker values instead of chain
    // links.
    for (size_t k = 0; k < fat; ++k) table[k] = 0xFFFFFFFD;
    for (size_t k = 0; k < difat; ++k) table[fat + k] = 0xFFFFFFFC;
    size_t next = fat + difat;
    const std::vector<uint32_t> directory_chain = run(next, directory);
    next += directory;
    const std::vector<uint32_t> mini_fat_chain = run(next, mini_fat);
    next += mini_fat;
    const std::vector<uint32_t> container_chain = run(next, container);
    next += container;
    link(directory_chain);
    link(mini_fat_chain);
    link(container_chain);

    // Regular streams: in order, or interleaved from the last sector down.
    built.chains.assign(n, {});
    if (layout.fragmented) {
        // With two streams of two sectors and next = 5, `sector` starts at 9, giving chains {8, 6}
        // and {7, 5}. Mini streams have no regular sectors, so they get nothing here.
        size_t sector = next + stream_sectors;
        for (bool more = true; more;) {
            more = false;
            for (size_t i = 0; i < n; ++i)
                if (built.chains[i].size() < regular_sectors[i]) {
                    built.chains[i].push_back(static_cast<uint32_t>(--sector));
                    more = true;
                }
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            built.chains[i] = run(next, regular_sectors[i]);
            next += regular_sectors[i];
        }
    }
    Bytes container_data(container_bytes, 0);
    std::vector<uint32_t> mini_table(mini_fat * 128, kFree);
    for (size_t i = 0; i < n; ++i) {
        const Bytes& data = layout.streams[i].data;
        if (data.size() < 4096) {
            std::vector<uint32_t> chain = run(mini_first[i], (data.size() + 63) / 64);
            // Reversing stores the data backwards, e.g. mini sectors 2, 3, 4 become 4, 3, 2, so
            // the first 64 bytes land in mini sector 4.
            if (layout.fragmented) std::reverse(chain.begin(), chain.end());
            for (size_t k = 0; k < chain.size(); ++k) {
                mini_table[chain[k]] = k + 1 < chain.size() ? chain[k + 1] : kEnd;
                // The last sector takes only the bytes left; the rest of it stays zero from the
                // buffers' initialisation.
                size_t take = std::min<size_t>(64, data.size() - k * 64);
                std::memcpy(container_data.data() + chain[k] * 64, data.data() + k * 64, take);
            }
            built.chains[i] = chain;
        } else {
            link(built.chains[i]);
            for (size_t k = 0; k < built.chains[i].size(); ++k) {
                size_t take = std::min<size_t>(kSector, data.size() - k * kSector);
                std::memcpy(file.data() + sector_at(built.chains[i][k]), data.data() + k * kSector, take);
            }
        }
    }
    // The container buffer is copied through its own chain, and the last sector is copied only
    // partly.
    for (size_t k = 0; k < container_chain.size(); ++k)
        std::memcpy(file.data() + sector_at(container_chain[k]), container_data.data() + k * kSector,
                    std::min<size_t>(kSector, container_bytes - k * kSector));
    for (size_t k = 0; k < mini_table.size(); ++k)
        set32(file, sector_at(mini_fat_chain[k / 128]) + (k % 128) * 4, mini_table[k]);

    // Directory: the root, then each stream as the right sibling of the one before.
    auto entry_at = [&](size_t index) { return sector_at(directory_chain[index / 4]) + (index % 4) * 128; };
    // Every slot, used or not, first gets free links at the three sibling and child offsets, so
    // slots beyond n + 1 link nowhere.
    for (size_t index = 0; index < directory * 4; ++index) {
        size_t at = entry_at(index);
        set32(file, at + 68, kFree);
        set32(file, at + 72, kFree);
        set32(file, at + 76, kFree);
    }
    auto write_entry = [&](size_t index, std::string_view name, uint8_t type, uint32_t start, uint32_t size,
                           uint32_t right, uint32_t child) {
        size_t at = entry_at(index);
        std::u16string units = utf16_of(name);
        for (size_t k = 0; k < units.size(); ++k) {
            file[at + 2 * k] = static_cast<uint8_t>(units[k]);
            file[at + 2 * k + 1] = static_cast<uint8_t>(units[k] >> 8);
        }
        // The name length in bytes includes the terminator, e.g. "Workbook" (8 units) gives 18.
        file[at + 64] = static_cast<uint8_t>((units.size() + 1) * 2);
        file[at + 66] = type;
        file[at + 67] = 1;
        set32(file, at + 72, right);
        set32(file, at + 76, child);
        set32(file, at + 116, start);
        set32(file, at + 120, size);
    };
    // The root's chain is the mini stream container, or kEnd when no stream is small. Its child is
    // entry 1 whenever any stream exists.
    write_entry(0, "Root Entry", 5, container ? container_chain[0] : kEnd, static_cast<uint32_t>(container_bytes),
                kFree, n ? 1 : kFree);
    for (size_t i = 0; i < n; ++i) {
        const auto& chain = built.chains[i];
        // Each stream links to the next entry as its right sibling. For small streams, the start
        // is a mini sector index.
        write_entry(i + 1, layout.streams[i].name, 2, chain.empty() ? kEnd : chain[0],
                    static_cast<uint32_t>(layout.streams[i].data.size()),
                    i + 1 < n ? static_cast<uint32_t>(i + 2) : kFree, kFree);
    }

    // The allocation table, its locations in the header and the DIFAT chain.
    for (size_t k = 0; k < table.size(); ++k) set32(file, sector_at(k / 128) + (k % 128) * 4, table[k]);
    const uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(file.data(), signature, 8);
    file[24] = 0x3E;
    file[26] = 3;
    file[28] = 0xFE;
    file[29] = 0xFF;
    file[30] = 9;
    file[32] = 6;
    // Header fields: table sector count, directory start, the 4096-byte mini cutoff matching the
    // test above, mini table start and count, then DIFAT start and count.
    set32(file, 44, static_cast<uint32_t>(fat));
    set32(file, 48, directory_chain[0]);
    set32(file, 56, 4096);
    set32(file, 60, mini_fat ? mini_fat_chain[0] : kEnd);
    set32(file, 64, static_cast<uint32_t>(mini_fat));
    set32(file, 68, difat ? static_cast<uint32_t>(fat) : kEnd);
    set32(file, 72, static_cast<uint32_t>(difat));
    // The table occupies sectors 0 onward, so header slot k holds k; unused slots are free.
    for (size_t k = 0; k < 109; ++k) set32(file, 76 + 4 * k, k < fat ? static_cast<uint32_t>(k) : kFree);
    // For example, fat = 120 gives one DIFAT sector at 120, listing 109 to 119 with the rest free.
    // The last four bytes of each DIFAT sector point to the next one, or hold kEnd.
    for (size_t d = 0; d < difat; ++d) {
        size_t at = sector_at(fat + d);
        for (size_t k = 0; k < 127; ++k) {
            size_t location = 109 + d * 127 + k;
            set32(file, at + 4 * k, location < fat ? static_cast<uint32_t>(location) : kFree);
        }
        set32(file, at + 508, d + 1 < difat ? static_cast<uint32_t>(fat + d + 1) : kEnd);
    }
    built.fat_sectors = static_cast<uint32_t>(fat);
    built.difat_start = difat ? static_cast<uint32_t>(fat) : kEnd;
    built.directory_start = directory_chain[0];
    built.file = std::move(file);
    return built;
}

// Correct for any entry of the table, because its sectors are contiguous from sector 0 directly
// after the 512-byte header.
void set_fat_entry(Bytes& file, uint32_t sector, uint32_t value) { set32(file, kSector + size_t{sector} * 4, value); }

// A stream under 4096 bytes ends up in the mini stream; the layout is neither fragmented nor
// padded with extra table sectors.
Bytes xls_file(const Bytes& stream) {
    CompoundLayout layout;
    layout.streams.push_back({"Workbook", stream});
    return build_compound(layout).file;
}

}  // namespace tova::test
