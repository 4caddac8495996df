// What a save decides before any part is written: where each sheet goes, the
// ids by which parts refer to each other, the numbering of the parts that come
// in series, and what an update of a template keeps. Part writers read the
// plan and never work any of it out again, nor change the model.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/workbook.hpp"
#include "tova_api.h"

namespace tova::writer {

// What a save needs of the book's C record, taken once so that no part writer
// needs the record.
struct SaveSettings {
    // Document properties, UTF-8; empty when not set.
    std::string title, subject, keywords, description, creator, company, manager;
    std::string thumbnail_path;  // a JPEG picture of the book, or empty
    int32_t target_version = 0;  // 30: the application version written is 14
    int32_t window_x = 0, window_y = 0, window_width = 0, window_height = 0;
    bool final = false;              // marked as final: carries docProps/custom.xml
    bool backup = false;             // the application keeps a backup copy
    bool recalculate = false;        // the file asks for the current calculation engine
    bool macro_enabled = false;      // a macro-enabled workbook (read as one, or saved under an .xlsm name)
    bool template_mode = false;      // cells take their formats from a template's columns
    bool strings_streamed = false;   // strings past the in-memory ones are in the strings file
    bool descending_sheets = false;  // the package holds the sheets last first
    std::time_t now = 0;             // the time the document properties carry
};

SaveSettings save_settings(const XLS_BOOK& book, std::time_t now);

// The ids a worksheet's relationships part gives, counted from 1 in the order
// the part lists them; 0 where the sheet has no such relationship.
struct SheetRelationships {
    std::vector<int32_t> hyperlink_ids;  // per hyperlink of the sheet; 0 for links without one
    int32_t printer_settings_id = 0;
    int32_t background_id = 0;  // the background picture
    int32_t drawing_id = 0;     // the drawing part
    int32_t comments_id = 0;    // the comments part
    int32_t vml_id = 0;         // the VML drawing of its notes and form controls
    std::vector<int32_t> table_ids;    // per table of the sheet, in the book's order
    std::vector<int32_t> control_ids;  // per form control of the sheet: its properties part
};

// One sheet at its place in the package.
struct SheetPlan {
    int32_t index = 0;  // in model::Workbook::sheets
    bool hidden = false;
    bool selected = false;
    std::string print_titles;  // the reference of its print titles, empty for none
    std::string filter_range;  // the reference of its auto filter, empty for none
    std::string print_area;    // the reference of its print area, empty for none
    SheetRelationships relationships;
};

// One object of a drawing part with the ids the part and its relationships
// part give it. One counter numbers every object of a drawing, whatever its
// kind, and one the relationships of the drawing.
struct DrawnObject {
    int32_t object = 0;        // index into model::Workbook::drawings
    int32_t id = 0;            // its cNvPr id
    int32_t target_id = 0;     // the relationship to its picture or chart, 0 for none
    int32_t hyperlink_id = 0;  // the relationship to its hyperlink, 0 for none
};

// Pictures, charts and drawings, numbered as their parts are named.
struct DrawingNumbering {
    std::vector<int32_t> media;           // per drawing object: its image part number, 0 for none
    std::vector<int32_t> charts;          // per drawing object: its chart part number, 0 for none
    std::vector<int32_t> sheet_drawings;  // per package sheet: its drawing part number, 0 for none
    std::vector<int32_t> backgrounds;     // per package sheet: its background object, -1 for none
    std::vector<std::vector<DrawnObject>> drawings;  // per drawing part (its number - 1): its objects in order
};

// Comments, tables and form controls, numbered as their parts are named. A
// sheet's notes and controls share its VML drawing; the drawing's shapes are
// numbered in blocks of 1024 that its idmap lists, blocks running on from
// sheet to sheet so that no two drawings share a shape id.
struct AnnotationNumbering {
    struct SheetObjects {
        std::vector<int32_t> comments;  // indexes into model::Workbook::comments, in the book's order
        std::vector<int32_t> tables;    // into model::Workbook::tables
        std::vector<int32_t> controls;  // into model::Workbook::controls
        int32_t comments_part = 0;      // its comments part number, 0 for none
        int32_t vml_part = 0;           // its VML drawing number, 0 for none
        int32_t first_shape_block = 0;  // the VML drawing's first block of shape ids
        int32_t shape_blocks = 0;       // how many blocks it takes
        // The shape id of the VML drawing's n-th shape (from 0): its notes, then its controls.
        int32_t shape_id(size_t n) const { return first_shape_block * 1024 + 1 + static_cast<int32_t>(n); }
    };
    std::vector<SheetObjects> sheets;     // per package sheet
    std::vector<int32_t> table_numbers;   // per table of the book: its part number, id and name
    std::vector<int32_t> control_numbers; // per form control of the book: its properties part number
};

// One series of a chart part: the cells of its values, and the cell that
// names it when the first cell of its line holds a text.
struct ChartSeriesPlan {
    bool named = false;
    int32_t name_row = 0, name_column = 0;
    XLS_RECT values{};
};

// A chart part. A chart of several lines takes its categories from its
// first line, past the name, and draws that line too unless its first
// category is a text (a line of labels); a chart of one line has neither
// categories nor a series name.
struct ChartPlan {
    int32_t object = 0;       // index into model::Workbook::drawings
    int32_t first_axis_id = 0;  // its category axis; the value and series axes follow
    std::string sheet;        // the data's sheet, quoted as references name it
    bool has_categories = false;
    bool text_categories = false;  // the first category cell holds a text: a string reference
    XLS_RECT categories{};
    std::vector<ChartSeriesPlan> series;
};

// What the package lists beside its worksheets and fixed parts.
struct PackageListing {
    bool thumbnail = false;
    bool custom_properties = false;
    std::vector<int32_t> image_types;  // of the media parts, in their order
    int32_t comment_sheets = 0;
    int32_t vml_drawings = 0;
    int32_t tables = 0;
    int32_t controls = 0;
    int32_t charts = 0;
    int32_t drawings = 0;
};

// What an update of the package a book was opened from does with each of its
// parts: the worksheets of changed sheets are written anew, the shared strings
// gain the book's new texts, three package parts are patched where needed,
// and the rest is copied byte for byte.
enum class PartTreatment : uint8_t {
    Copy,
    Worksheet,              // the part of sheet `sheet`: written anew when changed, else copied
    Workbook,               // its calculation properties patched
    ContentTypes,           // gains the shared strings part's content type
    WorkbookRelationships,  // gains the shared strings part's relationship
    SharedStrings,          // the template's strings with the book's new ones after them
};

struct TemplatePart {
    std::string name;
    PartTreatment treatment = PartTreatment::Copy;
    int32_t sheet = -1;    // Worksheet: the sheet's index in the book
    bool changed = false;  // Worksheet: the book changed the sheet since it was read
};

struct TemplateUpdate {
    bool rewrite_calc_id = false;     // xl/workbook.xml gets the current calculation id
    bool full_calc_on_load = false;   // cells changed: the application computes the formulas again
    bool add_shared_strings = false;  // the template has no strings part and the book has strings
    bool new_strings = false;         // the book holds strings beyond the template's
    std::vector<TemplatePart> parts;  // in the template's order; an added strings part last
    std::vector<int32_t> unregistered_sheets;  // sheets added or changed that the package has no worksheet part for
};

// The shared string table keeps one entry per text cell, equal texts
// included; the package lists each text once, where it first occurs: an entry
// lists its text when its place is the next one not yet listed.
// Texts in memory are listed each once; streamed texts, told apart from one
// another when they were put, follow them in table order.
struct StringPlaces {
    std::vector<int32_t> place;  // per in-memory table index: its place in the part
    int32_t streamed_first = 0;  // the place of the first streamed text
    int32_t unique = 0;

    int32_t written(int32_t index) const {
        if (index < 0) return index;
        if (static_cast<size_t>(index) < place.size()) return place[index];
        return streamed_first + (index - static_cast<int32_t>(place.size()));
    }
};

// The differential formats of the conditional rules, each distinct format
// once, numbered in the order of the rules that use them.
struct DifferentialFormats {
    std::vector<model::DifferentialFormat> formats;  // dxfId i is formats[i]
    std::vector<int32_t> rule_ids;                   // per conditional rule: its dxfId, -1 for none
};

// A workbook-wide defined name and what it refers to, as the workbook part writes it.
struct PlannedName {
    std::string name;
    std::string reference;
};

struct Plan {
    SaveSettings settings;
    std::vector<SheetPlan> sheets;  // in package order: sheet i of the package is sheets[i - 1]
    size_t active_sheet = 0;        // package position of the sheet the book opens on
    std::vector<uint16_t> number_format_ids;  // per entry of the number format list
    StringPlaces strings;
    DrawingNumbering drawings;
    AnnotationNumbering annotations;
    std::vector<ChartPlan> charts;  // chart part n is charts[n - 1]
    PackageListing listing;
    TemplateUpdate template_update;
    DifferentialFormats dxfs;
    std::vector<PlannedName> names;
};

// A rectangle as a reference: "A1", "A1:B2", "3:10" (whole rows), "C:E" (whole
// columns); with `absolute` every part carries "$".
std::string area_reference(const XLS_RECT& area, bool absolute);

// The rectangles of one sheet, absolute, each after the sheet's name, joined by ",".
std::string sheet_areas_reference(std::string_view sheet_name, std::span<const XLS_RECT> areas);

DifferentialFormats number_differential_formats(const std::vector<model::ConditionalRule>& rules);
std::vector<PlannedName> plan_names(const model::Workbook& book);

// Places the book's strings in the shared strings part: entries kept_first..
// (kept_count of them) keep their order ahead of all others, equal texts
// included; the rest are listed after them, each text once.
void plan_strings(const model::SharedStrings& strings, int32_t kept_first, int32_t kept_count, StringPlaces& places);

// Plans the save of `book`. `template_parts` names the parts of the package the
// book was opened from (none for a new book); the strings the template had
// then keep their places, and new texts are listed after them.
void plan_save(const model::Workbook& book, SaveSettings settings, std::span<const std::string> template_parts,
               Plan& plan);

// Numbers the comments, tables and form controls of the planned sheets, gives
// their relationships the ids after the drawing's and lists their parts.
void number_annotations(const model::Workbook& book, Plan& plan);

}  // namespace tova::writer
