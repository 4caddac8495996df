#include "reader/xlsx_sheet_settings.hpp"

#include <algorithm>
#include <cmath>

#include "model/cell_ref.hpp"
#include "model/header_footer_codes.hpp"
#include "model/page_tokens.hpp"
#include "reader/xlsx_reports.hpp"
#include "reader/xlsx_values.hpp"
#include "platform/encoding.hpp"
#include "reader/xml_scanner.hpp"

namespace tova::reader {
namespace {

constexpr int64_t kMinZoom = 10, kMaxZoom = 400;
constexpr int64_t kMinScale = 10, kMaxScale = 400;
constexpr uint64_t kMaxFitPages = 32767;
constexpr uint64_t kMaxPrintQuality = 10000;   // dots per inch
constexpr double kMaxMarginInches = 100;
constexpr double kInchPerCm = 0.3937;          // as the writer turns centimetres into inches
// Margins are taken to the micrometre: a margin read, written and read again
// stays what it was read as, whatever digits the package wrote it with.
constexpr double kMarginSteps = 1e4;  // per centimetre
constexpr size_t kMaxSideBytes = 4000;         // what a header or footer statement takes
constexpr size_t kMaxSelectionBytes = 4096;
constexpr double kMaxFontSize = 409;

// A whole number within [low, high], or nullopt when the text is none.
std::optional<int64_t> number_in(std::string_view attributes, std::string_view name, int64_t low, int64_t high) {
    std::string_view value;
    uint64_t number = 0;
    if (!find_attribute(attributes, name, value) || !parse_count(value, UINT64_MAX, number)) return std::nullopt;
    return static_cast<int64_t>(std::clamp<uint64_t>(number, static_cast<uint64_t>(low), static_cast<uint64_t>(high)));
}

bool flag(std::string_view attributes, std::string_view name, bool otherwise) {
    std::string_view value;
    return find_attribute(attributes, name, value) ? is_true(value) : otherwise;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Six hexadecimal digits as three bytes.
bool rgb_bytes(std::string_view hex, uint8_t bytes[3]) {
    if (hex.size() != 6) return false;
    for (int i = 0; i < 3; ++i) {
        const int high = hex_value(hex[2 * i]), low = hex_value(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

// A pane split that freezes whole rows or columns: a count within the sheet.
std::optional<int32_t> split_count(std::string_view attributes, std::string_view name, int32_t limit) {
    std::string_view value;
    double number = 0;
    if (!find_attribute(attributes, name, value)) return 0;
    if (!parse_real(value, number) || number < 0 || number > limit || number != std::floor(number)) return std::nullopt;
    return static_cast<int32_t>(number);
}

// Space-separated references inside the sheet, as a selection names its cells.
bool plain_sqref(std::string_view sqref) {
    if (sqref.empty() || sqref.size() > kMaxSelectionBytes) return false;
    size_t at = 0;
    while (at <= sqref.size()) {
        const size_t end = std::min(sqref.find(' ', at), sqref.size());
        XLS_RECT area{};
        if (!parse_range_ref(sqref.substr(at, end - at), area)) return false;
        at = end + 1;
    }
    return true;
}

// &"name,style": the font (a built-in one by its code; "-" keeps the default) and its bold and italic.
void take_font_name(std::string_view code, model::XLS_FONT& font) {
    const size_t comma = code.rfind(',');
    const std::string_view name = code.substr(0, comma);
    const std::string_view style = comma == std::string_view::npos ? std::string_view() : code.substr(comma + 1);
    if (auto code = model::code_of(model::font_names(), name)) font.code = static_cast<uint8_t>(*code);
    else if (!name.empty() && name != "-" && font.name.assign(name)) font.code = model::kOwnFontName;
    auto has = [&](std::string_view word) { return style.find(word) != std::string_view::npos; };
    if (has("Bold") || has("太字")) font.style |= model::kBold;
    if (has("Italic") || has("Oblique") || has("斜体")) font.style |= model::kItalic;
}

// A font's colour: six hexadecimal digits, or a colour of the theme with its
// shade, which the model has no place for. Black is the colour of a font
// without one, which is how the writer writes that.
void take_font_color(std::string_view digits, model::XLS_FONT& font) {
    uint8_t bytes[3];
    if (!rgb_bytes(digits, bytes)) {
        font.unheld_color = true;
        return;
    }
    font.color = bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 ? model::ColorRef{} : model::rgb(bytes[0], bytes[1], bytes[2]);
    font.unheld_color = false;
}

void toggle_underline(model::XLS_FONT& font, model::UnderlineKind kind) {
    font.style ^= model::kUnderline;
    font.underline = kind;
}

// Takes the font code at `at` (an "&") into the font and moves past it; false
// when the code there sets nothing a font record holds.
bool take_font_code(std::string_view text, size_t& at, model::XLS_FONT& font) {
    const std::optional<model::FormatCode> found = model::format_code_at(text, at);
    if (!found || found->effect) return false;
    const std::string_view code = text.substr(at + 1, found->length - 1);
    at += found->length;
    switch (code[0]) {
        case '"': take_font_name(code.substr(1, code.size() - 2), font); break;
        case 'K': take_font_color(code.substr(1), font); break;
        case 'B': font.style ^= model::kBold; break;
        case 'I': font.style ^= model::kItalic; break;
        case 'U': toggle_underline(font, model::UnderlineKind::Single); break;
        case 'E': toggle_underline(font, model::UnderlineKind::Double); break;
        default: {  // the size, whole or with its fraction
            double size = 0;
            if (parse_real(code.substr(0, code.find(' ')), size) && size >= 1) font.size = std::min(size, kMaxFontSize);
        }
    }
    return true;
}

}  // namespace

void take_header_footer_side(std::string_view text, model::HeaderFooterText* sections) {
    int section = 1;  // text before any position code is centred
    bool leading = true;
    std::string body;
    model::XLS_FONT font = sections[section].font;
    auto flush = [&] {
        sections[section].text += body;
        sections[section].font = font;
        body.clear();
    };
    for (size_t at = 0; at < text.size();) {
        if (text[at] != '&' || at + 1 >= text.size()) {
            body += text[at++];
            leading = false;
            continue;
        }
        const char code = text[at + 1];
        const int position = code == 'L' ? 0 : code == 'C' ? 1 : code == 'R' ? 2 : -1;
        if (position >= 0) {
            flush();
            section = position;
            font = sections[section].font;
            leading = sections[section].text.empty();
            at += 2;
            continue;
        }
        size_t next = at;
        if (leading && take_font_code(text, next, font)) {
            at = next;
            continue;
        }
        body.append(text.substr(at, 2));
        leading = false;
        at += 2;
    }
    flush();
}

// Centring on the page and printing the grid or the headings, which the model has no place for.
void SheetSettingsReader::on_print_options(std::string_view attributes) {
    std::string_view value;
    for (std::string_view option : {"horizontalCentered", "verticalCentered", "gridLines", "headings"})
        if (find_attribute(attributes, option, value) && is_true(value)) return sheet_.package.leave_out("print options");
}

void SheetSettingsReader::on_start(int depth, std::string_view name, std::string_view attributes) {
    if (depth == 2) {
        parent_.assign(name);
        if (name == "sheetProtection") on_protection(attributes);
        else if (name == "autoFilter") on_auto_filter(attributes);
        else if (name == "pageMargins") on_page_margins(attributes);
        else if (name == "pageSetup") on_page_setup(attributes);
        else if (name == "printOptions") on_print_options(attributes);
        return;
    }
    if (parent_ == "sheetPr" && depth == 3) on_sheet_properties(name, attributes);
    else if (parent_ == "sheetViews" && depth == 3 && name == "sheetView") on_sheet_view(attributes);
    else if (parent_ == "sheetViews" && depth == 4 && views_ == 1 && name == "pane") on_pane(attributes);
    else if (parent_ == "sheetViews" && depth == 4 && views_ == 1 && name == "selection") on_selection(attributes);
    else if (parent_ == "headerFooter" && depth == 3 && (name == "oddHeader" || name == "oddFooter")) {
        side_ = name == "oddHeader" ? model::kHeaderLeft : model::kFooterLeft;
        side_text_.clear();
    } else if (parent_ == "headerFooter" && depth == 3) {
        side_ = kOtherPages;
        side_text_.clear();
    }
}

void SheetSettingsReader::on_text(std::string_view text) {
    if (side_ >= 0) append_bounded(side_text_, text, kMaxSideBytes);
}

void SheetSettingsReader::on_end(int depth, std::string_view name) {
    if (depth == 2 && side_ == kOtherPages) {
        if (!side_text_.empty()) sheet_.package.leave_out("headers and footers of first or even pages");
        side_ = -1;
    } else if (depth == 2 && side_ >= 0 && (name == "oddHeader" || name == "oddFooter")) {
        take_header_footer_side(side_text_, &sheet_.properties.header_footer[static_cast<size_t>(side_)]);
        side_ = -1;
    }
    if (depth == 1) parent_.clear();
}

void SheetSettingsReader::on_sheet_properties(std::string_view name, std::string_view attributes) {
    model::SheetView& view = sheet_.properties.view;
    if (name == "tabColor") {
        const ReadColor read = read_color(attributes, colors_);
        view.tab_color_unheld = read.unheld;
        if (read.color.code == 0) return;
        view.tab_color = -1;
        view.tab_rgb[0] = read.color.red;
        view.tab_rgb[1] = read.color.green;
        view.tab_rgb[2] = read.color.blue;
    } else if (name == "pageSetUpPr") {
        sheet_.properties.page.fit_to_page = flag(attributes, "fitToPage", false);
    }
}

void SheetSettingsReader::on_sheet_view(std::string_view attributes) {
    if (++views_ != 1) return;
    model::SheetView& view = sheet_.properties.view;
    // A zoom of 0 is the application's way of saying the default.
    if (auto zoom = number_in(attributes, "zoomScale", 0, kMaxZoom); zoom && *zoom > 0) view.zoom = std::max(*zoom, kMinZoom);
    view.hide_grid = !flag(attributes, "showGridLines", true);
    view.hide_headings = !flag(attributes, "showRowColHeaders", true);
    std::string_view mode;
    view.mode = 0;
    if (find_attribute(attributes, "view", mode)) view.mode = mode == "pageLayout" ? 1 : mode == "pageBreakPreview" ? 2 : 0;
}

// Only frozen panes: a split the user can drag is no setting of the statements.
void SheetSettingsReader::on_pane(std::string_view attributes) {
    std::string_view state, pane;
    if (!find_attribute(attributes, "state", state) || (state != "frozen" && state != "frozenSplit"))
        return sheet_.package.leave_out("split panes");
    has_pane_ = true;
    active_pane_ = find_attribute(attributes, "activePane", pane) ? decoded(pane) : "topLeft";
    const auto columns = split_count(attributes, "xSplit", model::kLastColumn);
    const auto rows = split_count(attributes, "ySplit", model::kLastRow);
    if (!columns || !rows) return;
    model::SheetView& view = sheet_.properties.view;
    if (*rows == 1 && *columns == 0) view.frozen = 1;
    else if (*rows == 0 && *columns == 1) view.frozen = 2;
    else {
        view.split_row = *rows;
        view.split_column = *columns;
    }
}

// The selection of the pane that is active, or of the only pane there is.
void SheetSettingsReader::on_selection(std::string_view attributes) {
    std::string_view pane, sqref;
    const std::string own = find_attribute(attributes, "pane", pane) ? decoded(pane) : "topLeft";
    if (own != (has_pane_ ? active_pane_ : std::string("topLeft"))) return;
    if (!find_attribute(attributes, "sqref", sqref) && !find_attribute(attributes, "activeCell", sqref)) return;
    const std::string cells = decoded(sqref);
    if (!plain_sqref(cells)) return;
    sheet_.properties.view.selection = cells == "A1" ? std::string() : cells;
}

void SheetSettingsReader::on_protection(std::string_view attributes) {
    model::SheetProperties& p = sheet_.properties;
    p.is_protected = flag(attributes, "sheet", false);
    std::string_view value;
    p.password_hash.clear();
    if (find_attribute(attributes, "password", value) && value.size() == 4 && enc::is_hex_text(value))
        p.password_hash = value;
    else if (find_attribute(attributes, "algorithmName", value))
        p.password_hash = decoded(value.substr(0, 64));
    for (size_t i = 0; i < model::kProtectionOptions; ++i)
        p.protection[i] = flag(attributes, model::kProtectionAttributes[i], model::protection_default(i) != 0) ? 1 : 0;
}

void SheetSettingsReader::on_auto_filter(std::string_view attributes) {
    std::string_view ref;
    XLS_RECT area{};
    if (!find_attribute(attributes, "ref", ref) || !parse_range_ref(decoded(ref), area)) return;
    int32_t* filter = sheet_.properties.filter;
    filter[0] = area.first_row;
    filter[1] = area.first_column;
    filter[2] = area.last_row;
    filter[3] = area.last_column;
}

namespace {

// A margin in centimetres, short where that gives the same inches as the
// writer writes them (to six decimals), else exact so that it still does; the
// inches are taken to those six decimals, so that a margin saved reads the same.
double margin_of(double inches) {
    constexpr double kWrittenSteps = 1e6;  // per inch
    const double written = std::round(inches * kWrittenSteps);
    const double centimetres = written / kWrittenSteps / kInchPerCm;
    const double short_form = std::round(centimetres * kMarginSteps) / kMarginSteps;
    return std::round(short_form * kInchPerCm * kWrittenSteps) == written ? short_form : centimetres;
}

}  // namespace

void SheetSettingsReader::on_page_margins(std::string_view attributes) {
    model::PageMargins& margins = sheet_.properties.page.margins;
    const std::pair<std::string_view, double*> kMargins[] = {
        {"left", &margins.left},     {"right", &margins.right},   {"top", &margins.top},
        {"bottom", &margins.bottom}, {"header", &margins.header}, {"footer", &margins.footer},
    };
    for (const auto& [name, margin] : kMargins) {
        std::string_view value;
        double inches = 0;
        if (find_attribute(attributes, name, value) && parse_real(value, inches) && inches >= 0 && inches <= kMaxMarginInches)
            *margin = margin_of(inches);
    }
}

void SheetSettingsReader::on_page_setup(std::string_view attributes) {
    model::PageSetup& page = sheet_.properties.page;
    if (auto number = number_in(attributes, "paperSize", 0, INT32_MAX))
        if (auto code = model::paper_code(*number)) page.paper = *code;
    std::string_view orientation;
    if (find_attribute(attributes, "orientation", orientation)) page.landscape = orientation == "landscape";

    auto quality = number_in(attributes, "verticalDpi", 0, kMaxPrintQuality);
    if (!quality) quality = number_in(attributes, "horizontalDpi", 0, kMaxPrintQuality);
    if (quality && *quality > 0) page.print_quality = static_cast<int32_t>(*quality);
    // The fit counts apply only where the sheet's properties ask for fitting; left out, each is one page.
    // A scale is the size printed at where nothing is fitted.
    if (page.fit_to_page) {
        page.fit_width = static_cast<int32_t>(number_in(attributes, "fitToWidth", 0, kMaxFitPages).value_or(1));
        page.fit_height = static_cast<int32_t>(number_in(attributes, "fitToHeight", 0, kMaxFitPages).value_or(1));
    }
    if (page.fit_width > 0 || page.fit_height > 0) return;
    if (auto scale = number_in(attributes, "scale", kMinScale, kMaxScale)) page.scale = static_cast<int32_t>(*scale);
}

}  // namespace tova::reader
