// Defined names, print areas and outlines; the table of the statements reports add to ranges.
#include "property/report_appliers.hpp"

#include <algorithm>
#include <string>

#include "book/work_area.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"

namespace tova::property {
namespace {

// Each entry pairs a first and a last statement code with the applier for them; apply_outline is
// listed for kOutline through kOutlineClosed and tells the level statement from the closed one
// itself by comparing the code with kOutline.
constexpr ApplierEntry kReportAppliers[] = {
    {stmt::kOutline, stmt::kOutlineClosed, apply_outline},
    {stmt::kConditionalKind, stmt::kConditionalReset, apply_conditional},
    {stmt::kName, stmt::kName, apply_name},
    {stmt::kPrintArea, stmt::kPrintArea, apply_print_area},
};

// Rows and columns are ordered separately, so a rectangle given as rows 10 to 3 and columns 5 to 2
// comes back as rows 3 to 10 and columns 2 to 5.
XLS_RECT ordered(XLS_RECT a) {
    if (a.first_row > a.last_row) std::swap(a.first_row, a.last_row);
    if (a.first_column > a.last_column) std::swap(a.first_column, a.last_column);
    return a;
}

bool is_row_target(const StatementContext& ctx) {
    return ctx.key.target_kind == TargetKind::Row || ctx.key.target_kind == TargetKind::RowRange;
}

bool is_column_target(const StatementContext& ctx) {
    return ctx.key.target_kind == TargetKind::Column || ctx.key.target_kind == TargetKind::ColumnRange;
}

// Rows or columns whose outline changes: the range of the target and its level bits.
struct OutlineLines {
    int32_t first, last;
    bool rows;
};

uint8_t& row_outline(model::Sheet& sheet, int32_t row) { return model::ensure_row(sheet, row)->outline; }

// Grows the column outline vector with zeros up to the column asked for: column 5 in a vector of
// size 3 makes it size 6.
uint8_t& column_outline(model::Sheet& sheet, int32_t column) {
    if (sheet.column_outline.size() <= static_cast<size_t>(column)) sheet.column_outline.resize(column + 1, 0);
    return sheet.column_outline[column];
}

uint8_t& outline_bits(model::Sheet& sheet, const OutlineLines& lines, int32_t line) {
    return lines.rows ? row_outline(sheet, line) : column_outline(sheet, line);
}

void set_hidden(model::Sheet& sheet, const OutlineLines& lines, int32_t line, bool hidden) {
    if (lines.rows) {
        // A hidden row stores 0 in options[0] and a shown one 0xFF; a column instead toggles only
        // its kColumnHidden bit, so its other bits, such as a page break, survive.
        model::ensure_row(sheet, line)->options[0] = hidden ? 0 : 0xFF;
        return;
    }
    model::ensure_columns(sheet, line);
    uint8_t& options = sheet.column_options[line];
    options = hidden ? options | model::kColumnHidden : options & ~model::kColumnHidden;
}

int set_level(StatementContext& ctx, model::Sheet& sheet, const OutlineLines& lines) {
    const std::string_view text = ctx.value.sjis();
    // Only a single digit from 0 to kMaxOutlineLevel passes, so "10" or "" is refused before any
    // line changes.
    if (text.size() != 1 || text[0] < '0' || text[0] > '0' + model::kMaxOutlineLevel)
        return refuse_statement(ctx, Msg::BadOutline);
    const auto level = static_cast<uint8_t>(text[0] - '0');
    for (int32_t line = lines.first; line <= lines.last; ++line) {
        uint8_t& bits = outline_bits(sheet, lines, line);
        // Only the level bits are replaced, so a kOutlineCollapsed mark already on the line stays:
        // level 3 on a collapsed line keeps it collapsed.
        bits = static_cast<uint8_t>((bits & ~model::kOutlineLevelMask) | level);
    }
    return 0;
}

// A closed group hides its rows or columns; the summary line after it (the
// row below, the column to the right) carries the mark the application shows
// the group's button by.
int set_closed(StatementContext& ctx, model::Sheet& sheet, const OutlineLines& lines) {
    // Yes hides every line of the group and marks the summary line; no shows them and clears the
    // mark; any other word is refused.
    auto closed = vocab::yes_no(ctx.value.sjis());
    if (!closed) return refuse_statement(ctx, Msg::BadOutline);
    for (int32_t line = lines.first; line <= lines.last; ++line) set_hidden(sheet, lines, line, *closed);
    const int32_t last_line = lines.rows ? model::kLastRow : model::kLastColumn;
    // The last row or column of the sheet has no line after it, so no mark is set there; closing
    // rows 3 to 10 hides rows 3 to 10 and marks row 11.
    if (lines.last < last_line) {
        uint8_t& summary = outline_bits(sheet, lines, lines.last + 1);
        summary = *closed ? summary | model::kOutlineCollapsed : summary & ~model::kOutlineCollapsed;
    }
    return 0;
}

}  // namespace

std::span<const ApplierEntry> report_appliers() { return kReportAppliers; }

int refuse_statement(StatementContext& ctx, Msg id) {
    // The message reads key=value, with the key as the statement showed it and the value quoted in
    // its own character set as it was written.
    const std::string statement = std::string(ctx.shown_key) + "=" + quoted(ctx.value.charset(), ctx.value.written());
    return fail(ctx.book, kBadArgument, id, {std::string_view(statement)});
}

std::vector<XLS_RECT> target_areas(const StatementContext& ctx) {
    const XLS_RANGE_LIST& target = ctx.key.target;
    std::vector<XLS_RECT> areas;
    // Several ranges are copied one by one; a single target uses ctx.rect instead of the list.
    if (target.count > 1) areas.assign(target.ranges, target.ranges + target.count);
    else areas.push_back(ctx.rect);
    for (XLS_RECT& a : areas) {
        a = ordered(a);
        // Row targets widen to columns 0 through kLastColumn and column targets to rows 0 through
        // kLastRow: rows 3:10 become rows 3 to 10 across every column.
        if (is_row_target(ctx)) {
            a.first_column = 0;
            a.last_column = model::kLastColumn;
        } else if (is_column_target(ctx)) {
            a.first_row = 0;
            a.last_row = model::kLastRow;
        }
    }
    return areas;
}

// A workbook-wide name for the target's rectangles, by the application's naming rules.
int apply_name(StatementContext& ctx) {
    // The name is checked in UTF-8, first by the naming rules and then against the book's names,
    // so a second NAME with the same text is refused.
    std::string name = ctx.value.utf8();
    if (!model::valid_defined_name(name)) return refuse_statement(ctx, Msg::BadName);
    std::vector<model::DefinedName>& names = work_area(ctx.book)->book.names;
    if (model::find_defined_name(names, name) != nullptr) return refuse_statement(ctx, Msg::DuplicateName);
    names.push_back({std::move(name), ctx.sheet, target_areas(ctx), {}});
    return 0;
}

int apply_print_area(StatementContext& ctx) {
    auto yes = vocab::yes_no(ctx.value.sjis());
    if (!yes) return refuse_statement(ctx, Msg::BadPrintArea);
    std::vector<XLS_RECT>& area = statement_sheet(ctx)->properties.page.print_area;
    // Yes replaces any print area of the sheet with the target's rectangles, no clears it, and any
    // other word is refused.
    if (*yes) area = target_areas(ctx);
    else area.clear();
    return 0;
}

// Rows for a row target (5, 3:10), columns for a column target (C, C:E), as HEIGHT and WIDTH take them.
int apply_outline(StatementContext& ctx) {
    // A cell or a cell range has no outline and is refused.
    if (!is_row_target(ctx) && !is_column_target(ctx)) return refuse_statement(ctx, Msg::BadOutline);
    const XLS_RECT r = ordered(ctx.rect);
    const OutlineLines lines = is_row_target(ctx) ? OutlineLines{r.first_row, r.last_row, true}
                                                  : OutlineLines{r.first_column, r.last_column, false};
    model::Sheet& sheet = *statement_sheet(ctx);
    // Every code other than kOutline, here the closed statement, goes to set_closed.
    return ctx.code == stmt::kOutline ? set_level(ctx, sheet, lines) : set_closed(ctx, sheet, lines);
}

}  // namespace tova::property
