#include "decompile/decompile.hpp"

#include "book/work_area.hpp"
#include "decompile/cell_look.hpp"
#include "decompile/package_remnants.hpp"
#include "decompile/sheet_cells.hpp"
#include "decompile/sheet_reports.hpp"
#include "decompile/sheet_settings.hpp"
#include "decompile/value_texts.hpp"
#include "kernel/failure.hpp"

namespace tova::decompile {
namespace {

namespace stmt = property::stmt;
using vocab::Vocab;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Pairs a statement code with an accessor that reads one text field of the public book handle;
// write_book emits them in table order.
struct DocumentProperty {
    int32_t code;
    const char* (*field)(const XLS_BOOK&);
};
constexpr DocumentProperty kDocumentProperties[] = {
    {stmt::kBookCompany, [](const XLS_BOOK& b) -> const char* { return b.company; }},
    {stmt::kBookCreator, [](const XLS_BOOK& b) -> const char* { return b.creator; }},
    {stmt::kBookManager, [](const XLS_BOOK& b) -> const char* { return b.manager; }},
    {stmt::kBookTitle, [](const XLS_BOOK& b) -> const char* { return b.title; }},
    {stmt::kBookSubject, [](const XLS_BOOK& b) -> const char* { return b.subject; }},
    {stmt::kBookTag, [](const XLS_BOOK& b) -> const char* { return b.keywords; }},
    {stmt::kBookComment, [](const XLS_BOOK& b) -> const char* { return b.description; }},
};

// The book's default font, which every cell without a font of its own shows.
void write_book_font(const model::XLS_FONT& font, StatementLines& out) {
    // A value-initialised font supplies the defaults: only fields that differ from it are written,
    // so a default book font adds no statements.
    const model::XLS_FONT plain{};
    const Spelling& spelling = out.spelling();
    // A font named by its own text is quoted as it stands; any other non-default code needs a word
    // in the vocabulary, or it becomes a note instead.
    if (font.code == model::kOwnFontName) {
        out.statement({}, stmt::kBookFontName, quoted(font.name.view()));
    } else if (font.code != plain.code) {
        if (auto name = spelling.word(Vocab::FontName, font.code)) out.statement({}, stmt::kBookFontName, *name);
        else out.not_kept("book font", {});
    }
    if (font.size != plain.size) out.statement({}, stmt::kBookFontSize, number_value(half_points(font.size)));
    // This runs whether or not the size differs from the default: a size that half_points changes
    // would lose its fraction, so that is noted.
    if (half_points(font.size) != font.size) out.not_kept("book font size between half points", {});
    if (font.style != plain.style) {
        if (auto style = spelling.word(Vocab::FontStyle, font.style)) out.statement({}, stmt::kBookFontStyle, *style);
        else out.not_kept("book font style", {});
    }
    // A colour whose code is 0 is not written, even when it differs from the default.
    if (font.color != plain.color && font.color.code != 0) out.statement({}, stmt::kBookFontColor, spelling.color(font.color));
}

void write_book(const XLS_BOOK& book, const model::Workbook& model, StatementLines& out) {
    // Each property with non-empty text becomes one quoted statement with no target; empty ones
    // add nothing.
    for (const DocumentProperty& property : kDocumentProperties) {
        const std::string_view value = property.field(book);
        if (!value.empty()) out.statement({}, property.code, quoted(value));
    }
    // No statement sets a write password, so having one is only noted.
    if (!model.write_password.empty()) out.not_kept("write password", {});
    // The first registered font is treated as the book's font; with no fonts, nothing about fonts
    // is written.
    if (model.styles.fonts.size() > 0) write_book_font(font_by_code(model.styles.fonts[0]), out);
}

// Chart, dialog and macro sheets have no cells the statements could make.
bool is_worksheet(const model::Sheet& sheet) {
    // A worksheet part still counts as a macro sheet when its part name contains macrosheets/.
    const model::PackageSheet& part = sheet.package;
    return part.is_worksheet && part.part_name.find("macrosheets/") == std::string::npos;
}

void write_sheet(const model::Workbook& model, int32_t index, StatementLines& out) {
    // The caller passes an index within model.sheets; the call order fixes the order of this
    // sheet's statement lines.
    const model::Sheet& sheet = model.sheets[static_cast<size_t>(index)];
    write_sheet_view(sheet, out);
    write_columns_and_rows(sheet, out);
    write_sheet_cells(model, index, out);
    write_sheet_reports(model, index, out);
    write_page_setup(sheet, out);
}

}  // namespace

int decompile_book(XLS_BOOK& book, Language language, std::string& out) {
    WorkArea* area = work_area(book);
    // With no work area, fail reports the error and out is left unchanged.
    if (area == nullptr) return fail(book, kBadArgument, Msg::BookNotOpen);
    const model::Workbook& model = area->book;
    const Spelling spelling(language);
    StatementLines lines(spelling);
    // first makes write_book run once, right after the first worksheet's sheet statement, so a
    // book with no worksheets gets no book statements at all.
    bool first = true;
    for (size_t s = 0; s < model.sheets.size(); ++s) {
        // A chart or dialog sheet has no cells: the statements make worksheets only (its note says so).
        if (!is_worksheet(model.sheets[s])) continue;
        // A book of statements names its first sheet before anything else, so that no default sheet comes first.
        lines.statement({}, stmt::kSheet, quoted(model.sheets[s].name));
        if (first) write_book(book, model, lines);
        first = false;
        write_sheet(model, static_cast<int32_t>(s), lines);
    }
    // Remnant notes are handed over only after every sheet is written.
    lines.not_kept(package_remnants(model));
    lines.not_kept(model_remnants(model));
    // The mark comes before the note lines, so it is the first thing this call appends.
    out += kByteOrderMark;
    for (const std::string& note : lines.unkept()) {
        out += "! not kept: ";
        // A note quotes names and places from the file: broken over lines, the rest would be run as statements.
        for (char c : note) out += c == '\n' || c == '\r' ? ' ' : c;
        out += '\n';
    }
    // The body follows all the notes, so every note line precedes the first statement.
    out += lines.body();
    return 0;
}

}  // namespace tova::decompile
