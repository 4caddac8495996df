// Sparklines: SPARKLINE draws the cells of its value in the cells of its
// target, one sparkline per target cell; the statements after it change the
// group it made last on their sheet.
#include <string>

#include "book/work_area.hpp"
#include "model/cell_ref.hpp"
#include "platform/encoding.hpp"
#include "property/applier_support.hpp"
#include "property/statement_table.hpp"

namespace tova::property {
namespace {

int32_t rows_of(const XLS_RECT& r) { return r.last_row - r.first_row + 1; }
int32_t columns_of(const XLS_RECT& r) { return r.last_column - r.first_column + 1; }

// The data range: A1:E1 or one cell, on the statement's sheet or on the sheet
// it names first ('Spark Data'!A2:E2), spanning one row or one column.
bool read_data(StatementContext& c, std::string& sheet_name, XLS_RECT& data) {
    const model::Workbook& book = work_area(c.book)->book;
    std::string text = c.value.utf8();
    const int32_t named = model::strip_sheet_prefix(book, text);
    sheet_name = book.sheets[named >= 0 ? named : c.sheet].name;
    if (model::parse_range_simple(text, data) != 0) {
        if (model::parse_cell_simple(text, data.first_row, data.first_column) != 0) return false;
        data.last_row = data.first_row;
        data.last_column = data.first_column;
    }
    if (data.first_row > data.last_row) std::swap(data.first_row, data.last_row);
    if (data.first_column > data.last_column) std::swap(data.first_column, data.last_column);
    return rows_of(data) == 1 || columns_of(data) == 1;
}

// One sparkline per cell of the location: a single cell shows all the data, a
// row or column of n cells the n rows or n columns of the data, one each.
int apply_sparkline(StatementContext& c) {
    if (c.key.target.count != 1)
        return fail(c.book, kBadArgument, Msg::RangeRequired, {std::string_view(quoted(enc::kUtf8, "SPARKLINE"))});
    if (int rc = check_object_count(c.book, c.rect, c.shown_target)) return rc;
    model::SparklineGroup group{.sheet = c.sheet};
    std::string sheet_name;
    XLS_RECT data{};
    if (!read_data(c, sheet_name, data)) return refuse(c, kBadArgument, Msg::BadSparkline);
    const XLS_RECT& at = c.rect;
    const int32_t cells = rows_of(at) == 1 ? columns_of(at) : columns_of(at) == 1 ? rows_of(at) : 0;
    const bool by_rows = cells > 1 && rows_of(data) == cells;
    const bool by_columns = cells > 1 && !by_rows && columns_of(data) == cells;
    if (cells == 0 || (cells > 1 && !by_rows && !by_columns)) return refuse(c, kBadArgument, Msg::BadSparkline);
    for (int32_t i = 0; i < cells; ++i) {
        model::Sparkline line{.row = at.first_row, .column = at.first_column, .data_sheet = sheet_name, .data = data};
        (rows_of(at) == 1 ? line.column : line.row) += i;
        if (by_rows) line.data.first_row = line.data.last_row = data.first_row + i;
        if (by_columns) line.data.first_column = line.data.last_column = data.first_column + i;
        group.sparklines.push_back(std::move(line));
    }
    work_area(c.book)->book.sparklines.push_back(std::move(group));
    return 0;
}

// The name a refusal quotes for each statement on the last group, and the colour it sets.
struct GroupStatement {
    int32_t code;
    std::string_view name;  // UTF-8
    model::SparklineColor color;
};
constexpr GroupStatement kGroupStatements[] = {
    {stmt::kSparklineKind, "スパークライン.種類", model::kSparkColors},
    {stmt::kSparklineDisplay, "スパークライン.表示", model::kSparkColors},
    {stmt::kSparklineHighColor, "スパークライン.山.色", model::kSparkHighColor},
    {stmt::kSparklineLowColor, "スパークライン.谷.色", model::kSparkLowColor},
    {stmt::kSparklineStartColor, "スパークライン.始点.色", model::kSparkFirstColor},
    {stmt::kSparklineEndColor, "スパークライン.終点.色", model::kSparkLastColor},
    {stmt::kSparklineNegativeColor, "スパークライン.負.色", model::kSparkNegativeColor},
    {stmt::kSparklineMarkerColor, "スパークライン.マーカー.色", model::kSparkMarkersColor},
};

int apply_to_last_group(StatementContext& c) {
    const GroupStatement* statement = nullptr;
    for (const GroupStatement& s : kGroupStatements)
        if (s.code == c.code) statement = &s;
    auto& groups = work_area(c.book)->book.sparklines;
    model::SparklineGroup* last = nullptr;
    for (model::SparklineGroup& group : groups)
        if (group.sheet == c.sheet) last = &group;
    if (last == nullptr)
        return fail(c.book, kBadArgument, Msg::NoSparklineBefore, {std::string_view(quoted(enc::kUtf8, statement->name))});
    if (c.code == stmt::kSparklineKind) {
        auto kind = vocab::lookup(vocab::Vocab::SparklineKind, c.value.sjis());
        if (!kind) return refuse(c, kBadArgument, Msg::BadSparkline);
        last->kind = *kind;
        return 0;
    }
    if (c.code == stmt::kSparklineDisplay) {
        auto point = vocab::lookup(vocab::Vocab::SparklinePoint, c.value.sjis());
        if (!point) return refuse(c, kBadArgument, Msg::BadSparkline);
        last->points = *point == 0 ? 0 : last->points | static_cast<uint32_t>(*point);
        return 0;
    }
    return read_color(c, ColorAbsence::Refused, last->colors[statement->color]);
}

constexpr ApplierEntry kSparklineAppliers[] = {
    {stmt::kSparkline, stmt::kSparkline, apply_sparkline},
    {stmt::kSparklineKind, stmt::kSparklineMarkerColor, apply_to_last_group},
};

}  // namespace

std::span<const ApplierEntry> sparkline_appliers() { return kSparklineAppliers; }

}  // namespace tova::property
