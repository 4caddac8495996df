// <sheetData>: one <row> per row that carries cells, height or visibility;
// cells from memory or read back from the sheet's rows file.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "kernel/failure.hpp"
#include "model/cell_store.hpp"
#include "model/row_stream.hpp"
#include "writer/worksheet_part.hpp"

namespace tova::writer {
namespace {

using model::Cell;
using model::StreamedCell;

// What a cell element needs, whether the cell is in memory or streamed.
struct CellView {
    uint8_t kind = model::kEmpty;
    int32_t style = 0;
    int64_t integer = 0;          // kInteger; the index of kSharedString; kBoolean's 1 or 0
    double number = 0.0;          // decimals, percentages, dates and times
    std::string_view text;        // literal text, formula, error value, or a number's text as it is (empty: write the value)
    std::string_view result;      // stored result (kind 51)
    std::string_view attributes;  // extra attributes of a formula cell
    std::string_view tag_attributes;  // attributes of its formula element
    bool under_line_format = false;  // its row or column has a format, which the cell does not show
};

class CellWriter {
public:
    CellWriter(XmlOut& out, const model::StyleRegistry& styles, const Plan& plan)
        : out_(out), styles_(styles), template_mode_(plan.settings.template_mode), strings_(plan.strings) {}

    // Writes one <c>; false for a kind the writer does not know.
    bool write(int32_t row, int32_t column, const CellView& cell) {
        const int32_t style = style_of(cell);
        if (is_short(cell)) {
            out_.direct(kShortCellBytes, [&](char* at) { return put_short(open_cell(at, row, column, style), cell); });
            return true;
        }
        out_.direct(kCellOpeningBytes, [&](char* at) { return open_cell(at, row, column, style); });
        switch (cell.kind) {
            case model::kInteger:  // with a long text: as written
            case model::kDecimal:
            case model::kPercent:
            case model::kDate:
            case model::kDateTime:
            case model::kTime:
            case model::kTimeSeconds:
                out_.raw("><v>");
                if (cell.text.empty()) out_.real(cell.number);
                else out_.raw(cell.text);
                out_.raw("</v></c>");
                return true;
            case model::kLiteralText:
                write_inline_string(cell.text);
                return true;
            case model::kError:
                out_.raw(" t=\"e\"><v>").escaped(cell.text, enc::XML_ESCAPE_KEEP_NL).raw("</v></c>");
                return true;
            case model::kFormula:
            case model::kFormulaResult:
                write_formula(cell);
                return true;
            default:
                return false;
        }
    }

private:
    // `<c r="XFD1048576" s="2147483647"` at the most.
    static constexpr size_t kCellOpeningBytes = 40;
    // With a value of up to 32 bytes and what closes the cell.
    static constexpr size_t kShortValueBytes = 32;
    static constexpr size_t kShortCellBytes = kCellOpeningBytes + kShortValueBytes + 32;

    static char* put(char* at, std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        return at + text.size();
    }
    static char* put_number(char* at, int64_t value) { return std::to_chars(at, at + 24, value).ptr; }

    // The cell's format, else (outside template mode) the built-in one for its
    // kind; -1 when the cell names none.
    int32_t style_of(const CellView& cell) const {
        int32_t style = cell.style;
        if (style <= 0 && !template_mode_) {
            switch (cell.kind) {
                case model::kPercent: style = styles_.builtin_xf[model::kBuiltinPercent]; break;
                case model::kDate: style = styles_.builtin_xf[model::kBuiltinDate]; break;
                case model::kDateTime: case model::kTime: case model::kTimeSeconds: style = styles_.builtin_xf[model::kBuiltinDateTime]; break;
                default: break;
            }
        }
        // Readers take a cell without a format under a formatted row or column
        // for one they need not keep, unless it names the default format.
        if (style > 0 || cell.under_line_format) return std::max(style, 0);
        return -1;
    }

    // `<c r="A1"` with the format; the row's digits are printed once for all its cells.
    char* open_cell(char* at, int32_t row, int32_t column, int32_t style) {
        if (row != digits_row_) {
            digits_row_ = row;
            digits_size_ = static_cast<size_t>(std::to_chars(row_digits_, row_digits_ + sizeof row_digits_,
                                                             static_cast<int64_t>(row) + 1).ptr - row_digits_);
        }
        at = put(at, "<c r=\"");
        char letters[4];
        int count = 0;
        for (int32_t c = column + 1; c > 0 && count < 4; c = (c - 1) / 26) letters[count++] = static_cast<char>('A' + (c - 1) % 26);
        while (count > 0) *at++ = letters[--count];
        at = put(at, std::string_view(row_digits_, digits_size_));
        *at++ = '"';
        if (style >= 0) {
            at = put(at, " s=\"");
            at = put_number(at, style);
            *at++ = '"';
        }
        return at;
    }

    // Cells whose whole element fits in kShortCellBytes: the kinds most reports are made of.
    static bool is_short(const CellView& cell) {
        switch (cell.kind) {
            case model::kEmpty: case model::kSharedString: case model::kBoolean: return true;
            case model::kInteger: return cell.text.size() <= kShortValueBytes;
            default: return false;
        }
    }

    char* put_short(char* at, const CellView& cell) const {
        switch (cell.kind) {
            case model::kEmpty: return put(at, "/>");
            case model::kInteger:
                at = put(at, "><v>");
                at = cell.text.empty() ? put_number(at, cell.integer) : put(at, cell.text);
                return put(at, "</v></c>");
            case model::kSharedString:
                at = put(at, " t=\"s\"><v>");
                at = put_number(at, strings_.written(static_cast<int32_t>(cell.integer)));
                return put(at, "</v></c>");
            default:
                at = put(at, " t=\"b\"><v>");
                *at++ = cell.integer != 0 ? '1' : '0';
                return put(at, "</v></c>");
        }
    }

    void write_inline_string(std::string_view text) {
        if (text.empty()) {
            out_.raw("/>");
            return;
        }
        bool preserve = text.front() == ' ' || text.back() == ' ' || text.front() == '\t' || text.back() == '\t' ||
                        text.front() == '\n' || text.back() == '\n' || text.front() == '\r' || text.back() == '\r';
        out_.raw(preserve ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>");
        out_.escaped(text, enc::XML_ESCAPE_KEEP_NL).raw("</t></is></c>");
    }

    void write_formula(const CellView& cell) {
        if (!cell.attributes.empty()) out_.raw(' ').raw(cell.attributes);
        out_.raw("><f");
        if (!cell.tag_attributes.empty()) out_.raw(' ').raw(cell.tag_attributes);
        out_.raw('>').escaped(cell.text, enc::XML_ESCAPE).raw("</f>");
        // A result read from a package may be any text (a string result's).
        if (cell.kind == model::kFormulaResult) out_.raw("<v>").escaped(cell.result, enc::XML_ESCAPE).raw("</v>");
        out_.raw("</c>");
    }

    XmlOut& out_;
    const model::StyleRegistry& styles_;
    bool template_mode_;
    const StringPlaces& strings_;
    int32_t digits_row_ = -1;
    char row_digits_[12];
    size_t digits_size_ = 0;
};

// A row's opening tag: its format when it has one of its own, its height and
// visibility, and what a template's row tag carried beyond them.
void write_row_open(XmlOut& out, int32_t row, const model::Row& r, int32_t style, int32_t columns, bool closed,
                    std::string_view kept_attributes = {}) {
    out.raw("<row r=\"").number(static_cast<int64_t>(row) + 1).raw("\" spans=\"1:").number(std::max(columns, 1)).raw('"');
    if (style > 0) out.raw(" s=\"").number(style).raw("\" customFormat=\"1\"");
    if (r.has_height()) {
        out.raw(' ').raw(r.hidden() ? "hidden=\"1\"" : "").raw(" ht=\"").fixed(r.height / 100.0, 6).raw("\" customHeight=\"1\"");
    } else if (r.hidden()) {
        out.raw(" hidden=\"1\"");
    }
    if (int32_t level = r.outline_level()) out.raw(" outlineLevel=\"").number(level).raw('"');
    if (r.outline & model::kOutlineCollapsed) out.raw(" collapsed=\"1\"");
    out.raw(kept_attributes).raw(closed ? "/>" : ">");
}

CellView view_of(const Cell& cell) {
    CellView view;
    view.kind = cell.kind;
    view.style = cell.style;
    view.text = cell.text();
    if (cell.kind == model::kInteger || cell.kind == model::kBoolean) view.integer = cell.value.integer;
    else if (cell.kind == model::kSharedString) view.integer = cell.value.string_index;
    else if (model::holds_number(cell.kind)) view.number = cell.value.number;
    if (model::holds_formula(cell.kind)) {
        view.result = cell.formula_result();
        view.attributes = cell.formula_attributes();
        view.tag_attributes = cell.formula_tag_attributes();
    }
    return view;
}

// A cell read back from the rows file, where numbers stand as the text they are written with.
CellView view_of(const StreamedCell& cell) {
    CellView view;
    view.kind = cell.kind;
    view.style = cell.style;
    switch (cell.kind) {
        case model::kDate: view.number = cell.number; break;
        case model::kDateTime: case model::kTime: case model::kTimeSeconds:
            view.number = model::streamed_serial(cell);
            break;
        case model::kSharedString: case model::kBoolean: view.integer = cell.number; break;
        default: view.text = cell.text; break;
    }
    return view;
}

// The rows that carry a format of their own, walked in order alongside the rows in use.
class RowFormats {
public:
    explicit RowFormats(const model::FormatRuns& formats) : runs_(formats.runs()) {}

    int32_t style_of(int32_t row) {
        while (next_ < runs_.size() && runs_[next_].last < row) ++next_;
        return next_ < runs_.size() && runs_[next_].first <= row ? runs_[next_].format.style : 0;
    }

    // Rows from `from` on with a format of their own (and no cells), in order.
    template <class Visit>
    void for_each_from(int32_t from, Visit&& visit) {
        for (; next_ < runs_.size(); ++next_)
            for (int32_t row = std::max(from, runs_[next_].first); row <= runs_[next_].last; ++row)
                if (runs_[next_].format.style > 0) visit(row, runs_[next_].format.style);
    }

private:
    const std::vector<model::FormatRuns::Run>& runs_;
    size_t next_ = 0;
};

}  // namespace

int write_sheet_data(XmlOut& out, const model::Workbook& book, const model::Sheet& sheet, const Plan& plan,
                     XLS_LOG& log) {
    CellWriter cells(out, book.styles, plan);
    std::FILE* rows_file = sheet.rows_file.stream();
    if (rows_file != nullptr) {
        std::fflush(rows_file);
        std::rewind(rows_file);
    }
    std::vector<StreamedCell> streamed;
    model::RowBlockReader streamed_rows(rows_file);
    RowFormats row_formats(sheet.row_formats);
    // A cell is written for its value or its format, and a cell without a
    // format also where its row or column has one, which it does not show.
    auto under_line_format = [&](int32_t row, int32_t column, int32_t style) {
        return style <= 0 && model::line_format(sheet, row, column).style > 0;
    };
    auto written = [&](int32_t row, int32_t column, uint8_t kind, int32_t style) {
        return kind != model::kEmpty || style > 0 || under_line_format(row, column, style);
    };
    auto view_at = [&](int32_t row, int32_t column, const auto& cell) {
        CellView view = view_of(cell);
        view.under_line_format = under_line_format(row, column, view.style);
        return view;
    };

    out.raw("<sheetData>");
    const bool template_mode = plan.settings.template_mode;
    for (int32_t r = 0; r < sheet.rows_in_use(); ++r) {
        const model::Row& row = sheet.rows[r];
        const int32_t row_style = row_formats.style_of(r);
        const std::string_view kept = template_mode ? sheet.package.row_tag(r) : std::string_view();
        if (row.streamed) {
            if (rows_file == nullptr)
                return fail(log, kReadFailed, Msg::InternalError, {std::string_view("tob_xml_worksheet() tempfile pointer is NULL")});
            if (!streamed_rows.next(streamed))
                return fail(log, kReadFailed, Msg::InternalError, {std::string_view("tob_xml_worksheet() read sheet tempfile")});
            auto carried = [&](int32_t c) { return written(r, c, streamed[c].kind, streamed[c].style); };
            bool any = false;
            for (int32_t c = 0; c < static_cast<int32_t>(streamed.size()); ++c) any = any || carried(c);
            if (!any && !row.has_height() && !row.hidden() && row.outline == 0 && row_style <= 0 && kept.empty()) continue;
            write_row_open(out, r, row, row_style, static_cast<int32_t>(streamed.size()), !any, kept);
            if (!any) continue;
            for (int32_t c = 0; c < static_cast<int32_t>(streamed.size()); ++c) {
                if (!carried(c)) continue;
                if (!cells.write(r, c, view_at(r, c, streamed[c])))
                    return fail(log, kFailed, Msg::InternalError, {std::string_view("tob_xml_tempfile_cell() cell type error")});
            }
            out.raw("</row>");
            continue;
        }

        auto carried = [&](const Cell& c) { return written(r, c.column, c.kind, c.style); };
        bool any = false;
        for (const Cell& c : row.cells) any = any || carried(c);
        if (!any && !row.has_height() && !row.hidden() && row.outline == 0 && row_style <= 0 && kept.empty()) continue;
        write_row_open(out, r, row, row_style, row.columns_in_use(), !any, kept);
        if (!any) continue;
        for (const Cell& cell : row.cells) {
            if (!carried(cell)) continue;
            if (!cells.write(r, cell.column, view_at(r, cell.column, cell)))
                return fail(log, kFailed, Msg::InternalError, {std::string_view("tob_xml_memcell() cell type error")});
        }
        out.raw("</row>");
    }
    const model::Row no_cells;
    row_formats.for_each_from(sheet.rows_in_use(),
                              [&](int32_t r, int32_t style) { write_row_open(out, r, no_cells, style, 0, true); });
    out.raw("</sheetData>");
    return out.status();
}

}  // namespace tova::writer
