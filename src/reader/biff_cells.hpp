// Decoders of single BIFF8 records: each reads one record's data into plain
// fields and answers false when the record is too short for them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "reader/biff_records.hpp"

namespace tova::reader {

struct CellPosition {
    uint16_t row = 0;
    uint16_t column = 0;
    uint16_t xf = 0;  // cell format, an index into the stream's XF records
};

struct NumberCell {
    CellPosition at;
    double value = 0;
};

struct MulRkCells {
    uint16_t row = 0;
    uint16_t first_column = 0;
    std::vector<std::pair<uint16_t, double>> cells;  // cell format and value, one per column from the first on
};

struct SharedStringCell {
    CellPosition at;
    uint32_t index = 0;
};

struct TextCell {
    CellPosition at;
    std::string text;  // UTF-8
};

enum class FormulaResult { kNumber, kString, kBoolean, kError, kEmpty };

struct FormulaCell {
    CellPosition at;
    FormulaResult result = FormulaResult::kNumber;
    double number = 0;  // kNumber
    uint8_t small = 0;  // kBoolean: 0 or 1; kError: the error code
};

enum SubstreamKind : uint16_t {
    kGlobalsSubstream = 0x0005,
    kWorksheetSubstream = 0x0010,
    kChartSubstream = 0x0020,
    kMacroSheetSubstream = 0x0040,
};

constexpr uint16_t kBiff8Version = 0x0600;

struct Bof {
    uint16_t version = 0;
    uint16_t kind = 0;
};

struct SheetEntry {
    std::string name;  // UTF-8
    uint8_t visibility = 0;
    uint8_t kind = 0;  // 0 worksheet, 1 macro sheet, 2 chart, 6 module
};

struct CellFormat {
    uint16_t number_format = 0;
    bool is_style = false;
};

struct NumberFormat {
    uint16_t id = 0;
    std::string text;  // UTF-8
};

// The extent a sheet or a row declares for its cells: rows below
// `row_end`, columns below `column_end`.
struct Extent {
    uint32_t row_end = 0;
    uint16_t column_end = 0;
};

// The number an RK value packs: a 30-bit integer or the high bits of a
// double, optionally divided by 100.
double rk_value(uint32_t rk);

bool decode_number(RecordData data, NumberCell& out);
bool decode_rk(RecordData data, NumberCell& out);
bool decode_mulrk(RecordData data, MulRkCells& out);
bool decode_blank(RecordData data, CellPosition& out);
bool decode_label_sst(RecordData data, SharedStringCell& out);
bool decode_label(RecordData data, TextCell& out);  // LABEL and RSTRING
bool decode_formula(RecordData data, FormulaCell& out);
bool decode_bof(RecordData data, Bof& out);
bool decode_sheet_entry(RecordData data, SheetEntry& out);
bool decode_cell_format(RecordData data, CellFormat& out);
bool decode_number_format(RecordData data, NumberFormat& out);
bool decode_date_mode(RecordData data, bool& is_1904);
bool decode_dimensions(RecordData data, Extent& out);
bool decode_row(RecordData data, uint16_t& row, Extent& out);  // out.row_end unused

}  // namespace tova::reader
