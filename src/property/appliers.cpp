#include "property/appliers.hpp"

#include <algorithm>

#include "kernel/arglist.hpp"
#include "kernel/failure.hpp"
#include "book/work_area.hpp"
#include "model/cell_ref.hpp"
#include "model/range_formats.hpp"

namespace tova::property {
namespace {

// Whether the statement changes how cells look.
bool formats_cells(int32_t code) {
    return (code >= stmt::kBorder && code <= stmt::kBorderDiagonalDown) ||
           (code >= stmt::kFontName && code <= stmt::kFontColor) ||
           (code >= stmt::kFillColor && code <= stmt::kFillPatternColor) ||
           (code >= stmt::kFillGradationColor1 && code <= stmt::kFillGradationVariation) || code == stmt::kAlign ||
           (code >= stmt::kWrap && code <= stmt::kShrink) || code == stmt::kFormat ||
           (code >= stmt::kUnprotect && code <= stmt::kFormatCode);
}

// The rectangle a statement works on. Column letters stand for their first
// cell, except in FORMAT, which formats the whole column; whole rows (3:5) and
// columns (C:E) are whole in every statement that formats cells. The cells
// they have and those made later then look as if each had been given the
// format itself, the book keeping it as the rows' or columns' own.
XLS_RECT working_rectangle(const PropertyKey& key) {
    const XLS_RANGE_LIST& t = key.target;
    const bool whole_lines = formats_cells(key.code);
    XLS_RECT r{0, 0, 0, 0};
    if (t.row >= 0 && t.column >= 0) r = {t.row, t.column, t.row, t.column};
    else if (t.row >= 0) r = {t.row, 0, t.row, 0};
    else if (t.column >= 0) r = {0, t.column, key.code == stmt::kFormat ? model::kLastRow : 0, t.column};
    else if (t.count > 0) r = t.ranges[0];
    if (whole_lines && key.target_kind == TargetKind::ColumnRange) r.first_row = 0, r.last_row = model::kLastRow;
    if (whole_lines && key.target_kind == TargetKind::RowRange) r.first_column = 0, r.last_column = model::kLastColumn;
    if (r.first_row > r.last_row) std::swap(r.first_row, r.last_row);
    if (r.first_column > r.last_column) std::swap(r.first_column, r.last_column);
    return r;
}

const ApplierEntry* find_applier(int32_t code) {
    for (auto table : {cell_appliers(), sheet_appliers(), load_appliers(), picture_appliers(), shape_appliers(),
                       comment_appliers(), report_appliers(), chart_appliers(), table_appliers(),
                       sparkline_appliers(), control_appliers()})
        for (const ApplierEntry& entry : table)
            if (code >= entry.first_code && code <= entry.last_code) return &entry;
    return nullptr;
}

// Statements make the cells they need themselves, as few as their rectangle
// allows. The frame refuses a rectangle whose rows were streamed out, and one
// of more cells than may be made that reaches neither the last row nor the
// last column, which no row or column format can stand for.
int check_rectangle(XLS_BOOK& book, int32_t sheet, const XLS_RECT& r, std::string_view shown_target) {
    if (!model::reaches_sheet_end(r) && model::cell_count(r) > model::kMaxCellsMade)
        return refuse_too_many_cells(book, shown_target);
    const int32_t streamed = model::first_streamed_row(work_area(book)->book.sheets[sheet], r.first_row, r.last_row);
    return streamed < 0 ? 0 : fail(book, kBadArgument, Msg::RowAlreadyWritten, {static_cast<long long>(streamed) + 1});
}

// The statement runs with its sheet current, so that whatever it calls acts on that sheet.
class CurrentSheet {
public:
    CurrentSheet(XLS_BOOK& book, int32_t sheet) : book_(book), saved_(book.cur_sheet) { book.cur_sheet = sheet; }
    ~CurrentSheet() { book_.cur_sheet = saved_; }

private:
    XLS_BOOK& book_;
    int32_t saved_;
};

}  // namespace

bool has_applier(int32_t code) { return find_applier(code) != nullptr; }

bool restyles_cells(int32_t code) {
    const ApplierEntry* applier = find_applier(code);
    return applier != nullptr && applier->restyles_cells;
}

int refuse_too_many_cells(XLS_BOOK& book, std::string_view shown_target) {
    return fail(book, kBadArgument, Msg::RangeTooLarge, {shown_target, static_cast<long long>(model::kMaxCellsMade)});
}

int check_object_count(XLS_BOOK& book, const XLS_RECT& rect, std::string_view shown_target) {
    if (model::cell_count(rect) <= kMaxObjectsMade) return 0;
    return fail(book, kBadArgument, Msg::RangeTooLarge, {shown_target, static_cast<long long>(kMaxObjectsMade)});
}

int apply_property(XLS_BOOK& book, const PropertyKey& key, std::string_view shown_key, std::string_view value) {
    const bool has_target = key.target_kind != TargetKind::None;
    if (!has_target && !runs_without_target(key.code))
        return fail(book, kBadArgument, Msg::RangeRequired, {shown_key});
    const ApplierEntry* applier = find_applier(key.code);
    if (applier == nullptr) return internal_error(book, "apply_property() code=" + std::to_string(key.code));

    const int32_t sheet = key.target.sheet >= 0 ? key.target.sheet : book.cur_sheet;
    const int32_t sheets = static_cast<int32_t>(work_area(book)->book.sheets.size());
    const XLS_RECT rect = working_rectangle(key);
    if (has_target && (sheet < 0 || sheet >= sheets)) return fail(book, kNoCurrentSheet, Msg::NoSheet);
    const std::string shown_target = quoted(charset_of(book), key.target_text);
    if (has_target && key.code != stmt::kCsv && key.code != stmt::kTsv)
        if (int rc = check_rectangle(book, sheet, rect, shown_target)) return rc;

    std::string text(value);
    args::remove_quotes(text);
    StatementContext context{book, key, key.code, sheet, rect, vocab::ValueText(charset_of(book), text), shown_target};
    context.shown_key = shown_key;
    int rc;
    {
        CurrentSheet current(book, has_target ? sheet : book.cur_sheet);
        rc = applier->apply(context);
    }
    if (rc == 0 && context.selected_sheet >= 0) book.cur_sheet = context.selected_sheet;
    return rc;
}

}  // namespace tova::property
