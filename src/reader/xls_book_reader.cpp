#include "reader/xls_book_reader.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "book/work_area.hpp"
#include "kernel/failure.hpp"
#include "kernel/flags.hpp"
#include "model/cell_display_code.hpp"
#include "model/cell_store.hpp"
#include "model/display_codes.hpp"
#include "model/number_format_kind.hpp"
#include "model/serial_date.hpp"
#include "platform/encoding.hpp"
#include "reader/biff_cells.hpp"
#include "reader/biff_records.hpp"
#include "reader/biff_sst.hpp"
#include "reader/name_list.hpp"

namespace tova::reader {
namespace {

using model::ValueKind;

constexpr int kShortRecord = -1;
constexpr int kNotBiff8 = -4;
constexpr int kStreamEnds = 1403;

// The texts that name a cell record in the messages of a cell off the grid or off the sheets.
struct CellRecordTexts {
    const char* grid;
    const char* sheet;
};
constexpr CellRecordTexts kLabelSstTexts{"BIFF_LABELSST row/column overflow", "BIFF_LABELSST sheet"};
constexpr CellRecordTexts kNumberTexts{"BIFF_NUMBER row/column overflow", "BIFF_NUMBER sheet"};
constexpr CellRecordTexts kRkTexts{"BIFF_RK row/column overflow", "BIFF_RK sheet"};
constexpr CellRecordTexts kMulRkTexts{"BIFF_MULRK row/column overflow", "BIFF_MULRK sheet"};
constexpr CellRecordTexts kBlankTexts{"BIFF_BLANK row/column overflow", "BIFF_BLANK sheet"};
constexpr CellRecordTexts kFormulaTexts{"BIFF_FORMULA row/column overflow", "BIFF_FORMULA sheet"};
constexpr CellRecordTexts kLabelTexts{"BIFF_LABEL row/column overflow", "BIFF_FORMULA sheet"};

constexpr size_t kSmallestCellBytes = 6;                     // a cell of a MULRK record
constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
constexpr double k1904Offset = 1462.0;                       // days from the 1900 system's origin to 1904's

// A number format the stream defines.
struct FileFormat {
    int32_t id;     // the stream's number for it
    int code;       // its display code
    int32_t index;  // in the number formats registry
};

class StreamFiller {
public:
    explicit StreamFiller(XLS_BOOK& book) : book_(book), workbook_(work_area(book)->book) {}

    int read(std::span<const uint8_t> stream) {
        reserve_budget_ = stream.size() / kSmallestCellBytes;
        RecordCutter cutter(stream);
        BiffRecord record;
        for (RecordCutter::Step step; (step = cutter.next(record)) != RecordCutter::Step::kEnd;) {
            if (step == RecordCutter::Step::kTruncated) return kShortRecord;
            int rc = on_record(record);
            if (rc == kStreamEnds) break;
            if (rc != 0) return rc;
        }
        return finish_gathering();
    }

private:
    int on_record(const BiffRecord& record) {
        if (first_record_) {
            first_record_ = false;
            Bof bof;
            if (record.type != biff::kBof || !decode_bof(record.data, bof) || bof.version != kBiff8Version)
                return kNotBiff8;
        }
        if (gathering_ != Gathering::kNone && record.type != biff::kContinue)
            if (int rc = finish_gathering()) return rc;
        const RecordData data = record.data;
        switch (record.type) {
            case biff::kBof: return on_bof(data);
            case biff::kEof: return on_eof();
            case biff::kFilePass: return kProtectedXls;
            case biff::kBoundSheet: return on_sheet_entry(data);
            case biff::kXf: return on_cell_format(data);
            case biff::kFormat: return on_number_format(data);
            case biff::kDateMode: return decode_date_mode(data, is_1904_) ? 0 : kShortRecord;
            case biff::kDimensions: return on_dimensions(data);
            case biff::kRow: return on_row(data);
            case biff::kSst:
                gathering_ = Gathering::kSharedStrings;
                pieces_.assign(1, data);
                return 0;
            case biff::kContinue:
                if (gathering_ != Gathering::kNone) pieces_.push_back(data);
                return 0;
            case biff::kLabelSst: return on_label_sst(data);
            case biff::kNumber: return on_number(data, decode_number, kNumberTexts);
            case biff::kRk: return on_number(data, decode_rk, kRkTexts);
            case biff::kMulRk: return on_mulrk(data);
            case biff::kBlank: return on_blank(data);
            case biff::kFormula: return on_formula(data);
            case biff::kString: return on_string(data);
            case biff::kLabel:
            case biff::kRString: return on_label(data);
            case biff::kName:
            case biff::kStyle:
            case biff::kSupBook:
            case biff::kNameComment:
                if (flag_on(book_, XLS_FLAG_UNLOAD_NAMES)) append_name_list_lines(book_, record);
                return 0;
            default: return 0;
        }
    }

    // Substreams at the top level follow the sheet list in order, whatever
    // their kind; those nested inside them (embedded charts) carry no cells of a sheet.
    int on_bof(RecordData data) {
        Bof bof;
        if (!decode_bof(data, bof)) return kShortRecord;
        awaiting_string_.reset();
        if (depth_++ == 0) {
            if (top_level_substreams_++ > 0) cell_sheet_ = top_level_substreams_ - 2;
            row_widths_.clear();
        }
        return 0;
    }

    // The extents a sheet declares size its rows and cells once, instead of
    // growing them cell by cell. They are only hints: what they reserve stays
    // within the grid and, in all, within what the stream's bytes can fill.
    int on_dimensions(RecordData data) {
        Extent extent;
        if (!decode_dimensions(data, extent)) return kShortRecord;
        if (cell_sheet_ >= 0 && cell_sheet_ < sheets_ && depth_ == 1)
            reserve(workbook_.sheets[cell_sheet_].rows, std::min<uint32_t>(extent.row_end, book_.max_rows));
        return 0;
    }

    template <class Items>
    void reserve(Items& items, size_t count) {
        if (count > reserve_budget_ || items.capacity() >= count) return;
        reserve_budget_ -= count;
        items.reserve(count);
    }

    int on_row(RecordData data) {
        uint16_t row = 0;
        Extent extent;
        if (!decode_row(data, row, extent)) return kShortRecord;
        if (row_widths_.empty()) row_widths_.resize(static_cast<size_t>(book_.max_rows));
        if (row < row_widths_.size()) row_widths_[row] = std::min<uint16_t>(extent.column_end, book_.max_columns);
        return 0;
    }

    int on_eof() {
        awaiting_string_.reset();
        if (depth_ > 0 && --depth_ == 0) cell_sheet_ = -1;
        return 0;
    }

    // A second sheet list after the sheets began is a second copy of the workbook: it ends the stream.
    int on_sheet_entry(RecordData data) {
        if (top_level_substreams_ > 1) return kStreamEnds;
        SheetEntry entry;
        if (!decode_sheet_entry(data, entry)) return kShortRecord;
        model::Sheet& sheet = model::ensure_sheet(workbook_, sheets_++);
        if (entry.name.size() <= model::kSheetNameMax) sheet.name = entry.name;
        return 0;
    }

    int on_cell_format(RecordData data) {
        CellFormat format;
        if (!decode_cell_format(data, format)) return kShortRecord;
        model::XLS_XF xf{};
        xf.numfmt = format.number_format;
        if (const FileFormat* own = file_format(format.number_format)) {
            xf.numfmt_kind = model::kNumFmtTableIndex;
            xf.numfmt = own->index + 1;
        }
        if (int32_t index = model::tob_set_xf(workbook_.styles, xf, book_.log); index < 0) return index;
        xf_format_ids_.push_back(format.is_style ? kStyleFormat : format.number_format);
        return 0;
    }

    int on_number_format(RecordData data) {
        NumberFormat format;
        if (!decode_number_format(data, format)) return kShortRecord;
        std::vector<model::XLS_NUMFMT>& registry = workbook_.styles.numfmts;
        if (registry.size() >= static_cast<size_t>(model::TOB_MAX_NUMFORMAT))
            return fail(book_, kTooLong, Msg::BufferOverflow,
                        {static_cast<long long>(registry.size()), std::string_view("TOB_MAX_NUMFORMAT")});
        model::XLS_NUMFMT entry{};
        entry.kind = static_cast<uint16_t>(model::classify_number_format(format.text, enc::kUtf8));
        entry.text.assign(format.text);
        file_formats_.push_back({format.id, entry.kind, static_cast<int32_t>(registry.size())});
        registry.push_back(entry);
        value_kinds_.clear();
        return 0;
    }

    // The stream's own format of an id; the last one wins, as the stream defines it last.
    const FileFormat* file_format(int32_t id) const {
        for (auto it = file_formats_.rbegin(); it != file_formats_.rend(); ++it)
            if (it->id == id) return &*it;
        return nullptr;
    }

    // A shared string table or a string result ends at the first record that does not continue it.
    int finish_gathering() {
        const Gathering gathered = gathering_;
        gathering_ = Gathering::kNone;
        if (gathered == Gathering::kSharedStrings) return finish_shared_strings();
        if (gathered == Gathering::kStringResult) return finish_string_result();
        return 0;
    }

    int finish_shared_strings() {
        std::vector<std::string> texts;
        SstStatus status = decode_shared_strings(pieces_, texts);
        pieces_.clear();
        string_base_ = workbook_.strings.count();
        string_count_ = static_cast<int32_t>(texts.size());
        for (const std::string& text : texts) workbook_.strings.add_in_memory(text);
        if (status == SstStatus::kTooLong)
            return fail(
                book_, kTooLong, Msg::BufferOverflow,
                {static_cast<long long>(kMaxSharedStringChars), std::string_view("tob_put_sst() XLS_CELL_STR_LEN")});
        return status == SstStatus::kOk ? 0 : kShortRecord;
    }

    // The cell a record writes, or null with `rc` set: 0 for a cell outside
    // any sheet (the globals, an embedded chart), which is passed over.
    model::Cell* place(uint16_t row, uint16_t column, const CellRecordTexts& texts, int& rc) {
        rc = 0;
        awaiting_string_.reset();
        if (cell_sheet_ < 0 || depth_ != 1) return nullptr;
        if (row >= book_.max_rows || column >= book_.max_columns) {
            rc = fail(book_, kTooLong, Msg::InternalError, {std::string_view(texts.grid)});
            return nullptr;
        }
        if (cell_sheet_ >= sheets_) {
            rc = fail(book_, kTooLong, Msg::BufferOverflow,
                      {static_cast<long long>(sheets_), std::string_view(texts.sheet)});
            return nullptr;
        }
        model::Sheet& sheet = workbook_.sheets[cell_sheet_];
        if (row < row_widths_.size() && row_widths_[row] > column) {
            model::Row* cells = model::ensure_row(sheet, row);
            if (cells != nullptr) reserve(cells->cells, row_widths_[row]);
        }
        model::Cell* cell = model::ensure_cell(sheet, row, column);
        if (cell == nullptr) rc = kNoMemory;
        return cell;
    }

    void set_style(model::Cell& cell, uint16_t xf) { cell.style = xf < workbook_.styles.xfs.size() ? xf + 1 : 0; }

    // A cell format the stream does not have formats its numbers as General.
    ValueKind value_kind(uint16_t xf) {
        if (value_kinds_.size() != xf_format_ids_.size()) {
            value_kinds_.clear();
            for (int32_t id : xf_format_ids_) {
                const FileFormat* own = file_format(id);
                value_kinds_.push_back(id == kStyleFormat ? ValueKind::General
                                                          : model::value_kind_of_format(id, own ? own->code : model::display::kNone));
            }
        }
        return xf < value_kinds_.size() ? value_kinds_[xf] : ValueKind::General;
    }

    void store_number(model::Cell& cell, uint16_t xf, double number) {
        model::Value value;
        value.real = number;
        const ValueKind kind = value_kind(xf);
        if (kind == ValueKind::Percent && std::isfinite(number)) {
            value.kind = model::kPercent;
        } else if (kind != ValueKind::General && store_date(cell, kind, number)) {
            set_style(cell, xf);
            return;
        } else {
            plain_number(number, value);
        }
        model::store_value(cell, value);
        set_style(cell, xf);
    }

    // False when the number is no day of the calendar, which leaves it a number.
    bool store_date(model::Cell& cell, ValueKind kind, double number) {
        const double serial = is_1904_ ? number + k1904Offset : number;
        if (!(serial >= 0 && serial <= model::kMaxSerial)) return false;
        model::Value value;
        value.kind = static_cast<uint8_t>(kind);
        value.real = serial;
        model::tob_serial_to_date(serial, value.date);
        // Before the first day only a time remains: the system has no day 0 to show it on.
        const bool time_only = kind != ValueKind::Date && serial < 1;
        if (time_only) value.date.year = 0;
        return model::store_value(cell, value) == 0;
    }

    // Whole numbers that a 64-bit integer holds exactly are integers; every
    // other finite number is a decimal.
    static void plain_number(double number, model::Value& value) {
        if (!std::isfinite(number)) {
            value.kind = model::kLiteralText;
            value.text = "#NUM!";
            return;
        }
        if (number == std::trunc(number) && std::fabs(number) <= kLargestExactInteger) {
            value.kind = model::kInteger;
            value.integer = static_cast<int64_t>(number);
            return;
        }
        value.kind = model::kDecimal;
    }

    int on_label_sst(RecordData data) {
        SharedStringCell record;
        if (!decode_label_sst(data, record)) return kShortRecord;
        int rc = 0;
        model::Cell* cell = place(record.at.row, record.at.column, kLabelSstTexts, rc);
        if (cell == nullptr) return rc;
        if (record.index >= static_cast<uint32_t>(string_count_))
            return fail(book_, kTooLong, Msg::BufferOverflow,
                        {static_cast<long long>(string_count_), std::string_view("BIFF_LABELSST sst")});
        model::Value value;
        value.kind = model::kSharedString;
        value.string_index = string_base_ + static_cast<int32_t>(record.index);
        model::store_value(*cell, value);
        set_style(*cell, record.at.xf);
        return 0;
    }

    int on_number(RecordData data, bool (*decode)(RecordData, NumberCell&), const CellRecordTexts& texts) {
        NumberCell record;
        if (!decode(data, record)) return kShortRecord;
        int rc = 0;
        model::Cell* cell = place(record.at.row, record.at.column, texts, rc);
        if (cell != nullptr) store_number(*cell, record.at.xf, record.value);
        return rc;
    }

    int on_mulrk(RecordData data) {
        MulRkCells record;
        if (!decode_mulrk(data, record)) return kShortRecord;
        uint32_t column = record.first_column;
        for (const auto& [xf, number] : record.cells) {
            int rc = 0;
            model::Cell* cell =
                place(record.row, static_cast<uint16_t>(std::min<uint32_t>(column++, 0xFFFF)), kMulRkTexts, rc);
            if (cell == nullptr) return rc;
            store_number(*cell, xf, number);
        }
        return 0;
    }

    int on_blank(RecordData data) {
        CellPosition record;
        if (!decode_blank(data, record)) return kShortRecord;
        int rc = 0;
        model::Cell* cell = place(record.row, record.column, kBlankTexts, rc);
        if (cell != nullptr) {
            model::store_value(*cell, model::Value{});
            set_style(*cell, record.xf);
        }
        return rc;
    }

    int on_formula(RecordData data) {
        FormulaCell record;
        if (!decode_formula(data, record)) return kShortRecord;
        int rc = 0;
        model::Cell* cell = place(record.at.row, record.at.column, kFormulaTexts, rc);
        if (cell == nullptr) return rc;
        if (record.result == FormulaResult::kNumber)
            store_number(*cell, record.at.xf, record.number);
        else
            set_style(*cell, record.at.xf);
        if (record.result == FormulaResult::kString)
            awaiting_string_ = CellAt{cell_sheet_, record.at.row, record.at.column};
        return 0;
    }

    // The text result of the formula just before it; anywhere else it has no
    // cell to go to. A long one continues in CONTINUE records.
    int on_string(RecordData data) {
        if (!awaiting_string_) return 0;
        gathering_ = Gathering::kStringResult;
        pieces_.assign(1, data);
        return 0;
    }

    int finish_string_result() {
        std::string text;
        const SstStatus status = decode_continued_text(pieces_, text);
        pieces_.clear();
        if (status != SstStatus::kOk) return kShortRecord;
        const CellAt at = *awaiting_string_;
        awaiting_string_.reset();
        model::Cell* cell = model::find_cell(workbook_.sheets[at.sheet], at.row, at.column);
        if (cell == nullptr) return 0;
        model::Value value;
        value.kind = model::kLiteralText;
        value.text = text;
        model::store_value(*cell, value);
        return 0;
    }

    int on_label(RecordData data) {
        TextCell record;
        if (!decode_label(data, record)) return kShortRecord;
        int rc = 0;
        model::Cell* cell = place(record.at.row, record.at.column, kLabelTexts, rc);
        if (cell == nullptr) return rc;
        model::Value value;
        value.kind = model::kLiteralText;
        value.text = record.text;
        model::store_value(*cell, value);
        set_style(*cell, record.at.xf);
        return 0;
    }

    struct CellAt {
        int32_t sheet;
        int32_t row;
        int32_t column;
    };

    XLS_BOOK& book_;
    model::Workbook& workbook_;
    bool first_record_ = true;
    int depth_ = 0;
    int top_level_substreams_ = 0;  // the globals first
    int32_t cell_sheet_ = -1;       // the sheet cell records go to, -1 for none
    int32_t sheets_ = 0;
    bool is_1904_ = false;
    enum class Gathering { kNone, kSharedStrings, kStringResult };
    Gathering gathering_ = Gathering::kNone;
    std::vector<RecordData> pieces_;  // the record and the CONTINUE records gathered
    int32_t string_base_ = 0;
    int32_t string_count_ = 0;
    std::optional<CellAt> awaiting_string_;
    static constexpr int32_t kStyleFormat = -1;
    std::vector<FileFormat> file_formats_;
    std::vector<int32_t> xf_format_ids_;  // per cell format, its number format id (kStyleFormat for a style's)
    std::vector<ValueKind> value_kinds_;  // per cell format, built at the first cell
    std::vector<uint16_t> row_widths_;    // per row of the current sheet, the columns its ROW record declares
    size_t reserve_budget_ = 0;           // rows and cells the hints may still reserve
};

}  // namespace

int read_workbook_stream(XLS_BOOK& book, std::span<const uint8_t> stream) {
    int rc = StreamFiller(book).read(stream);
    book.cur_sheet = 0;
    book.cur_row = 0;
    book.cur_column = 0;
    return rc;
}

}  // namespace tova::reader
