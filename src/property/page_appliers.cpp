// Statements on a sheet's printed pages: paper, orientation, scale, print
// quality, margins, fitting to pages and the title rows and columns.
#include <algorithm>
#include <string>

#include "book/work_area.hpp"
#include "model/cell_ref.hpp"
#include "platform/encoding.hpp"
#include "property/applier_support.hpp"

namespace tova::property {
namespace {

// An unknown paper name fails with BadPaper and leaves the page as it was.
int apply_paper_size(StatementContext& c, model::Sheet& sheet) {
    auto paper = vocab::lookup(vocab::Vocab::PaperSize, c.value.sjis());
    if (!paper) return fail(c.book, kBadArgument, Msg::BadPaper);
    sheet.properties.page.paper = *paper;
    return 0;
}

int apply_orientation(StatementContext& c, model::Sheet& sheet) {
    auto orientation = vocab::lookup(vocab::Vocab::Orientation, c.value.sjis());
    // Orientation reuses the BadPaper message; only the looked-up value 1 means landscape, and any
    // other known value sets portrait.
    if (!orientation) return fail(c.book, kBadArgument, Msg::BadPaper);
    sheet.properties.page.landscape = *orientation == 1;
    return 0;
}

// The package allows a scale of 10 to 400 percent and a positive print quality only.
int apply_scale(StatementContext& c, model::Sheet& sheet) {
    auto scale = integer_of(c.value.sjis());
    // The bounds are inclusive: 10 and 400 are kept, 9 and 401 are refused.
    if (!scale || *scale < 10 || *scale > 400) return refuse(c, kBadArgument, Msg::BadNumber);
    sheet.properties.page.scale = *scale;
    return 0;
}

int apply_print_quality(StatementContext& c, model::Sheet& sheet) {
    auto dpi = integer_of(c.value.sjis());
    // Any value of 1 or more is stored unchanged; there is no upper bound.
    if (!dpi || *dpi < 1) return refuse(c, kBadArgument, Msg::BadNumber);
    sheet.properties.page.print_quality = *dpi;
    return 0;
}

// In the order of the statement codes 715-720.
constexpr double model::PageMargins::*kMargins[] = {
    &model::PageMargins::top,   &model::PageMargins::bottom, &model::PageMargins::left,
    &model::PageMargins::right, &model::PageMargins::header, &model::PageMargins::footer,
};

int apply_margin(StatementContext& c, model::Sheet& sheet) {
    double centimetres = 0;
    if (int rc = read_decimal(c, centimetres)) return rc;
    // The offset from kMarginTop picks the member, so kMarginTop + 3 writes right. This relies on
    // the table sending only kMarginTop to kMarginFooter here. The value is stored in centimetres
    // as read, with no range check.
    sheet.properties.page.margins.*kMargins[c.code - stmt::kMarginTop] = centimetres;
    return 0;
}

int apply_page_fit(StatementContext& c, model::Sheet& sheet) {
    auto pages = integer_of(c.value.sjis());
    // Both fit codes share this applier: vertical sets fit_height and horizontal sets fit_width.
    // Either one turns fitting on and leaves the other count as it was.
    if (!pages || *pages < 1) return refuse(c, kBadArgument, Msg::BadPrintPageFit);
    model::PageSetup& page = sheet.properties.page;
    (c.code == stmt::kPageFitVertical ? page.fit_height : page.fit_width) = *pages;
    page.fit_to_page = true;
    return 0;
}

// 3:5 (either order), or one row number that then stands for first and last
// alike; each row number may be written absolute ($3).
int apply_title_rows(StatementContext& c, model::Sheet& sheet) {
    const std::string_view text = c.value.sjis();
    model::PageSetup& page = sheet.properties.page;
    int32_t first = 0, last = 0;
    if (model::parse_row_range(text, first, last) == 0) {
        // parse_row_range gives zero-based rows, which are stored one-based: "5:3" reads as 4 and
        // 2 and is stored as first 3, last 5.
        page.title_first_row = std::min(first, last) + 1;
        page.title_last_row = std::max(first, last) + 1;
        return 0;
    }
    // A lone "$7" is read as 7 and stored as both first and last. The bound is kLastRow + 1
    // because the number is already one-based.
    auto row = integer_of(text.starts_with('$') ? text.substr(1) : text);
    if (!row || *row < 1 || *row > model::kLastRow + 1) return refuse(c, kBadArgument, Msg::BadPrintTitleRow);
    page.title_first_row = page.title_last_row = *row;
    return 0;
}

// A:C (either order), or one to three column letters that then stand for first and last alike.
int apply_title_columns(StatementContext& c, model::Sheet& sheet) {
    model::PageSetup& page = sheet.properties.page;
    XLS_RANGE_LIST range{};
    // The column range is read from the UTF-8 text with the book's reference context; only its
    // first rectangle is used.
    if (model::parse_column_range(ref_context(c.book), c.value.utf8(), range) == 0) {
        const XLS_RECT& r = range.ranges[0];
        page.title_first_column = std::min(r.first_column, r.last_column) + 1;
        page.title_last_column = std::max(r.first_column, r.last_column) + 1;
        return 0;
    }
    std::string letters = c.value.sjis();
    int32_t row = 0, column = 0;
    // The fallback upper-cases the letters outside quotes and requires one to three letters A to
    // Z. It then appends "1" so parse_cell_simple confirms the column exists: "c" becomes "C1",
    // column 2, stored as 3.
    if (enc::upper_unquoted(enc::kShiftJis, letters) != 0 || letters.empty() || letters.size() > 3 ||
        !std::all_of(letters.begin(), letters.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }) ||
        model::parse_cell_simple(letters + "1", row, column) != 0)
        return refuse(c, kBadArgument, Msg::BadPrintTitleColumn);
    page.title_first_column = page.title_last_column = column + 1;
    return 0;
}

// Each entry maps an inclusive range of statement codes to one applier.
constexpr ApplierEntry kPageAppliers[] = {
    {stmt::kPaperSize, stmt::kPaperSize, on_sheet<apply_paper_size>},
    {stmt::kPaperOrientation, stmt::kPaperOrientation, on_sheet<apply_orientation>},
    {stmt::kPaperScale, stmt::kPaperScale, on_sheet<apply_scale>},
    {stmt::kPaperDpi, stmt::kPaperDpi, on_sheet<apply_print_quality>},
    {stmt::kMarginTop, stmt::kMarginFooter, on_sheet<apply_margin>},
    {stmt::kPageFitVertical, stmt::kPageFitHorizontal, on_sheet<apply_page_fit>},
    {stmt::kPrintTitleRow, stmt::kPrintTitleRow, on_sheet<apply_title_rows>},
    {stmt::kPrintTitleColumn, stmt::kPrintTitleColumn, on_sheet<apply_title_columns>},
};

}  // namespace

std::span<const ApplierEntry> page_appliers() { return kPageAppliers; }

}  // namespace tova::property
