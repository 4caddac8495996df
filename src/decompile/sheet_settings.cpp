/*
 * Writes a sheet's view, column and row, outline and page setup statements. Columns, rows and
 * outlines all go through for_each_run, which folds neighbouring lines that share a value into one
 * statement over their range; a sheet of equal widths gives a single WIDTH line. Widths and
 * heights become the shortest text that the statement's own arithmetic turns back into the stored
 * value. A value it cannot reach is clamped and named through out.not_kept. Header and footer
 * codes are swapped for the tokens of the output's language, preferring the token whose spelling
 * matches that language.
 */
#include "decompile/sheet_settings.hpp"

#include <cmath>
#include <cstdio>
#include <functional>

#include "decompile/cell_look.hpp"
#include "decompile/value_texts.hpp"
#include "model/header_footer_codes.hpp"
#include "model/palette.hpp"
#include "property/applier_support.hpp"
#include "property/header_footer_tokens.hpp"

namespace tova::decompile {
namespace {

namespace stmt = property::stmt;
using vocab::Vocab;

// A stored width is written less this padding, so a stored 10.625 is written as 10.
constexpr double kColumnPadding = 0.625;  // what WIDTH adds to the width it is given
// The width a book gives a hidden, outlined or formatted column without a width of its own.
constexpr double kWrittenColumnWidth = 8.38;
// The stored width and each trial width are compared after rounding both to thousandths.
constexpr double kWidthSteps = 1000;       // widths are written to three decimals
constexpr std::string_view kNarrowestWidth = "0.001";
// A row holding this marker has no height of its own and gets no HEIGHT statement.
constexpr uint16_t kUnsetHeight = 0xFFFF;

// Runs of neighbouring lines (first..last) that share a value, each reported once.
template <class Value>
void for_each_run(int32_t count, const std::function<Value(int32_t)>& value_at,
                  const std::function<void(int32_t, int32_t, const Value&)>& run) {
    // Extends last while the next line's value equals the run's first value. For example, values
    // 5,5,7 give run(0,1,5) then run(2,2,7), and a count of 0 gives no call. value_at is asked
    // about the line that ends a run twice: once as a follower, then as the next run's first.
    for (int32_t first = 0; first < count;) {
        const Value value = value_at(first);
        int32_t last = first;
        while (last + 1 < count && value_at(last + 1) == value) ++last;
        run(first, last, value);
        first = last + 1;
    }
}

// The shortest width that WIDTH turns back into the stored width as it is
// written (to three decimals), or none.
std::optional<std::string> width_value(double stored) {
    // A stored width below the padding cannot come from WIDTH, so there is no value.
    const double given = stored - kColumnPadding;
    if (given < 0) return std::nullopt;
    const double written = std::round(stored * kWidthSteps);
    // Tries 1 to 17 significant digits and keeps the first text that maps back. For stored 10.625,
    // given is 10; "%.1g" gives "1e+01", and (10 + 0.625) × 1000 = 10625 matches, so 10 is
    // returned. If no digit count maps back, there is no value.
    for (int digits = 1; digits <= 17; ++digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*g", digits, given);
        if (std::round((std::stod(text) + kColumnPadding) * kWidthSteps) == written) return number_value(std::stod(text));
    }
    return std::nullopt;
}

// A height in points that HEIGHT turns back into the same hundredths.
std::string height_value(uint16_t hundredths) {
    // Tries the plain quotient first. The check truncates the read-back × 100 to an integer.
    // Stored 29 would read back as 0.29, and 0.29 × 100 is 28.999999999999996 in double, which
    // truncates to 28.
    const std::string exact = number_value(hundredths / 100.0);
    if (static_cast<uint16_t>(std::stod(exact) * 100) == hundredths) return exact;
    // When truncation loses a hundredth, half a hundredth is added, so 29 is written from 0.295,
    // which truncates back to 29.
    return number_value((hundredths + 0.5) / 100.0);
}

// A column the book writes of its own even without a width: it is given kWrittenColumnWidth.
bool described_column(const model::Sheet& sheet, int32_t c) {
    // A column counts as described when it is hidden, when it has a nonzero outline level, or when
    // its format has a style above 0.
    const auto at = static_cast<size_t>(c);
    return (at < sheet.column_options.size() && (sheet.column_options[at] & model::kColumnHidden)) ||
           (at < sheet.column_outline.size() && sheet.column_outline[at] != 0) || sheet.column_formats.at(c).style > 0;
}

void write_columns(const model::Sheet& sheet, StatementLines& out) {
    auto count = static_cast<int32_t>(sheet.column_widths.size());
    // When the sheet's columns carry no sizes, no widths are written and no widths are named.
    // Hidden columns below still use the options.
    if (!sheet.properties.columns_sized()) count = 0;
    auto width_at = [&](int32_t c) {
        const double width = sheet.column_widths[static_cast<size_t>(c)];
        // A described column at kWrittenColumnWidth gets that width from the book anyway, so it
        // counts as 0 and gets no WIDTH statement.
        return width == kWrittenColumnWidth && described_column(sheet, c) ? 0 : width;
    };
    // Runs of one statement each, so that the book made again gives the same ones. Narrower than
    // WIDTH can make it is as narrow as it can, named as not kept.
    for_each_run<std::string>(
        count,
        [&](int32_t c) {
            const double width = width_at(c);
            // An empty string marks a line without a width. A width too narrow for WIDTH becomes
            // "0.001", the narrowest that WIDTH can write.
            return width > 0 ? width_value(width).value_or(std::string(kNarrowestWidth)) : std::string();
        },
        [&](int32_t first, int32_t last, const std::string& value) {
            if (!value.empty()) out.statement(columns_name(first, last), stmt::kWidth, value);
        });
    // A second pass over the same widths names as not kept each run that fell back to the
    // narrowest width.
    for_each_run<bool>(
        count, [&](int32_t c) { return width_at(c) > 0 && !width_value(width_at(c)); },
        [&](int32_t first, int32_t last, const bool& narrowed) {
            if (narrowed) out.not_kept("column width", place(sheet.name, columns_name(first, last)));
        });
    const auto options = static_cast<int32_t>(sheet.column_options.size());
    // Hidden columns get WIDTH 0 in a separate pass, after their width statements.
    for_each_run<bool>(
        options, [&](int32_t c) { return (sheet.column_options[static_cast<size_t>(c)] & model::kColumnHidden) != 0; },
        [&](int32_t first, int32_t last, const bool& hidden) {
            if (hidden) out.statement(columns_name(first, last), stmt::kWidth, "0");
        });
    // Starts at column 1, so a page-break flag on column 0 gives no statement. The break is stated
    // at row 0 of its column.
    for (int32_t c = 1; c < options; ++c)
        if (sheet.column_options[static_cast<size_t>(c)] & model::kColumnPageBreak)
            out.statement(cell_name(0, c), stmt::kNewPage, out.spelling().yes_no(true));
}

void write_rows(const model::Sheet& sheet, StatementLines& out) {
    const int32_t count = sheet.rows_in_use();
    auto row = [&](int32_t r) -> const model::Row& { return sheet.rows[static_cast<size_t>(r)]; };
    // The largest height in hundredths. Any taller row is written at this height.
    const auto tallest = static_cast<uint16_t>(property::kMaxRowHeight * 100);
    // Both the unset marker and 0 mean no HEIGHT statement for the row.
    auto set = [&](int32_t r) { return row(r).height != kUnsetHeight && row(r).height > 0; };
    // Runs of one statement each; taller than HEIGHT can make it (a file may give half a point more)
    // is as tall as it can, named as not kept.
    for_each_run<std::string>(
        count, [&](int32_t r) { return set(r) ? height_value(std::min(row(r).height, tallest)) : std::string(); },
        [&](int32_t first, int32_t last, const std::string& value) {
            if (!value.empty()) out.statement(rows_name(first, last), stmt::kHeight, value);
        });
    // Rows clamped to tallest are named as not kept, one note per run.
    for_each_run<bool>(
        count, [&](int32_t r) { return set(r) && row(r).height > tallest; },
        [&](int32_t first, int32_t last, const bool& taller) {
            if (taller) out.not_kept("row height", place(sheet.name, rows_name(first, last)));
        });
    // HEIGHT=0 hides a row, which a row of no height the file shows is not.
    for_each_run<bool>(
        count, [&](int32_t r) { return row(r).height == 0 && !row(r).hidden(); },
        [&](int32_t first, int32_t last, const bool& flat) {
            // HEIGHT 0 would hide a row of height 0 that is shown, so such rows are only named.
            if (flat) out.not_kept("row of height 0 not hidden", place(sheet.name, rows_name(first, last)));
        });
    // Starts at row 1, so a break on row 0 gives no statement.
    for (int32_t r = 1; r < count; ++r)
        if (row(r).page_break()) out.statement(cell_name(r, 0), stmt::kNewPage, out.spelling().yes_no(true));
}

// Outline levels of rows or columns, then the groups closed before each
// summary line marked collapsed, then the hidden lines.
void write_outlines(int32_t count, const std::function<uint8_t(int32_t)>& bits,
                    const std::function<std::string(int32_t, int32_t)>& name, StatementLines& out) {
    // Only the level bits are compared, so lines differing only in the collapsed flag still share
    // a run. Level 0 gives no statement.
    for_each_run<int32_t>(
        count, [&](int32_t i) { return static_cast<int32_t>(bits(i) & model::kOutlineLevelMask); },
        [&](int32_t first, int32_t last, const int32_t& level) {
            if (level > 0) out.statement(name(first, last), stmt::kOutline, std::to_string(level));
        });
    for (int32_t summary = 1; summary < count; ++summary) {
        if (!(bits(summary) & model::kOutlineCollapsed)) continue;
        const int32_t level = bits(summary) & model::kOutlineLevelMask;
        int32_t first = summary;
        while (first > 0 && (bits(first - 1) & model::kOutlineLevelMask) > level) --first;
        if (first < summary) out.statement(name(first, summary - 1), stmt::kOutlineClosed, out.spelling().yes_no(true));
    }
}

// Comes after the height statements, so a hidden row's HEIGHT 0 follows any height written for it.
void write_hidden_rows(const model::Sheet& sheet, StatementLines& out) {
    for_each_run<bool>(
        sheet.rows_in_use(), [&](int32_t r) { return sheet.rows[static_cast<size_t>(r)].hidden(); },
        [&](int32_t first, int32_t last, const bool& hidden) {
            if (hidden) out.statement(rows_name(first, last), stmt::kHeight, "0");
        });
}

// The codes of a header or footer text as the tokens that stand for them.
// Formatting codes the reader left in the text (a part of it formatted
// otherwise than the rest) are left out with their arguments, and named.
std::string header_footer_value(std::string_view text, std::string_view sheet, StatementLines& out) {
    std::string value;
    // Characters other than '&' are copied as they are. Each '&' starts a code that is replaced,
    // dropped with a note, or skipped.
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            value += text[i++];
            continue;
        }
        // Among the tokens whose code matches here, the first whose spelling's language agrees
        // with the output's language wins.
        const property::HeaderFooterToken* found = nullptr;
        for (const property::HeaderFooterToken& token : property::header_footer_tokens()) {
            if (text.substr(i, token.code.size()) != token.code) continue;
            // A spelling shorter than three bytes, or one whose third byte is ASCII, counts as
            // English.
            const bool english = token.spelling.size() < 3 || static_cast<unsigned char>(token.spelling[2]) < 0x80;
            if (english == (out.spelling().language() == Language::English)) {
                found = &token;
                break;
            }
            // With no token of the right language, the first matching token is used.
            if (found == nullptr) found = &token;
        }
        if (found != nullptr) {
            value += found->spelling;
            i += found->code.size();
        } else if (const std::optional<model::FormatCode> format = model::format_code_at(text, i)) {
            // A formatting code and its arguments are dropped. The note tells effects apart from
            // font runs.
            out.not_kept(format->effect ? "header or footer strikethrough, superscript or subscript"
                                        : "header or footer text in runs of fonts",
                         sheet);
            i += format->length;
        } else {
            out.not_kept("header or footer code", sheet);
            // An unknown code drops the '&' and the character after it, or only the '&' when it
            // ends the text.
            i += i + 1 < text.size() ? 2 : 1;
        }
    }
    return value;
}

// Pairs a header or footer section with its text statement. The section's font statements follow
// that code at the offsets below.
struct Section {
    model::HeaderFooterSection section;
    int32_t code;
};
// The order here is the order in which the sections are written: headers left, centre and right,
// then footers.
constexpr Section kSections[] = {
    {model::kHeaderLeft, stmt::kHeaderLeft},   {model::kHeaderCenter, stmt::kHeaderCenter},
    {model::kHeaderRight, stmt::kHeaderRight}, {model::kFooterLeft, stmt::kFooterLeft},
    {model::kFooterCenter, stmt::kFooterCenter}, {model::kFooterRight, stmt::kFooterRight},
};
// Offsets of a section's font statements from its text statement.
constexpr int32_t kFontName = 1, kFontSize = 2, kFontStyle = 3, kFontColor = 4;

void write_headers_and_footers(const model::Sheet& sheet, StatementLines& out) {
    // A default-built font gives the values that need no statement.
    const model::XLS_FONT plain{};
    for (const Section& s : kSections) {
        const model::HeaderFooterText& section = sheet.properties.header_footer[s.section];
        // An empty text gives no text statement, but the section's font is still checked.
        if (!section.text.empty())
            out.statement({}, s.code, quoted(header_footer_value(section.text, sheet.name, out)));
        const model::XLS_FONT& font = section.font;
        if (font.code != plain.code) {
            if (auto name = out.spelling().word(Vocab::FontName, font.code)) out.statement({}, s.code + kFontName, *name);
            else out.not_kept("header or footer font", sheet.name);
        }
        // The size is written through half_points.
        if (font.size != plain.size) out.statement({}, s.code + kFontSize, number_value(half_points(font.size)));
        // Whenever half_points changes the size, the written size differs from the stored one, so
        // it is named. This check runs even when no size statement was written.
        if (half_points(font.size) != font.size) out.not_kept("header or footer font size between half points", sheet.name);
        // A style with no word in the vocabulary is skipped without a not-kept note.
        if (font.style != plain.style)
            if (auto style = out.spelling().word(Vocab::FontStyle, font.style)) out.statement({}, s.code + kFontStyle, *style);
        if ((font.style & model::kUnderline) && font.underline != model::UnderlineKind::Single)
            out.not_kept("underline of another kind than single", sheet.name);
        if (font.unheld_color) out.not_kept("header or footer font colour of the theme", sheet.name);
        // Only explicit RGB colours are written; any other colour code gives no statement.
        if (font.color != plain.color && font.color.code == model::kExplicitRgb)
            out.statement({}, s.code + kFontColor, out.spelling().color(font.color));
    }
}

}  // namespace

// Writes sheet flags, zoom, display mode, frozen panes or split, tab colour and protection. Each
// is written only when it differs from a plain sheet.
void write_sheet_view(const model::Sheet& sheet, StatementLines& out) {
    const model::SheetProperties& p = sheet.properties;
    const model::SheetView& view = p.view;
    const Spelling& spelling = out.spelling();
    if (p.hidden) out.statement({}, stmt::kSheetHidden, spelling.yes_no(true));
    if (view.zoom != 100) out.statement({}, stmt::kZoom, std::to_string(view.zoom));
    if (view.mode != 0) {
        if (auto mode = spelling.word(Vocab::SheetView, view.mode)) out.statement({}, stmt::kSheetDisplay, *mode);
    }
    if (view.hide_grid) out.statement({}, stmt::kSheetHiddenGrid, spelling.yes_no(true));
    if (view.hide_headings) out.statement({}, stmt::kSheetHiddenHeader, spelling.yes_no(true));
    // A split position wins over the frozen code. Frozen 3 becomes a split at cell (1,1), 1
    // freezes the top and 2 the left.
    if (view.split_row > 0 || view.split_column > 0)
        out.statement({}, stmt::kSheetFrozenSplit, cell_name(view.split_row, view.split_column));
    else if (view.frozen == 3)
        out.statement({}, stmt::kSheetFrozenSplit, cell_name(1, 1));
    else if (view.frozen == 1)
        out.statement({}, stmt::kSheetFrozenTop, spelling.yes_no(true));
    else if (view.frozen == 2)
        out.statement({}, stmt::kSheetFrozenLeft, spelling.yes_no(true));
    // A tab_color of -1 means the colour is in tab_rgb. Bytes 0x12,0x34,0x56 give 0x123456. A
    // palette index with no palette colour is written as 0.
    if (view.tab_color == -1)
        out.statement({}, stmt::kSheetTabColor,
                      spelling.color((uint32_t{view.tab_rgb[0]} << 16) | (uint32_t{view.tab_rgb[1]} << 8) | view.tab_rgb[2]));
    else if (view.tab_color >= 0)
        out.statement({}, stmt::kSheetTabColor, spelling.color(model::palette_color(view.tab_color).value_or(0)));
    if (view.tab_color_unheld) out.not_kept("tab colour of the theme", sheet.name);
    if (p.is_protected) {
        out.statement({}, stmt::kSheetProtect, spelling.yes_no(true));
        // The protection option statements have consecutive codes from kProtectFormatCells, one
        // per option index.
        for (int32_t option = 0; option < model::kProtectionOptions; ++option)
            if (p.protection[static_cast<size_t>(option)])
                out.statement({}, stmt::kProtectFormatCells + option, spelling.yes_no(true));
        // A password or its hash cannot be stated, so a protected sheet that has one is named.
        if (!p.password.empty() || !p.password_hash.empty()) out.not_kept("sheet password", sheet.name);
    }
}

// The order is widths, heights, row outlines, column outlines, then HEIGHT 0 for hidden rows last.
void write_columns_and_rows(const model::Sheet& sheet, StatementLines& out) {
    write_columns(sheet, out);
    write_rows(sheet, out);
    write_outlines(
        sheet.rows_in_use(), [&](int32_t r) { return sheet.rows[static_cast<size_t>(r)].outline; }, rows_name, out);
    write_outlines(
        static_cast<int32_t>(sheet.column_outline.size()),
        [&](int32_t c) { return sheet.column_outline[static_cast<size_t>(c)]; }, columns_name, out);
    write_hidden_rows(sheet, out);
}

void write_page_setup(const model::Sheet& sheet, StatementLines& out) {
    const model::PageSetup& page = sheet.properties.page;
    // Only settings that differ from a default-built PageSetup are written, except where a field
    // is tested directly.
    const model::PageSetup plain;
    const Spelling& spelling = out.spelling();
    if (page.paper != plain.paper) {
        if (auto paper = spelling.word(Vocab::PaperSize, page.paper)) out.statement({}, stmt::kPaperSize, *paper);
        else out.not_kept("paper size " + std::to_string(page.paper), sheet.name);
    }
    // Landscape is written as the orientation word of code 1. Portrait gives no statement.
    if (page.landscape) out.statement({}, stmt::kPaperOrientation, *spelling.word(Vocab::Orientation, 1));
    if (page.scale != plain.scale) out.statement({}, stmt::kPaperScale, std::to_string(page.scale));
    if (page.print_quality != plain.print_quality) out.statement({}, stmt::kPaperDpi, std::to_string(page.print_quality));
    // The member order matches the statement codes, which run from kMarginTop in this order.
    const double model::PageMargins::*margins[] = {
        &model::PageMargins::top,   &model::PageMargins::bottom, &model::PageMargins::left,
        &model::PageMargins::right, &model::PageMargins::header, &model::PageMargins::footer,
    };
    for (int32_t i = 0; i < 6; ++i)
        if (page.margins.*margins[i] != plain.margins.*margins[i])
            out.statement({}, stmt::kMarginTop + i, number_value(page.margins.*margins[i]));
    if (page.fit_height > 0) out.statement({}, stmt::kPageFitVertical, std::to_string(page.fit_height));
    if (page.fit_width > 0) out.statement({}, stmt::kPageFitHorizontal, std::to_string(page.fit_width));
    // Fitting to pages without a page count on either axis cannot be stated.
    if (page.fit_to_page && page.fit_height <= 0 && page.fit_width <= 0) out.not_kept("fit to pages", sheet.name);
    // Title rows and columns are stored from 1, and 0 means none. The last line defaults to the
    // first. For example, a first of 1 with a last of 0 gives rows_name(0,0).
    if (page.title_first_row > 0) {
        const int32_t last = page.title_last_row > 0 ? page.title_last_row : page.title_first_row;
        out.statement({}, stmt::kPrintTitleRow, rows_name(page.title_first_row - 1, last - 1));
    }
    if (page.title_first_column > 0) {
        const int32_t last = page.title_last_column > 0 ? page.title_last_column : page.title_first_column;
        out.statement({}, stmt::kPrintTitleColumn, columns_name(page.title_first_column - 1, last - 1));
    }
    write_headers_and_footers(sheet, out);
}

}  // namespace tova::decompile
