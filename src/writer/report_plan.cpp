// What a save decides for conditional formats and names: the numbering of the
// differential formats and the references defined names stand for.
#include <algorithm>

#include "model/cell_ref.hpp"
#include "writer/plan.hpp"
#include "writer/sheet_reference.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer {
namespace {

// Rows are stored from 0 but written from 1. Widening to 64 bits keeps the largest int32 row from
// overflowing when one is added.
void append_row(std::string& text, int32_t row, bool absolute) {
    if (absolute) text += '$';
    text += std::to_string(int64_t{row} + 1);
}

// The dollar sign goes before the letters, as in $B.
void append_column(std::string& text, int32_t column, bool absolute) {
    if (absolute) text += '$';
    append_column_letters(text, column);
}

// The column comes before the row, and both share the same absoluteness. For example, row 0,
// column 1, absolute gives $B$1.
void append_cell(std::string& text, int32_t row, int32_t column, bool absolute) {
    append_column(text, column, absolute);
    append_row(text, row, absolute);
}

}  // namespace

std::string area_reference(const XLS_RECT& a, bool absolute) {
    std::string text;
    // A rectangle that spans every column is written as a row range, and one that spans every row
    // as a column range. One that spans the whole sheet falls to the cell form. For example, rows
    // 4 to 9 across all columns give $5:$10.
    const bool whole_rows = a.first_column == 0 && a.last_column == model::kLastColumn;
    const bool whole_columns = a.first_row == 0 && a.last_row == model::kLastRow;
    if (whole_rows && !whole_columns) {
        append_row(text, a.first_row, absolute);
        text += ':';
        append_row(text, a.last_row, absolute);
    } else if (whole_columns && !whole_rows) {
        append_column(text, a.first_column, absolute);
        text += ':';
        append_column(text, a.last_column, absolute);
    } else {
        append_cell(text, a.first_row, a.first_column, absolute);
        // A single cell is written with no range, as B2 rather than B2:B2.
        if (a.first_row != a.last_row || a.first_column != a.last_column) {
            text += ':';
            append_cell(text, a.last_row, a.last_column, absolute);
        }
    }
    return text;
}

// Each rectangle gets its own sheet prefix, and the rectangles are joined by commas, as in
// 'Data'!$A$1,'Data'!$C$3:$D$4. With no areas the result is an empty string.
std::string sheet_areas_reference(std::string_view sheet_name, std::span<const XLS_RECT> areas) {
    std::string text;
    const std::string sheet = quoted_sheet_name(sheet_name);
    for (const XLS_RECT& area : areas) {
        if (!text.empty()) text += ',';
        text += sheet + "!" + area_reference(area, true);
    }
    return text;
}

// Equal formats share one index, given in the order they are first used. A rule with no format, or
// of a kind that takes none, gets -1, so rule_ids always holds one entry per rule.
DifferentialFormats number_differential_formats(const std::vector<model::ConditionalRule>& rules) {
    DifferentialFormats dxfs;
    for (const model::ConditionalRule& rule : rules) {
        if (rule.format.empty() || (model::rule_takes(rule.kind) & model::kTakesFormat) == 0) {
            dxfs.rule_ids.push_back(-1);
            continue;
        }
        auto found = std::find(dxfs.formats.begin(), dxfs.formats.end(), rule.format);
        if (found == dxfs.formats.end()) found = dxfs.formats.insert(dxfs.formats.end(), rule.format);
        dxfs.rule_ids.push_back(static_cast<int32_t>(found - dxfs.formats.begin()));
    }
    return dxfs;
}

// A name refers to its rectangles on its sheet, or keeps what it was read with.
std::vector<PlannedName> plan_names(const model::Workbook& book) {
    std::vector<PlannedName> names;
    for (const model::DefinedName& name : book.names) {
        // A name whose sheet is out of range, or that has no areas, keeps the formula it was read
        // with.
        const bool on_sheet = name.sheet >= 0 && name.sheet < static_cast<int32_t>(book.sheets.size()) && !name.areas.empty();
        names.push_back({name.name, on_sheet ? sheet_areas_reference(book.sheets[name.sheet].name, name.areas) : name.formula});
    }
    return names;
}

}  // namespace tova::writer
