// Builders of .xls inputs for the reader tests: BIFF8 records and streams,
// and compound documents laid out as a test wants them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tova::test {

using Bytes = std::vector<uint8_t>;

// Little-endian record data, appended field by field.
struct RecordBytes {
    Bytes data;
    RecordBytes& u8(uint8_t v);
    RecordBytes& u16(uint16_t v);
    RecordBytes& u32(uint32_t v);
    RecordBytes& f64(double v);
    RecordBytes& bytes(std::string_view raw);
    // A character count (8- or 16-bit), an option byte and the characters:
    // 8-bit (Latin-1) when every code point fits, else UTF-16LE. `text` is UTF-8.
    RecordBytes& counted8(std::string_view text);
    RecordBytes& counted16(std::string_view text);
};

// One record: type, length, data.
Bytes record(uint16_t type, const Bytes& data);

// A BIFF8 workbook stream built record by record.
class StreamBuilder {
public:
    StreamBuilder& add(uint16_t type, const Bytes& data = {});
    StreamBuilder& bof(uint16_t kind);  // BIFF8 BOF of that substream kind
    StreamBuilder& eof();
    StreamBuilder& sheet(std::string_view name, uint8_t kind = 0);  // BOUNDSHEET
    StreamBuilder& xf(uint16_t number_format, bool style = false);
    StreamBuilder& format(uint16_t id, std::string_view text);
    StreamBuilder& number(uint16_t row, uint16_t column, double value, uint16_t xf = 0);
    StreamBuilder& rk(uint16_t row, uint16_t column, uint32_t rk, uint16_t xf = 0);
    StreamBuilder& label(uint16_t row, uint16_t column, std::string_view text, uint16_t xf = 0);
    StreamBuilder& label_sst(uint16_t row, uint16_t column, uint32_t index, uint16_t xf = 0);
    StreamBuilder& formula_number(uint16_t row, uint16_t column, double value, uint16_t xf = 0);
    StreamBuilder& formula_string(uint16_t row, uint16_t column, uint16_t xf = 0);
    StreamBuilder& string_result(std::string_view text);
    // An SST of the texts, cut into an SST record and CONTINUE records of at
    // most `piece` bytes of data. Each piece a text's characters cross into
    // holds them 8-bit when they all fit, else 16-bit; runs and phonetic data
    // (zero bytes) follow the characters and may cross pieces too.
    struct SstText {
        std::string text;
        uint16_t runs = 0;
        uint32_t phonetic_bytes = 0;
    };
    StreamBuilder& sst(const std::vector<SstText>& texts, size_t piece = 8224);
    // Globals with the sheets named, one XF (General) and the records of `extra_globals`.
    StreamBuilder& globals(const std::vector<std::string>& sheet_names, const Bytes& extra_globals = {});
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// A compound document holding named streams. Streams below 4096 bytes go to
// the mini stream. `fragmented` interleaves the streams' sectors in
// descending order; `extra_fat_sectors` adds allocation table sectors (more
// than 109 in all need a DIFAT chain).
struct CompoundLayout {
    struct Stream {
        std::string name;
        Bytes data;
    };
    std::vector<Stream> streams;
    bool fragmented = false;
    size_t extra_fat_sectors = 0;
};

struct BuiltCompound {
    Bytes file;
    std::vector<std::vector<uint32_t>> chains;  // per stream, its sectors (mini sectors for mini streams)
    uint32_t fat_sectors = 0;                   // the table occupies sectors 0..fat_sectors-1
    uint32_t difat_start = 0xFFFFFFFE;
    uint32_t directory_start = 0;
};

BuiltCompound build_compound(const CompoundLayout& layout);

// Sets the allocation table entry of `sector` in a built file (the table is contiguous from sector 0).
void set_fat_entry(Bytes& file, uint32_t sector, uint32_t value);

// A whole .xls file: the stream as "Workbook".
Bytes xls_file(const Bytes& stream);

}  // namespace tova::test
