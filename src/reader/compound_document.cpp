/*
 * Reads one named stream out of a compound document held wholly in memory. read_compound_stream
 * builds a Container, whose open checks the header, gathers the allocation table from the header's
 * list and any DIFAT sectors, and decodes the directory chain into entries. find_stream then
 * searches the root's tree, and read copies the stream either through the allocation table or, for
 * streams under 4096 bytes, through the mini table over the root entry's own stream. Each chain
 * walk goes through follow, which bounds chains by the file's sector count and refuses loops, so
 * damaged files end in kBroken rather than in long or endless reads. open must succeed before
 * find_stream or read, since both rely on entries_[0].
 */
#include "reader/compound_document.hpp"

#include <algorithm>

namespace tova::reader {
namespace {

constexpr size_t kHeaderSize = 512;
constexpr size_t kSectorSize = 512;
constexpr size_t kMiniSectorSize = 64;
// Streams whose size is below this live in 64-byte mini sectors of the root entry's stream; read
// picks read_mini for them.
constexpr uint64_t kMiniStreamCutoff = 4096;
constexpr size_t kEntrySize = 128;
constexpr size_t kHeaderDifatEntries = 109;
// 512 / 4 - 1 = 127 sector numbers per DIFAT sector.
constexpr size_t kDifatEntriesPerSector = kSectorSize / 4 - 1;  // the last one links to the next DIFAT sector
constexpr uint32_t kFreeSector = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
// Values from here up are marks, not sector numbers; load_fat stops its list at any of them.
constexpr uint32_t kFirstSpecialSector = 0xFFFFFFFA;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
constexpr uint8_t kStreamEntry = 2;
constexpr uint8_t kRootEntry = 5;

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Callers keep at + 1 inside bytes.
uint16_t le16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
uint32_t le32(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

CompoundResult unsupported(std::string detail) { return {CompoundStatus::kUnsupported, std::move(detail)}; }
CompoundResult broken(std::string detail) { return {CompoundStatus::kBroken, std::move(detail)}; }

// A decoded directory entry: left, right and child are indices into the entry list, start is the
// first sector (or mini sector) of the stream, and size its length in bytes.
struct Entry {
    std::u16string name;
    uint8_t type = 0;
    uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
    uint32_t start = 0;
    uint64_t size = 0;
};

// Only ASCII letters fold; any other unit must match exactly, and lengths must agree, so
// "Workbook" matches "WORKBOOK" but "Workbook1" does not.
bool same_name_ignoring_case(const std::u16string& name, std::string_view wanted) {
    auto lower = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return name.size() == wanted.size() &&
           std::equal(name.begin(), name.end(), wanted.begin(),
                      [&](char16_t a, char b) { return lower(a) == lower(static_cast<unsigned char>(b)); });
}

// Borrows the file's bytes, which must outlive it; the Entry pointers find_stream returns point
// into entries_ and last as long as the Container.
class Container {
public:
    // A partial last sector counts: a 1500-byte file gives (988 + 511) / 512 = 2 sectors.
    explicit Container(std::span<const uint8_t> file)
        : file_(file),
          sectors_(file.size() <= kHeaderSize ? 0 : (file.size() - kHeaderSize + kSectorSize - 1) / kSectorSize) {}

    CompoundResult open() {
        // The header is read at fixed offsets up to byte 511, so a shorter file is refused before
        // any of those reads.
        if (file_.size() < kHeaderSize) return broken("File Too Short");
        if (!std::equal(std::begin(kSignature), std::end(kSignature), file_.begin()))
            return unsupported("Invalid Signature");
        // The sector and mini-sector size fields must match the fixed 512 and 64 bytes used
        // throughout.
        if (le16(file_, 28) != 0xFFFE) return unsupported("Invalid Byte Order");
        if (le16(file_, 30) != 9) return unsupported("Invalid Sector Size");
        if (le16(file_, 32) != 6) return unsupported("Invalid Short-sector Size");
        // Kept before load_fat and load_directory, because decode_entry decides by it how much of
        // an entry's size to read.
        major_version_ = le16(file_, 26);
        if (CompoundResult r = load_fat(); r.status != CompoundStatus::kOk) return r;
        return load_directory();
    }

    // The stream entry of the first of `names` found below the root, or null.
    const Entry* find_stream(std::initializer_list<std::string_view> names) const {
        std::vector<uint32_t> below_root = root_children();
        // Names form the outer loop, so the first name wins whatever order the entries have.
        for (std::string_view wanted : names)
            for (uint32_t id : below_root)
                if (entries_[id].type == kStreamEntry && same_name_ignoring_case(entries_[id].name, wanted))
                    return &entries_[id];
        return nullptr;
    }

    CompoundResult read(const Entry& entry, std::vector<uint8_t>& out) const {
        // The cutoff decides the table: below 4096 bytes the mini table, otherwise the allocation
        // table.
        if (entry.size < kMiniStreamCutoff) return read_mini(entry, out);
        return read_chain(fat_, entry.start, entry.size, out);
    }

private:
    // The bytes of a sector that lie in the file: all 512 but for a last sector the file cuts short.
    std::span<const uint8_t> sector(uint32_t index) const {
        // A sector past the file gives an empty span; in a 1500-byte file, sector 1 starts at 1024
        // and yields 476 bytes.
        if (index >= sectors_) return {};
        size_t at = kHeaderSize + size_t{index} * kSectorSize;
        return file_.subspan(at, std::min(kSectorSize, file_.size() - at));
    }

    // Appends the 32-bit entries of a table sector; entries the file cuts off read as free.
    void append_table_sector(uint32_t index, std::vector<uint32_t>& table) const {
        std::span<const uint8_t> bytes = sector(index);
        // Always 128 entries per sector, so table index i describes sector i; a free entry later
        // fails follow's bounds check as a link out of the file.
        for (size_t at = 0; at < kSectorSize; at += 4)
            table.push_back(at + 4 <= bytes.size() ? le32(bytes, at) : kFreeSector);
    }

    // Follows a chain through `table` for at most `limit` links. Every link
    // must name a sector of the table and of the file, and none may come
    // back: each sector is met once, so no chain outlasts the file.
    CompoundResult follow(const std::vector<uint32_t>& table, uint32_t start, size_t limit, size_t table_sectors,
                          std::vector<uint32_t>& chain) const {
        std::vector<bool> seen(table_sectors);
        // The walk ends quietly at an end-of-chain mark or once `limit` links are gathered;
        // callers judge a chain that ended early.
        for (uint32_t link = start; chain.size() < limit && link != kEndOfChain;) {
            // Marks such as the free value exceed both bounds, so they fail here before seen or
            // table is indexed.
            if (link >= table_sectors || link >= table.size()) return broken("Chain Leaves File");
            if (seen[link]) return broken("Chain Cycle");
            seen[link] = true;
            chain.push_back(link);
            link = table[link];
        }
        return {};
    }

    // The table's sectors are listed in the header, then in the DIFAT chain.
    // The list ends at its count or at its first unused entry, and never
    // holds more sectors than the file: a damaged count costs nothing.
    CompoundResult load_fat() {
        // A count larger than the file's sector count is capped, so a damaged field cannot make
        // the list grow past the file.
        const size_t fat_sectors = std::min<size_t>(le32(file_, 44), sectors_);
        std::vector<uint32_t> fat_locations;
        // Gives false, ending the list, on a mark or when the count is reached.
        auto listed = [&](uint32_t location) {
            if (location >= kFirstSpecialSector) return false;
            fat_locations.push_back(location);
            return fat_locations.size() < fat_sectors;
        };
        bool more = fat_sectors > 0;
        // The header lists up to 109 sector numbers from offset 76.
        for (size_t i = 0; more && i < kHeaderDifatEntries; ++i) more = listed(le32(file_, 76 + 4 * i));
        std::vector<bool> seen(sectors_);
        // The DIFAT chain starts at header offset 68; each DIFAT sector's last four bytes name the
        // next.
        for (uint32_t difat = le32(file_, 68); more && difat < kFirstSpecialSector;) {
            std::span<const uint8_t> bytes = sector(difat);
            // A cut-short DIFAT sector is refused, since its entries are read at fixed offsets up
            // to byte 508.
            if (bytes.size() < kSectorSize) return broken("DIFAT Beyond File");
            if (seen[difat]) return broken("DIFAT Cycle");
            seen[difat] = true;
            for (size_t i = 0; more && i < kDifatEntriesPerSector; ++i) more = listed(le32(bytes, 4 * i));
            difat = le32(bytes, kSectorSize - 4);
        }
        fat_.reserve(fat_locations.size() * (kSectorSize / 4));
        for (uint32_t location : fat_locations) {
            // Listed numbers are only checked here, once the list is complete.
            if (location >= sectors_) return broken("FAT Beyond File");
            append_table_sector(location, fat_);
        }
        return {};
    }

    CompoundResult load_directory() {
        std::vector<uint32_t> chain;
        // The directory chain starts at header offset 48 and may run through every sector of the
        // file.
        if (CompoundResult r = follow(fat_, le32(file_, 48), sectors_, sectors_, chain);
            r.status != CompoundStatus::kOk)
            return r;
        for (uint32_t index : chain) {
            std::span<const uint8_t> bytes = sector(index);
            // Four 128-byte entries per sector; a cut-short sector gives only its whole entries.
            for (size_t at = 0; at + kEntrySize <= bytes.size(); at += kEntrySize)
                entries_.push_back(decode_entry(bytes.subspan(at, kEntrySize)));
        }
        if (entries_.empty() || entries_[0].type != kRootEntry) return broken("No Root Entry");
        return {};
    }

    Entry decode_entry(std::span<const uint8_t> bytes) const {
        Entry entry;
        // The name length in bytes is capped at 64; "Workbook" with its NUL has length 18, so
        // units 0 to 8 are read and the NUL ends it after 8 characters.
        size_t name_bytes = std::min<size_t>(le16(bytes, 64), 64);
        for (size_t at = 0; at + 1 < name_bytes; at += 2) {
            char16_t unit = le16(bytes, at);
            if (unit == 0) break;
            entry.name += unit;
        }
        entry.type = bytes[66];
        entry.left = le32(bytes, 68);
        entry.right = le32(bytes, 72);
        entry.child = le32(bytes, 76);
        entry.start = le32(bytes, 116);
        // Version 3 files may leave garbage in the size's upper half.
        entry.size = le32(bytes, 120);
        if (major_version_ >= 4) entry.size |= uint64_t{le32(bytes, 124)} << 32;
        return entry;
    }

    // The entries of the root storage's tree, each once, whatever links a damaged directory holds.
    std::vector<uint32_t> root_children() const {
        std::vector<uint32_t> found;
        std::vector<bool> seen(entries_.size());
        std::vector<uint32_t> pending{entries_[0].child};
        while (!pending.empty()) {
            uint32_t id = pending.back();
            pending.pop_back();
            if (id >= entries_.size() || seen[id]) continue;
            seen[id] = true;
            found.push_back(id);
            pending.push_back(entries_[id].left);
            pending.push_back(entries_[id].right);
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    CompoundResult read_chain(const std::vector<uint32_t>& table, uint32_t start, uint64_t size,
                              std::vector<uint8_t>& out) const {
        // Checked first, so `needed` stays within what the file could hold before the casts to
        // size_t.
        if (size > file_.size()) return broken("Stream Beyond File");
        std::vector<uint32_t> chain;
        // Rounds up: a 5000-byte stream needs 10 sectors, the last giving 5000 - 4608 = 392 bytes.
        size_t needed = static_cast<size_t>((size + kSectorSize - 1) / kSectorSize);
        if (CompoundResult r = follow(table, start, needed, sectors_, chain); r.status != CompoundStatus::kOk) return r;
        if (chain.size() < needed) return broken("Chain Too Short");
        out.clear();
        out.reserve(static_cast<size_t>(size));
        for (uint32_t index : chain) {
            std::span<const uint8_t> bytes = sector(index);
            size_t take = std::min<size_t>(kSectorSize, static_cast<size_t>(size) - out.size());
            // A cut-short sector still serves when it covers the bytes this sector must give.
            if (bytes.size() < take) return broken("Sector Beyond File");
            out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(take));
        }
        return {};
    }

    CompoundResult read_mini(const Entry& entry, std::vector<uint8_t>& out) const {
        std::vector<uint8_t> container;
        // The mini stream is the root entry's stream, always read through the allocation table,
        // whatever its size.
        if (CompoundResult r = read_chain(fat_, entries_[0].start, entries_[0].size, container);
            r.status != CompoundStatus::kOk)
            return r;
        std::vector<uint32_t> mini_fat_chain;
        // The mini table's chain starts at header offset 60.
        if (CompoundResult r = follow(fat_, le32(file_, 60), sectors_, sectors_, mini_fat_chain);
            r.status != CompoundStatus::kOk)
            return r;
        std::vector<uint32_t> mini_fat;
        for (uint32_t index : mini_fat_chain) append_table_sector(index, mini_fat);

        // Rounds up: a 1000-byte mini stream holds 15 full mini sectors and one partial, 16 in
        // all.
        const size_t mini_sectors = container.size() / kMiniSectorSize + (container.size() % kMiniSectorSize != 0);
        const size_t needed = static_cast<size_t>((entry.size + kMiniSectorSize - 1) / kMiniSectorSize);
        std::vector<uint32_t> chain;
        if (CompoundResult r = follow(mini_fat, entry.start, needed, mini_sectors, chain);
            r.status != CompoundStatus::kOk)
            return r;
        if (chain.size() < needed) return broken("Chain Too Short");
        out.clear();
        out.reserve(static_cast<size_t>(entry.size));
        for (uint32_t index : chain) {
            size_t at = size_t{index} * kMiniSectorSize;
            size_t take = std::min<size_t>(kMiniSectorSize, static_cast<size_t>(entry.size) - out.size());
            // Mini sector index times 64 must lie inside the mini stream; a partial last mini
            // sector serves when it covers `take`.
            if (at + take > container.size()) return broken("Mini Sector Beyond Stream");
            out.insert(out.end(), container.begin() + static_cast<ptrdiff_t>(at),
                       container.begin() + static_cast<ptrdiff_t>(at + take));
        }
        return {};
    }

    std::span<const uint8_t> file_;
    size_t sectors_;
    uint16_t major_version_ = 3;
    // Indexed by sector number; built once by load_fat and shared by every later chain walk.
    std::vector<uint32_t> fat_;
    std::vector<Entry> entries_;
};

}  // namespace

// The stream buffer is cleared only once a chain has passed its checks; a failure after that can
// leave it partly filled.
CompoundResult read_compound_stream(std::span<const uint8_t> file, std::initializer_list<std::string_view> names,
                                    std::vector<uint8_t>& stream) {
    Container container(file);
    if (CompoundResult r = container.open(); r.status != CompoundStatus::kOk) return r;
    const Entry* entry = container.find_stream(names);
    if (entry == nullptr) return {CompoundStatus::kNotFound, "WORKBOOK"};
    return container.read(*entry, stream);
}

}  // namespace tova::reader
