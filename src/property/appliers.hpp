// The frame every property statement passes through: the target reduced to
// one rectangle of one sheet, the value prepared, dispatch by statement code.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "property/parser.hpp"
#include "property/vocab.hpp"
#include "tova_api.h"

namespace tova::property {

struct StatementContext {
    XLS_BOOK& book;
    const PropertyKey& key;
    int32_t code;
    int32_t sheet;            // the statement's sheet; also book.cur_sheet while it runs
    XLS_RECT rect;            // zero-based, first <= last; all 0 without a target
    vocab::ValueText value;   // one pair of quotes removed; Shift-JIS for matching, the caller's text kept
    std::string_view shown_target;  // the target as written, quoted for a message
    int32_t selected_sheet = -1;  // set by a statement that makes a sheet current for the statements after it
    std::string_view shown_key = {};  // the whole key, quoted for a message
};

// One block of statement codes and the routine that applies them.
using Applier = int (*)(StatementContext&);
struct ApplierEntry {
    int32_t first_code;
    int32_t last_code;
    Applier apply;
    // Changes nothing but the styles of its target's cells, each cell's new
    // style depending on its old one alone: what it made of a style holds for
    // the same statement on other cells.
    bool restyles_cells = false;
};

// Each group of statements keeps its own table.
std::span<const ApplierEntry> cell_appliers();   // fonts, fills, borders, formats, merges, rows, columns, loads
std::span<const ApplierEntry> sheet_appliers();  // book, sheet, page setup, headers and footers
std::span<const ApplierEntry> load_appliers();   // CSV and TSV data files
std::span<const ApplierEntry> picture_appliers();  // pictures and sheet backgrounds
std::span<const ApplierEntry> shape_appliers();    // autoshapes and their template
std::span<const ApplierEntry> comment_appliers();  // comments and their fonts
std::span<const ApplierEntry> report_appliers();  // conditional formats, names, print areas, outlines
std::span<const ApplierEntry> chart_appliers();    // charts and the chart defaults
std::span<const ApplierEntry> table_appliers();    // formatted tables and their column names
std::span<const ApplierEntry> sparkline_appliers();  // sparkline groups
std::span<const ApplierEntry> control_appliers();    // form controls and their template

// True when some applier takes the statement code.
bool has_applier(int32_t code);

// True when the statement's applier only restyles cells (ApplierEntry::restyles_cells).
bool restyles_cells(int32_t code);

// A rectangle that would need more cells than may be made: TOVA-02102 naming the target, -3.
int refuse_too_many_cells(XLS_BOOK& book, std::string_view shown_target);

// Statements that make an object for every cell of their target (comments,
// form controls, sparklines) make at most a column's worth at once, so that
// a book of such objects stays within reach of memory.
constexpr int64_t kMaxObjectsMade = int64_t{1} << 20;
// 0, or for a larger rectangle TOVA-02102 naming the target and the limit, -3.
int check_object_count(XLS_BOOK& book, const XLS_RECT& rect, std::string_view shown_target);

// Applies one parsed statement: 0 or a negative code with its message. A
// statement without the target it needs (TOVA-02101 naming `shown_key`, the
// key quoted for a message) or without an applier is refused.
int apply_property(XLS_BOOK& book, const PropertyKey& key, std::string_view shown_key, std::string_view value);

}  // namespace tova::property
