/*
 * Decodes single BIFF8 records into plain structs, reading every field through FieldReader. Cell
 * records open with a row, a column and a cell format, all read by one shared helper. RK and MULRK
 * share the unpacking of RK numbers. When a decoder answers false, its output may already hold the
 * fields read before the shortfall.
 */
#include "reader/biff_cells.hpp"

#include <bit>

#include "reader/biff_records.hpp"

namespace tova::reader {
namespace {

// The reads stop at the first short field and leave the later fields untouched.
bool position(FieldReader& in, CellPosition& out) { return in.u16(out.row) && in.u16(out.column) && in.u16(out.xf); }

}  // namespace

// When bit 1 is set, the upper 30 bits are a signed integer, shifted down arithmetically. When it
// is clear, they are the top of a double whose low 34 bits are zero. Bit 0 then divides by 100.
// Example: 0x193 gives 403 >> 2 = 100, then 1; 0x3FF00000 gives the double 1.0.
double rk_value(uint32_t rk) {
    double value = (rk & 0x02) ? static_cast<double>(static_cast<int32_t>(rk) >> 2)
                               : std::bit_cast<double>(uint64_t{rk & 0xFFFFFFFCu} << 32);
    return (rk & 0x01) ? value / 100 : value;
}

bool decode_number(RecordData data, NumberCell& out) {
    FieldReader in(data);
    return position(in, out.at) && in.f64(out.value);
}

bool decode_rk(RecordData data, NumberCell& out) {
    FieldReader in(data);
    uint32_t rk = 0;
    if (!position(in, out.at) || !in.u32(rk)) return false;
    out.value = rk_value(rk);
    return true;
}

// Row, first column, six bytes per cell, and the last column, which the count of cells already tells.
bool decode_mulrk(RecordData data, MulRkCells& out) {
    FieldReader in(data);
    if (!in.u16(out.row) || !in.u16(out.first_column) || in.remaining() < 2) return false;
    // The trailing two bytes (the last column) are left out, and leftover bytes short of six are
    // dropped: 20 bytes after the header give (20 - 2) / 6 = 3 cells. This count is why the reads
    // in the loop need no checks.
    const size_t count = (in.remaining() - 2) / 6;
    // The vector is cleared so that a reused output holds only this record's cells.
    out.cells.clear();
    out.cells.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        uint16_t xf = 0;
        uint32_t rk = 0;
        in.u16(xf);
        in.u32(rk);
        out.cells.emplace_back(xf, rk_value(rk));
    }
    return true;
}

bool decode_blank(RecordData data, CellPosition& out) {
    FieldReader in(data);
    return position(in, out);
}

bool decode_label_sst(RecordData data, SharedStringCell& out) {
    FieldReader in(data);
    return position(in, out.at) && in.u32(out.index);
}

bool decode_label(RecordData data, TextCell& out) {
    FieldReader in(data);
    uint16_t count = 0;
    return position(in, out.at) && in.u16(count) && in.unicode_text(count, false, out.text);
}

// The result sits in the eight bytes after the cell format; a number unless
// its last two bytes are all ones, when its first byte tells the kind.
bool decode_formula(RecordData data, FormulaCell& out) {
    FieldReader in(data);
    if (!position(in, out.at) || in.remaining() < 8) return false;
    // The eight result bytes follow the six of the position. The reader stands at their start, so
    // f64 below reads the same bytes.
    const RecordData result = data.subspan(6, 8);
    if (result[6] != 0xFF || result[7] != 0xFF) {
        out.result = FormulaResult::kNumber;
        return in.f64(out.number);
    }
    constexpr FormulaResult kKinds[] = {FormulaResult::kString, FormulaResult::kBoolean, FormulaResult::kError,
                                        FormulaResult::kEmpty};
    // A kind byte above 3 is taken as empty, and byte 2 holds the boolean or the error code.
    out.result = result[0] < 4 ? kKinds[result[0]] : FormulaResult::kEmpty;
    out.small = result[2];
    return true;
}

bool decode_bof(RecordData data, Bof& out) {
    FieldReader in(data);
    return in.u16(out.version) && in.u16(out.kind);
}

bool decode_sheet_entry(RecordData data, SheetEntry& out) {
    FieldReader in(data);
    uint8_t count = 0;
    return in.skip(4) && in.u8(out.visibility) && in.u8(out.kind) && in.u8(count) &&
           in.unicode_text(count, false, out.name);
}

// Bit 2 of the byte after the number format marks a style's format rather than a cell's.
bool decode_cell_format(RecordData data, CellFormat& out) {
    FieldReader in(data);
    uint8_t protection = 0;
    if (!in.skip(2) || !in.u16(out.number_format) || !in.u8(protection)) return false;
    out.is_style = protection & 0x04;
    return true;
}

bool decode_number_format(RecordData data, NumberFormat& out) {
    FieldReader in(data);
    uint16_t count = 0;
    return in.u16(out.id) && in.u16(count) && in.unicode_text(count, false, out.text);
}

bool decode_date_mode(RecordData data, bool& is_1904) {
    FieldReader in(data);
    uint16_t mode = 0;
    if (!in.u16(mode)) return false;
    // Any value other than 1 leaves is_1904 false.
    is_1904 = mode == 1;
    return true;
}

bool decode_dimensions(RecordData data, Extent& out) {
    FieldReader in(data);
    return in.skip(4) && in.u32(out.row_end) && in.skip(2) && in.u16(out.column_end);
}

bool decode_row(RecordData data, uint16_t& row, Extent& out) {
    FieldReader in(data);
    return in.u16(row) && in.skip(2) && in.u16(out.column_end);
}

}  // namespace tova::reader
