/*
 * Keeps a workbook's cells in memory and turns typed values into them. Sheets, rows and cells are
 * made on demand; each row's cells stay sorted by column, so ensure_cell can append, insert or
 * return an existing cell, and find_cell and cells_between can binary-search. store_value and
 * store_written_number reduce a value to a cell kind plus a number, integer, string index or
 * texts, with dates as serial days, and cell_value_text turns that back into text. Shared strings
 * are stored once, in memory or appended to a file. stream_out_row writes a row to the sheet's
 * rows file and frees its cells, after which the lookups here treat the row as gone and
 * streamed_extent still covers it.
 */
#include "model/cell_store.hpp"

#include <utility>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "kernel/failure.hpp"
#include "model/cell_ref.hpp"
#include "model/row_stream.hpp"

namespace tova::model {
namespace {

// A cell pays for its column, kind, style, value and one pointer: a million
// rows of ten cells stay well within a hundred bytes a cell.
static_assert(sizeof(Cell) == 24);

int store_date(Cell& cell, const Value& value) {
    const DateTime& d = value.date;
    bool has_date = d.year >= 1900;
    // Every check comes before clear_value, so a -4 leaves the cell's old value untouched.
    if (has_date && !date_exists(d.year, d.month, d.day)) return kNoSuchDate;
    if (value.kind != kDate && (d.hour < 0 || d.minute < 0 || d.minute > 60 || d.second < 0 || d.second > 60))
        return kNoSuchDate;
    double serial = 0;
    if (has_date && tob_date_to_serial({d.year, d.month, d.day, 0, 0, 0}, serial) != 0) return kNoSuchDate;
    cell.clear_value();
    cell.kind = value.kind;
    // The time adds its seconds over 86400: 12:00:00 adds 43200/86400 = 0.5 to the day's serial,
    // and a year below 1900 leaves the serial at 0, so only the fraction is stored. kDate ignores
    // the time fields.
    cell.value.number = value.kind == kDate ? serial : serial + (d.hour * 3600.0 + d.minute * 60.0 + d.second) / 86400.0;
    return 0;
}

// The new cell's state: the format of its row, else of its column.
void start_blank(const Sheet& sheet, int32_t row, Cell& cell) {
    // Sheets with neither row nor column formats skip the lookup and leave the new cell as it was
    // made.
    if (sheet.row_formats.empty() && sheet.column_formats.empty()) return;
    const BlankFormat format = line_format(sheet, row, cell.column);
    cell.style = format.style;
    if (format.literal_text) cell.kind = kLiteralText;
}

// The first cell of the row at or after the column.
template <class Cells>
auto cell_at_or_after(Cells& cells, int32_t column) {
    // This binary search is valid only because ensure_cell keeps each row's cells sorted by column
    // when it inserts.
    return std::lower_bound(cells.begin(), cells.end(), column,
                            [](const Cell& cell, int32_t c) { return cell.column < c; });
}

}  // namespace

Sheet& ensure_sheet(Workbook& book, int32_t index) {
    while (static_cast<int32_t>(book.sheets.size()) <= index) {
        book.sheets.emplace_back();
        book.sheets.back().index = static_cast<int32_t>(book.sheets.size()) - 1;
    }
    return book.sheets[index];
}

Row* ensure_row(Sheet& sheet, int32_t row) {
    if (row < 0 || row >= kMaxRowRecords) return nullptr;
    if (row >= sheet.rows_in_use()) sheet.rows.resize(static_cast<size_t>(row) + 1);
    return &sheet.rows.record(row);
}

BlankFormat line_format(const Sheet& sheet, int32_t row, int32_t column) {
    BlankFormat format = sheet.row_formats.at(row);
    // An empty row format means the row has none, so the column's applies; a row's own format wins
    // over its column's.
    return format.empty() ? sheet.column_formats.at(column) : format;
}

void set_row_heights(Sheet& sheet, int32_t first, int32_t last, uint16_t hundredths) {
    auto set = [hundredths](Row& row) {
        row.options[0] = hundredths == 0 ? 0 : 0xFF;
        if (hundredths != 0) row.height = hundredths;
    };
    SheetProperties& properties = sheet.properties;
    // The default-height path is taken when the rows above `first` are fewer than the rows in the
    // range. For example, first 10 to kLastRow needs ten records instead of 1048566, while first
    // 600000 is not below 448576, so each of those rows gets a record.
    if (hundredths != 0 && last >= kLastRow && first < last - first + 1) {
        const auto earlier = static_cast<uint16_t>(properties.default_row_height);
        for (int32_t row = 0; row < first; ++row) {
            Row& above = *ensure_row(sheet, row);
            // Rows above without a height of their own would otherwise follow the new default; the
            // old default keeps them as they were.
            if (!above.has_height()) above.height = earlier;
        }
        // Only rows already in use get the height here; rows past them take it from the new
        // default. Hiding (0) never takes this path.
        for (int32_t row = first; row < sheet.rows_in_use(); ++row) set(sheet.rows[row]);
        properties.default_row_height = hundredths;
        properties.custom_default_height = true;
        return;
    }
    for (int32_t row = first; row <= last; ++row) set(*ensure_row(sheet, row));
}

Cell* ensure_cell(Sheet& sheet, int32_t row, int32_t column) {
    if (column < 0 || column >= kMaxCellRecords) return nullptr;
    // A row in the rows file takes no more cells: asked without bringing its record back.
    if (row >= 0 && row < sheet.rows_in_use() && std::as_const(sheet.rows)[row].streamed) return nullptr;
    Row* r = ensure_row(sheet, row);
    if (r == nullptr) return nullptr;
    std::vector<Cell>& cells = r->cells;
    // A row without storage first takes the buffer that stream_out_row left in spare_cells.
    // Otherwise it reserves as many cells as the last row that grew had, so rows of similar width
    // rarely reallocate.
    if (cells.capacity() == 0) cells.swap(sheet.spare_cells);
    if (cells.capacity() == 0) cells.reserve(sheet.recent_row_cells);
    Cell* cell;
    // Returned pointers point into the row's vector. A later ensure_cell that inserts into or
    // grows the same row can invalidate them.
    if (!cells.empty() && cells.back().column == column) return &cells.back();  // the cell just put, asked again
    if (cells.empty() || cells.back().column < column) {
        cell = &cells.emplace_back();  // rows are mostly filled from left to right
    } else {
        auto at = cell_at_or_after(cells, column);
        if (at->column == column) return &*at;
        cell = &*cells.emplace(at);
    }
    sheet.recent_row_cells = cells.size();
    cell->column = static_cast<uint16_t>(column);
    start_blank(sheet, row, *cell);
    ensure_columns(sheet, column);
    return cell;
}

const Cell* find_cell(const Sheet& sheet, int32_t row, int32_t column) {
    // A negative column or a row past those in use finds nothing; a streamed row has no cells in
    // memory.
    if (row < 0 || row >= sheet.rows_in_use() || column < 0) return nullptr;
    const Row& r = sheet.rows[row];
    if (r.streamed) return nullptr;
    auto at = cell_at_or_after(r.cells, column);
    return at != r.cells.end() && at->column == column ? &*at : nullptr;
}

Cell* find_cell(Sheet& sheet, int32_t row, int32_t column) {
    return const_cast<Cell*>(find_cell(static_cast<const Sheet&>(sheet), row, column));
}

std::span<Cell> cells_between(Sheet& sheet, int32_t row, int32_t first, int32_t last) {
    // The span points into the row's vector and lasts only until that row's cells change. With
    // cells at columns 1, 3 and 7, first 2 and last 7 give the cells at 3 and 7; first above last
    // gives none.
    if (row < 0 || row >= sheet.rows_in_use() || std::as_const(sheet.rows)[row].streamed) return {};
    std::vector<Cell>& cells = sheet.rows[row].cells;
    auto begin = cell_at_or_after(cells, first);
    auto end = begin;
    while (end != cells.end() && end->column <= last) ++end;
    return {begin, end};
}

void ensure_columns(Sheet& sheet, int32_t column) {
    // The two arrays grow together, so column_widths' size stands for both; new columns start at
    // width 0.0 and options 0.
    if (column < static_cast<int32_t>(sheet.column_widths.size())) return;
    sheet.column_widths.resize(static_cast<size_t>(column) + 1, 0.0);
    sheet.column_options.resize(static_cast<size_t>(column) + 1, 0);
}

int32_t value_columns(const Row& row) {
    // Because the cells are sorted, the search runs from the right: a value at column 2 and an
    // empty cell at column 5 give 3.
    auto last = std::find_if(row.cells.rbegin(), row.cells.rend(), [](const Cell& c) { return c.kind != kEmpty; });
    return last == row.cells.rend() ? 0 : last->column + 1;
}

int store_value(Cell& cell, const Value& value) {
    // Every branch calls clear_value before setting the new kind; an unknown kind returns -1
    // before touching the cell.
    switch (value.kind) {
        case kEmpty:
            cell.clear_value();
            return 0;
        case kLiteralText:
            cell.clear_value();
            cell.kind = kLiteralText;
            cell.texts.assign({value.text});
            return 0;
        case kInteger:
            cell.clear_value();
            cell.kind = kInteger;
            cell.value.integer = value.integer;
            return 0;
        case kDecimal:
        case kPercent:
            cell.clear_value();
            cell.kind = value.kind;
            cell.value.number = value.real;
            return 0;
        case kDate:
        case kDateTime:
        case kTime:
        case kTimeSeconds:
            return store_date(cell, value);
        case kSharedString:
            cell.clear_value();
            cell.kind = kSharedString;
            cell.value.string_index = value.string_index;
            return 0;
        case kBoolean:
            cell.clear_value();
            cell.kind = kBoolean;
            cell.value.integer = value.integer != 0 ? 1 : 0;
            return 0;
        case kError:
            cell.clear_value();
            cell.kind = kError;
            cell.texts.assign({value.text});
            return 0;
        case kFormula:
        case kFormulaResult: {
            CellTexts texts;
            const std::string_view result = value.kind == kFormulaResult ? value.result : std::string_view();
            // A formula keeps two texts, formula and result (empty for kFormula). The two
            // attribute texts are added only when either of them is present.
            if (value.attributes.empty() && value.tag_attributes.empty()) texts.assign({value.text, result});
            else texts.assign({value.text, result, value.attributes, value.tag_attributes});
            cell.clear_value();
            cell.kind = value.kind;
            cell.texts = std::move(texts);
            return 0;
        }
        default:
            return -1;
    }
}

int store_written_number(Cell& cell, uint8_t kind, double number, std::string_view written) {
    if (!holds_number(kind)) return -1;
    cell.clear_value();
    cell.kind = kind;
    cell.value.number = number;
    // Written "1.50" is kept because the shortest text is "1.5"; written "1.5" is not kept, and
    // cell_value_text regenerates it.
    if (written != shortest_text(number)) cell.texts.assign({written});
    return 0;
}

std::string shortest_text(double number) {
    char digits[32];
    // to_chars without a format gives the shortest text that reads back to the same double; a
    // double needs at most 24 bytes of it.
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
    return std::string(digits, end);
}

std::string cell_value_text(const Cell& cell) {
    if (cell.kind == kInteger || holds_number(cell.kind)) {
        if (!cell.text().empty()) return std::string(cell.text());
        if (holds_number(cell.kind)) return shortest_text(cell.value.number);
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, cell.value.integer);
        return std::string(digits, end);
    }
    if (cell.kind == kLiteralText || cell.kind == kError || holds_formula(cell.kind)) return std::string(cell.text());
    if (cell.kind == kBoolean) return cell.value.integer != 0 ? "TRUE" : "FALSE";
    return {};
}

int32_t tob_add_sst(SharedStrings& strings, std::string_view text, XLS_LOG& log) {
    uint64_t hash = 0;
    // find_put hashes the text while looking it up, and remember_put reuses that hash. A text put
    // before returns its first index, so it is stored once.
    if (int32_t known = strings.find_put(text, hash); known >= 0) return known;
    int32_t index;
    if (!strings.file().is_open()) {
        index = strings.add_in_memory(text);
    } else {
        uint32_t length = static_cast<uint32_t>(text.size());
        // Each streamed string is a four-byte little-endian length followed by its bytes: a length
        // of 300 writes 2C 01 00 00.
        unsigned char prefix[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                   static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
        std::FILE* f = strings.file().stream();
        if (std::fwrite(prefix, 1, 4, f) != 4 || std::fwrite(text.data(), 1, text.size(), f) != text.size())
            return fail(log, kFailed, Msg::InternalError, {std::string_view("tob_add_sst() fwrite()")});
        index = strings.count_streamed();
    }
    strings.remember_put(text, hash, index);
    return index;
}

int tob_put_resource(Variables& variables, std::string_view name, std::string_view value, XLS_LOG& log) {
    // Both limits are checked before put, so an overlong name or value stores nothing; the message
    // quotes the length.
    if (name.size() > Variables::kNameMax)
        return fail(log, kTooLong, Msg::BufferOverflow,
                    {static_cast<long long>(name.size()), std::string_view("tob_put_resource() XLS_KEY_LEN")});
    if (value.size() > Variables::kValueMax)
        return fail(log, kTooLong, Msg::BufferOverflow,
                    {static_cast<long long>(value.size()), std::string_view("tob_put_resource() XLS_KEY_VALUE_LEN")});
    variables.put(name, value);
    return 0;
}

namespace {

// The worksheet's dimension must cover streamed cells, which are gone from memory by then.
void extend_streamed_extent(Sheet& sheet, int32_t row, const std::vector<Cell>& cells) {
    auto first = std::find_if(cells.begin(), cells.end(), [](const Cell& c) { return c.is_written(); });
    if (first == cells.end()) return;
    auto last = std::find_if(cells.rbegin(), cells.rend(), [](const Cell& c) { return c.is_written(); });
    XLS_RECT& e = sheet.streamed_extent;
    // A first_row below 0 marks an extent with no rows yet. The first such row sets all four
    // sides, and later rows widen the columns and become last_row, which is simply the row
    // streamed latest.
    if (e.first_row < 0) e = {row, first->column, row, last->column};
    e.first_column = std::min<int32_t>(e.first_column, first->column);
    e.last_column = std::max<int32_t>(e.last_column, last->column);
    e.last_row = row;
}

}  // namespace

int stream_out_row(Sheet& sheet, int32_t row, XLS_LOG& log) {
    Row& target = *ensure_row(sheet, row);
    // The extent is taken before encoding and clearing, because the cells are gone from memory
    // afterwards.
    extend_streamed_extent(sheet, row, target.cells);
    std::string& block = sheet.spare_block;
    block.clear();
    encode_row_block(target.cells, block);
    if (std::fwrite(block.data(), 1, block.size(), sheet.rows_file.stream()) != block.size())
        return fail(log, kCannotWriteTemp, Msg::TempFileWrite, {std::string_view(sheet.rows_file.path())});
    target.cells.clear();
    // The row's emptied buffer becomes spare_cells for the next new row. The old spare buffer,
    // moved into the row by this swap, is then freed by the swap with a temporary.
    sheet.spare_cells.swap(target.cells);
    std::vector<Cell>().swap(target.cells);
    target.streamed = true;
    sheet.last_streamed_row = row;
    sheet.rows.release(row);
    return 0;
}

}  // namespace tova::model
