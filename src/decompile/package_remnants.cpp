#include "decompile/package_remnants.hpp"

#include <algorithm>
#include <functional>
#include <string_view>

#include "decompile/sheet_reports.hpp"
#include "decompile/statement_lines.hpp"

namespace tova::decompile {
namespace {

// True when any of the book's conditional rules has this sheet index.
bool rules_on(const model::Workbook& book, int32_t sheet) {
    return std::any_of(book.conditional_formats.begin(), book.conditional_formats.end(),
                       [&](const model::ConditionalRule& r) { return r.sheet == sheet; });
}

// Whether the sheet's part names what it left out of the model by a note starting so.
bool named_left_out(const model::Workbook& book, int32_t sheet, std::string_view what) {
    // Matching is by prefix, so what = "link" also matches a left-out note whose text merely
    // begins with "link".
    const auto& left_out = book.sheets[static_cast<size_t>(sheet)].package.left_out;
    return std::any_of(left_out.begin(), left_out.end(),
                       [&](const model::PackageSheet::LeftOut& left) { return left.what.starts_with(what); });
}

// The places of a name of areas, on their sheet where it is one of the book's.
std::string name_places(const model::Workbook& book, const model::DefinedName& name) {
    // A sheet index outside book.sheets, such as -1, leaves the areas without a sheet name.
    const std::string areas = areas_name(name.areas);
    return name.sheet >= 0 && static_cast<size_t>(name.sheet) < book.sheets.size()
               ? place(book.sheets[static_cast<size_t>(name.sheet)].name, areas)
               : areas;
}

// Counted as held when the part already names a left-out validation, because the left-out loop in
// package_remnants notes that itself; this avoids a second note.
bool validations_on(const model::Workbook& book, int32_t sheet) {
    return named_left_out(book, sheet, "data validation") ||
           std::any_of(book.validations.begin(), book.validations.end(),
                       [&](const model::Validation& v) { return v.sheet == sheet; });
}

bool has_headers(const model::Sheet& sheet) {
    return std::any_of(sheet.properties.header_footer.begin(), sheet.properties.header_footer.end(),
                       [](const model::HeaderFooterText& t) { return !t.text.empty(); });
}

// An element after a worksheet's cells, and whether the model holds what it says.
struct TailElement {
    // Searched for as plain text in the kept tail; the trailing blank in "<legacyDrawing " keeps
    // it from matching "<legacyDrawingHF ".
    std::string_view tag;
    std::string_view what;
    // When this returns true, the model keeps what the element says and no note is written.
    std::function<bool(const model::Workbook&, int32_t)> held;
};

// Used for elements whose content the model never keeps, so any occurrence of the tag gives a
// note.
bool never(const model::Workbook&, int32_t) { return false; }

// <rowBreaks and <colBreaks share one what, so a sheet with both gets the "page breaks" note
// twice.
const TailElement kTailElements[] = {
    {"<drawing ", "pictures, charts or shapes", never},
    {"<legacyDrawing ", "comments or form controls", never},
    {"<legacyDrawingHF ", "header and footer pictures", never},
    {"<picture ", "sheet background", never},
    {"<oleObjects", "embedded objects", never},
    {"<controls", "form controls", never},
    {"<tableParts", "tables", never},
    {"<extLst", "extensions (sparklines, slicers and newer formats)", never},
    {"<scenarios", "scenarios", never},
    {"<customSheetViews", "custom views", never},
    {"<rowBreaks", "page breaks", never},
    {"<colBreaks", "page breaks", never},
    {"<dataValidations", "data validations", validations_on},
    {"<conditionalFormatting", "conditional formats",
     [](const model::Workbook& b, int32_t s) { return rules_on(b, s) || named_left_out(b, s, "conditional format"); }},
    {"<hyperlinks", "hyperlinks",
     [](const model::Workbook& b, int32_t s) {
         // Held when the sheet has hyperlinks, or when a left-out note starting with "link"
         // already names them.
         return !b.sheets[static_cast<size_t>(s)].hyperlinks.empty() || named_left_out(b, s, "link");
     }},
    {"<autoFilter", "auto filter",
     [](const model::Workbook& b, int32_t s) { return b.sheets[static_cast<size_t>(s)].properties.filter[0] >= 0; }},
    {"<sortState", "sort state", never},
    {"<headerFooter", "headers and footers",
     [](const model::Workbook& b, int32_t s) { return has_headers(b.sheets[static_cast<size_t>(s)]); }},
    {"<sheetProtection", "sheet protection",
     [](const model::Workbook& b, int32_t s) { return b.sheets[static_cast<size_t>(s)].properties.is_protected; }},
};

// Parts of the package that belong to the book as a whole.
struct BookPart {
    // Matched as a prefix of each package member name, so a directory prefix stands for every file
    // under it.
    std::string_view prefix;
    std::string_view what;
};
// Two entries say "custom XML", so a package with members under both prefixes gets that note
// twice.
constexpr BookPart kBookParts[] = {
    {"xl/pivotTables/", "pivot tables"},
    {"xl/pivotCache/", "pivot caches"},
    {"xl/externalLinks/", "links to other books"},
    {"xl/vbaProject.bin", "macros"},
    {"xl/connections.xml", "data connections"},
    {"xl/slicerCaches/", "slicers"},
    {"xl/customXml", "custom XML"},
    {"customXml/", "custom XML"},
    {"docProps/custom.xml", "custom document properties"},
};

}  // namespace

std::vector<std::string> package_remnants(const model::Workbook& book) {
    std::vector<std::string> notes;
    for (size_t s = 0; s < book.sheets.size(); ++s) {
        const model::Sheet& sheet = book.sheets[s];
        const std::string& part = sheet.package.part_name;
        // A sheet with an empty part name is never noted here, even when is_worksheet is false.
        if (!part.empty() && (!sheet.package.is_worksheet || part.find("macrosheets/") != std::string::npos))
            notes.push_back("chart, dialog or macro sheet " + sheet.name);
        // Each kind of tail element gives at most one note per sheet, however often its tag
        // occurs.
        for (const TailElement& element : kTailElements)
            if (sheet.package.tail.find(element.tag) != std::string::npos &&
                !element.held(book, static_cast<int32_t>(s)))
                notes.push_back(std::string(element.what) + " " + sheet.name);
        for (const model::PackageSheet::LeftOut& left : sheet.package.left_out) {
            std::string cells = left.cells;  // a list the part parts by blanks, as the statements part it
            // For example, cells "A1 B2:C3" becomes "A1,B2:C3"; with no cells, the note names only
            // the sheet.
            std::replace(cells.begin(), cells.end(), ' ', ',');
            notes.push_back(left.what + " " + (cells.empty() ? sheet.name : place(sheet.name, cells)));
        }
    }
    // Book-level notes go in as they are, with no place appended.
    notes.insert(notes.end(), book.package.left_out.begin(), book.package.left_out.end());
    // Each book part kind gives at most one note, however many members match its prefix.
    for (const BookPart& part : kBookParts)
        if (std::any_of(book.package_members.begin(), book.package_members.end(),
                        [&](const std::string& member) { return member.starts_with(part.prefix); }))
            notes.push_back(std::string(part.what));
    // Names starting with _xlnm. are not noted; a name is shown by its formula, or by its areas
    // placed on its sheet when it has no formula.
    for (const model::DefinedName& name : book.names)
        if (!name_statement_makes(name) && !name.name.starts_with("_xlnm."))
            notes.push_back("name " + name.name + " (" + (name.formula.empty() ? name_places(book, name) : name.formula) + ")");
    return notes;
}

std::vector<std::string> model_remnants(const model::Workbook& book) {
    std::vector<std::string> notes;
    // A sheet index outside the book gives an empty sheet name, which place receives as it is.
    auto sheet_name = [&](int32_t sheet) -> std::string_view {
        return sheet >= 0 && static_cast<size_t>(sheet) < book.sheets.size() ? book.sheets[static_cast<size_t>(sheet)].name
                                                                              : std::string_view();
    };
    for (const model::DrawingObject& drawing : book.drawings)
        notes.push_back("picture, chart or shape " + place(sheet_name(drawing.sheet), cell_name(drawing.row, drawing.column)));
    for (const model::Table& table : book.tables)
        notes.push_back("table " + place(sheet_name(table.sheet), area_name(table.area)));
    // Each sparkline in a group gets its own note, all placed on the group's sheet.
    for (const model::SparklineGroup& group : book.sparklines)
        for (const model::Sparkline& line : group.sparklines)
            notes.push_back("sparkline " + place(sheet_name(group.sheet), cell_name(line.row, line.column)));
    for (const model::Control& control : book.controls)
        notes.push_back("form control " + place(sheet_name(control.sheet), cell_name(control.row, control.column)));
    return notes;
}

}  // namespace tova::decompile
