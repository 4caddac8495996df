/*
 * Works out, once and before any part is written, everything a save needs that the part writers
 * would otherwise compute: sheet order and the active sheet, string places, numbering of media,
 * drawings, charts and annotations, relationship ids and which parts the package lists. plan_save
 * runs these steps in a fixed order because later steps read earlier results. Sheet relationship
 * ids follow the drawing numbering, the listing follows drawings and charts, and annotations
 * follow both. For a save over a template, each template part also gets a treatment: copy,
 * rewrite, or patch. The book is only read throughout.
 */
#include "writer/plan.hpp"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

#include "kernel/flags.hpp"
#include "model/sheet_fingerprint.hpp"
#include "platform/ascii.hpp"
#include "writer/chart_plan.hpp"
#include "writer/sheet_reference.hpp"
#include "writer/style_codes.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer {
namespace {

template <size_t N>
std::string field(const char (&text)[N]) {
    // strnlen stops at the first NUL or at N, so a field that fills its whole array without a
    // terminator is taken whole.
    return std::string(text, strnlen(text, N));
}

// The book's order, or the reverse with descending sheet order; the book
// itself is never reordered.
std::vector<int32_t> sheet_order(const model::Workbook& book, bool descending) {
    std::vector<int32_t> order(book.sheets.size());
    std::iota(order.begin(), order.end(), 0);
    // Only the list of indexes is reversed. For three sheets the order becomes [2, 1, 0].
    if (descending) std::reverse(order.begin(), order.end());
    return order;
}

// The first visible sheet. A book must show a sheet, so when every sheet is
// hidden the first one is written visible and is that sheet.
size_t active_position(const model::Workbook& book, const std::vector<int32_t>& order) {
    // Returns a position in `order`, not a book index. For order [2, 1, 0] with sheet 2 hidden and
    // sheet 1 visible, the result is 1.
    for (size_t i = 0; i < order.size(); ++i)
        if (!book.sheets[order[i]].properties.hidden) return i;
    return 0;
}

// Rows and/or columns, joined by ",".
std::string print_titles(const model::Sheet& sheet) {
    const model::PageSetup& p = sheet.properties.page;
    const std::string name = quoted_sheet_name(sheet.name);
    std::string text;
    // A last title row of 0 means a single row. First row 1 and last row 0 give the sheet name
    // followed by "!$1:$1".
    if (p.title_first_row > 0) {
        int32_t last = p.title_last_row > 0 ? p.title_last_row : p.title_first_row;
        text += name + "!$" + std::to_string(p.title_first_row) + ":$" + std::to_string(last);
    }
    if (p.title_first_column > 0) {
        int32_t last = p.title_last_column > 0 ? p.title_last_column : p.title_first_column;
        if (!text.empty()) text += ',';
        text += name + "!$";
        // Title columns count from 1 here, with 0 meaning none, so one is taken off before they
        // become letters. Filter columns below are passed as stored.
        append_column_letters(text, p.title_first_column - 1);
        text += ":$";
        append_column_letters(text, last - 1);
    }
    return text;
}

// The auto filter's rectangle, absolute, as the filter's defined name refers to it.
std::string filter_range(const model::Sheet& sheet) {
    const int32_t* f = sheet.properties.filter;
    // A negative first row means the sheet has no filter, and the result is empty.
    if (f[0] < 0) return {};
    std::string text = quoted_sheet_name(sheet.name) + "!$";
    append_column_letters(text, f[1]);
    // Filter rows are stored from 0, so one is added. Rows 0 and 9 come out as $1 and $10.
    text += "$" + std::to_string(f[0] + 1) + ":$";
    append_column_letters(text, f[3]);
    text += "$" + std::to_string(f[2] + 1);
    return text;
}

SheetRelationships plan_relationships(const model::Sheet& sheet) {
    SheetRelationships plan;
    // External hyperlinks take ids from 1 in hyperlink order, other links get 0, and printer
    // settings take the next id. Links that are external, internal, external give [1, 0, 2] with
    // printer settings at 3.
    int32_t next = 1;
    for (const model::Hyperlink& link : sheet.hyperlinks)
        plan.hyperlink_ids.push_back(link.kind == model::LinkKind::External ? next++ : 0);
    plan.printer_settings_id = next++;
    return plan;
}

std::vector<SheetPlan> plan_sheets(const model::Workbook& book, const SaveSettings& settings, size_t& active) {
    const std::vector<int32_t> order = sheet_order(book, settings.descending_sheets);
    active = active_position(book, order);
    std::vector<SheetPlan> sheets;
    sheets.reserve(order.size());
    for (size_t position = 0; position < order.size(); ++position) {
        const model::Sheet& sheet = book.sheets[order[position]];
        // The active sheet is written visible and selected even when the book hides it; every
        // other sheet keeps its own hidden flag.
        sheets.push_back({.index = order[position],
                          .hidden = position != active && sheet.properties.hidden,
                          .selected = position == active,
                          .print_titles = sheet.properties.has_print_titles() ? print_titles(sheet) : std::string(),
                          .filter_range = filter_range(sheet),
                          .print_area = sheet_areas_reference(sheet.name, sheet.properties.page.print_area),
                          .relationships = plan_relationships(sheet)});
    }
    return sheets;
}

bool has_image_part(const model::DrawingObject& object) {
    // Only pictures and backgrounds whose image type falls in this range get a media part. Others
    // get media number 0, which check_pictures then refuses.
    return (object.kind == model::kDrawPicture || object.kind == model::kDrawBackground) &&
           object.image_type >= 201 && object.image_type <= 207;
}

// The objects of a drawing part in object order: object ids from 2 (the
// drawing itself is 1), relationships from 1, an object's hyperlink before
// its picture or chart.
std::vector<DrawnObject> plan_drawing(const model::Workbook& book, int32_t sheet) {
    std::vector<DrawnObject> objects;
    // The id counter starts at 1, so the first object gets cNvPr id 2. One relationship counter
    // serves hyperlinks and targets alike.
    int32_t id = 1, relationship = 0;
    for (size_t i = 0; i < book.drawings.size(); ++i) {
        const model::DrawingObject& o = book.drawings[i];
        if (o.sheet != sheet || o.kind == model::kDrawBackground) continue;
        DrawnObject drawn{.object = static_cast<int32_t>(i), .id = ++id};
        // A picture with a hyperlink, followed by a chart, gives the picture's hyperlink id 1, its
        // picture id 2 and the chart id 3.
        if (o.hyperlink >= 0) drawn.hyperlink_id = ++relationship;
        if (has_image_part(o) || o.kind == model::kDrawChart) drawn.target_id = ++relationship;
        objects.push_back(drawn);
    }
    return objects;
}

// Media by pictures and backgrounds in object order, charts in object order,
// drawing parts by the sheets (in package order) that have anything but a
// background; the last background of a sheet is its background.
DrawingNumbering number_drawings(const model::Workbook& book, const std::vector<SheetPlan>& sheets) {
    DrawingNumbering numbering;
    int32_t media = 0, charts = 0;
    for (const model::DrawingObject& object : book.drawings) {
        // Media and chart numbers run across the whole book in object order, not per sheet.
        // Objects without one get 0.
        numbering.media.push_back(has_image_part(object) ? ++media : 0);
        numbering.charts.push_back(object.kind == model::kDrawChart ? ++charts : 0);
    }
    for (const SheetPlan& sheet : sheets) {
        std::vector<DrawnObject> objects = plan_drawing(book, sheet.index);
        // Only sheets with drawn objects take a drawing part number, the count so far plus 1.
        // Other sheets get 0 and use no number.
        numbering.sheet_drawings.push_back(objects.empty() ? 0 : static_cast<int32_t>(numbering.drawings.size()) + 1);
        if (!objects.empty()) numbering.drawings.push_back(std::move(objects));
        int32_t background = -1;
        // Every background of the sheet that has a media part is checked in turn, so the last one
        // found wins.
        for (size_t i = 0; i < book.drawings.size(); ++i)
            if (book.drawings[i].sheet == sheet.index && book.drawings[i].kind == model::kDrawBackground &&
                numbering.media[i] > 0)
                background = static_cast<int32_t>(i);
        numbering.backgrounds.push_back(background);
    }
    return numbering;
}

bool same_part(std::string_view a, std::string_view b) {
    // Part names are compared ignoring ASCII case, so "XL/Workbook.xml" matches "xl/workbook.xml".
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}
// The relationships after the printer settings, in the order the worksheet
// part refers to them.
void number_sheet_objects(std::vector<SheetPlan>& sheets, const DrawingNumbering& drawings) {
    for (size_t i = 0; i < sheets.size(); ++i) {
        SheetRelationships& ids = sheets[i].relationships;
        int32_t next = ids.printer_settings_id;
        // The background takes the id after the printer settings, and the drawing the one after
        // that. With printer settings at 3 this gives 4 and 5, or drawing 4 when there is no
        // background.
        if (drawings.backgrounds[i] >= 0) ids.background_id = ++next;
        if (drawings.sheet_drawings[i] > 0) ids.drawing_id = ++next;
    }
}

PackageListing list_package(const model::Workbook& book, const Plan& plan) {
    PackageListing listing;
    // A thumbnail is listed whenever a path is set; whether the file can be read is only found out
    // when it is written.
    listing.thumbnail = !plan.settings.thumbnail_path.empty();
    listing.custom_properties = plan.settings.final;
    for (size_t i = 0; i < book.drawings.size(); ++i)
        if (plan.drawings.media[i] > 0) listing.image_types.push_back(book.drawings[i].image_type);
    listing.drawings = static_cast<int32_t>(plan.drawings.drawings.size());
    listing.charts = static_cast<int32_t>(plan.charts.size());
    return listing;
}

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
std::string relationships_part_of(std::string_view part) {
    const size_t slash = part.rfind('/');
    // A name with no slash gets "_rels/" prefixed to the whole name, e.g. "_rels/book.xml.rels".
    const size_t name = slash == std::string_view::npos ? 0 : slash + 1;
    return std::string(part.substr(0, name)) + "_rels/" + std::string(part.substr(name)) + ".rels";
}

bool has_new_strings(const model::Workbook& book) {
    const model::PackageBook& package = book.package;
    // The book has new strings when it holds more entries than were read, or when the read strings
    // did not start at 0.
    return book.strings.count() > package.strings_read || package.strings_first > 0;
}

TemplatePart template_part(const model::Workbook& book, const TemplateUpdate& update, const std::string& name) {
    const model::PackageBook& package = book.package;
    // The first matching test wins: content types, then workbook relationships, workbook, shared
    // strings, then worksheets.
    if (update.add_shared_strings && same_part(name, "[Content_Types].xml"))
        return {name, PartTreatment::ContentTypes};
    if (update.add_shared_strings && same_part(name, relationships_part_of(package.workbook_part)))
        return {name, PartTreatment::WorkbookRelationships};
    if ((update.rewrite_calc_id || update.full_calc_on_load) && same_part(name, package.workbook_part))
        return {name, PartTreatment::Workbook};
    if (update.new_strings && package.has_strings_part && same_part(name, package.strings_part))
        return {name, PartTreatment::SharedStrings};
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const model::PackageSheet& sheet = book.sheets[i].package;
        // Only worksheet parts are matched. The sheet's changed flag compares its current
        // fingerprint with the one taken when it was read.
        if (sheet.is_worksheet && same_part(name, sheet.part_name))
            return {name, PartTreatment::Worksheet, static_cast<int32_t>(i),
                    model::sheet_fingerprint(book, static_cast<int32_t>(i)) != sheet.fingerprint};
    }
    return {name, PartTreatment::Copy};
}

TemplateUpdate plan_template_update(const model::Workbook& book, const SaveSettings& settings,
                                    std::span<const std::string> template_parts) {
    TemplateUpdate update;
    // With no template parts, every flag stays false and every list empty.
    if (template_parts.empty()) return update;
    const model::PackageBook& package = book.package;
    update.rewrite_calc_id = settings.recalculate;
    update.new_strings = has_new_strings(book);
    update.add_shared_strings = update.new_strings && !package.has_strings_part;
    bool any_changed = false;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const model::PackageSheet& sheet = book.sheets[i].package;
        // A sheet at or past sheets_read was added after reading, so it always counts as changed.
        const bool changed = static_cast<int32_t>(i) >= package.sheets_read ||
                             model::sheet_fingerprint(book, static_cast<int32_t>(i)) != sheet.fingerprint;
        // Cells of a sheet without a worksheet part (added, a chart or macro sheet) have nowhere to go.
        if (changed && (sheet.part_name.empty() || !sheet.is_worksheet))
            update.unregistered_sheets.push_back(static_cast<int32_t>(i));
        any_changed = any_changed || changed;
    }
    // Formulas read from the package keep their cached results, which new
    // values may have made stale; the application computes them again.
    update.full_calc_on_load = any_changed;
    // template_part reads the flags set above, so they must all be set before this loop.
    for (const std::string& name : template_parts) update.parts.push_back(template_part(book, update, name));
    // An added strings part goes last, under the name the package records for strings.
    if (update.add_shared_strings) update.parts.push_back({package.strings_part, PartTreatment::SharedStrings});
    return update;
}

}  // namespace

SaveSettings save_settings(const XLS_BOOK& book, std::time_t now) {
    SaveSettings settings;
    // Each fixed size text field of the C record becomes a string at its first NUL.
    settings.title = field(book.title);
    settings.subject = field(book.subject);
    settings.keywords = field(book.keywords);
    settings.description = field(book.description);
    settings.creator = field(book.creator);
    settings.company = field(book.company);
    settings.manager = field(book.manager);
    settings.thumbnail_path = field(book.thumbnail_path);
    settings.target_version = book.target_version;
    settings.window_x = book.window_x;
    settings.window_y = book.window_y;
    settings.window_width = book.window_width;
    settings.window_height = book.window_height;
    settings.final = flag_on(book, XLS_FLAG_FINAL);
    settings.backup = flag_on(book, XLS_FLAG_BACKUP);
    settings.recalculate = flag_on(book, XLS_FLAG_RECALC);
    // A package under an .xlsm name must be a macro-enabled one, or the application refuses to open it.
    settings.macro_enabled = flag_on(book, XLS_FLAG_MACRO_ENABLED) || ends_with_ignoring_case(book.file_name, ".xlsm");
    settings.template_mode = flag_on(book, XLS_FLAG_TEMPLATE_MODE);
    settings.strings_streamed = flag_on(book, XLS_FLAG_STRINGS_STREAMED);
    settings.descending_sheets = flag_on(book, XLS_FLAG_DESCENDING_SHEETS);
    settings.now = now;
    return settings;
}

void plan_save(const model::Workbook& book, SaveSettings settings, std::span<const std::string> template_parts,
               Plan& plan) {
    plan.settings = std::move(settings);
    // Also sets the package position of the active sheet.
    plan.sheets = plan_sheets(book, plan.settings, plan.active_sheet);
    plan.number_format_ids = number_format_ids(book.styles.numfmts);
    // An update keeps the template's strings at the places its worksheets refer to them by.
    const bool update = !template_parts.empty();
    const model::PackageBook& package = book.package;
    // A new book keeps no strings in place, so its strings are placed from 0.
    plan_strings(book.strings, update ? package.strings_first : 0, update ? package.strings_read : 0, plan.strings);
    plan.drawings = number_drawings(book, plan.sheets);
    // Sheet relationship ids after printer settings depend on background and drawing numbers, so
    // this must follow number_drawings.
    number_sheet_objects(plan.sheets, plan.drawings);
    plan.charts = plan_charts(book);
    // The listing counts drawing parts and charts, so it must follow both numberings.
    plan.listing = list_package(book, plan);
    number_annotations(book, plan);
    plan.template_update = plan_template_update(book, plan.settings, template_parts);
    plan.dxfs = number_differential_formats(book.conditional_formats);
    plan.names = plan_names(book);
}

}  // namespace tova::writer
