// Formatted tables: TABLE_FORMAT makes one over a rectangle that no other
// table touches, its columns named by the first row's cells; COLUMN_NAME
// renames the columns of the table made last. A table's column names are
// what its header cells show, so the cells are given them as texts.
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "book/retrieval_texts.hpp"
#include "book/stored_value.hpp"
#include "book/work_area.hpp"
#include "kernel/arglist.hpp"
#include "model/cell_store.hpp"
#include "model/range_formats.hpp"
#include "platform/ascii.hpp"
#include "platform/encoding.hpp"
#include "property/applier_support.hpp"
#include "property/statement_table.hpp"

namespace tova::property {
namespace {

bool overlaps(const XLS_RECT& a, const XLS_RECT& b) {
    return a.first_row <= b.last_row && b.first_row <= a.last_row && a.first_column <= b.last_column &&
           b.first_column <= a.last_column;
}

std::string folded(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// "列3" for the third column of a table.
std::string generated_name(size_t column) { return "列" + std::to_string(column + 1); }

// Empty names become generated ones; a name equal to an earlier one without
// regard to case takes the smallest number from 2 that makes it unique.
void make_names_unique(std::vector<std::string>& names) {
    std::unordered_set<std::string> used;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) names[i] = generated_name(i);
        std::string name = names[i];
        for (int n = 2; used.count(folded(name)) > 0; ++n) name = names[i] + std::to_string(n);
        used.insert(folded(name));
        names[i] = std::move(name);
    }
}

// The header cells hold the names as texts.
int write_header(XLS_BOOK& book, const model::Table& table) {
    model::Workbook& workbook = work_area(book)->book;
    model::Sheet& sheet = workbook.sheets[table.sheet];
    const int32_t row = table.area.first_row;
    if (model::first_streamed_row(sheet, row, row) >= 0)
        return fail(book, kBadArgument, Msg::RowAlreadyWritten, {static_cast<long long>(row) + 1});
    for (size_t i = 0; i < table.column_names.size(); ++i) {
        const int32_t column = table.area.first_column + static_cast<int32_t>(i);
        const int32_t index = model::tob_add_sst(workbook.strings, table.column_names[i], book.log);
        if (index < 0) return kFailed;
        model::Cell* cell = model::ensure_cell(sheet, row, column);
        if (cell == nullptr) return internal_error(book, "write_header() cell");
        model::store_value(*cell, model::Value{.kind = model::kSharedString, .string_index = index});
    }
    return 0;
}

// The names the first row's cells give: what each shows, a generated name for an empty one.
int header_names(StatementContext& c, std::vector<std::string>& names) {
    const model::Workbook& workbook = work_area(c.book)->book;
    const model::Sheet& sheet = workbook.sheets[c.sheet];
    for (int32_t column = c.rect.first_column; column <= c.rect.last_column; ++column) {
        const StoredValue value = stored_value(workbook, sheet, c.rect.first_row, column);
        if (model::holds_formula(value.kind)) return fail(c.book, kBadArgument, Msg::TableFormatFormulaInHeader);
        const RetrievalFormat format = value_text_format(value, true, static_cast<int32_t>(kRetrievalBufferBytes));
        names.push_back(retrieved_utf8_text(workbook, value, format));
    }
    return 0;
}

int apply_table_format(StatementContext& c) {
    if (c.key.target.count != 1)
        return fail(c.book, kBadArgument, Msg::RangeRequired, {std::string_view(quoted(enc::kUtf8, "表書式(TABLE_FORMAT)"))});
    model::Workbook& workbook = work_area(c.book)->book;
    for (const model::Table& other : workbook.tables)
        if (other.sheet == c.sheet && overlaps(other.area, c.rect)) return fail(c.book, kBadArgument, Msg::TableFormatOverlap);
    model::Table table{.sheet = c.sheet, .area = c.rect};
    if (auto style = vocab::table_style(c.value.sjis())) {
        table.style_family = style->family;
        table.style_number = style->number;
    }
    if (int rc = header_names(c, table.column_names)) return rc;
    make_names_unique(table.column_names);
    if (int rc = write_header(c.book, table)) return rc;
    workbook.tables.push_back(std::move(table));
    return 0;
}

int apply_column_names(StatementContext& c) {
    auto& tables = work_area(c.book)->book.tables;
    if (tables.empty())
        return fail(c.book, kBadArgument, Msg::NoTableFormatBefore,
                    {std::string_view(quoted(enc::kUtf8, "表書式(TABLE_FORMAT).列名(COLUMN_NAME)"))});
    model::Table& table = tables.back();
    std::vector<std::string> names = table.column_names;
    const std::string_view written = c.value.written();
    size_t position = 0;
    std::string token;
    for (size_t column = 0; column < names.size(); ++column) {
        const int rc = args::next_argument(c.value.charset(), written, position, token);
        if (rc == kTooLong) return args::fail_too_long(c.book.log, c.value.charset(), written, position, args::kArgumentMax);
        if (rc != 0) break;
        args::remove_quotes(token);
        names[column] = vocab::ValueText(c.value.charset(), token).utf8();
    }
    make_names_unique(names);
    const std::vector<std::string> before = std::exchange(table.column_names, std::move(names));
    if (int rc = write_header(c.book, table)) {
        table.column_names = before;
        return rc;
    }
    return 0;
}

constexpr ApplierEntry kTableAppliers[] = {
    {stmt::kTableFormat, stmt::kTableFormat, apply_table_format},
    {stmt::kTableFormatColumnName, stmt::kTableFormatColumnName, apply_column_names},
};

}  // namespace

std::span<const ApplierEntry> table_appliers() { return kTableAppliers; }

}  // namespace tova::property
