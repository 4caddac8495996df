// Readers of the parts of a package, each walking its part with the XML
// scanner and filling the model (or a small record the package reader uses).
// Results: 0; the scanner's failures (XmlScanner::kMalformed, kTooLong, or the
// input's own negative codes); other negative codes with a message in the log.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/cell_display_code.hpp"
#include "model/workbook.hpp"
#include "reader/xlsx_book_settings.hpp"
#include "reader/xlsx_colors.hpp"
#include "reader/xlsx_reports.hpp"
#include "reader/xml_scanner.hpp"
#include "tova_api.h"

namespace tova::reader {

struct Relationship {
    std::string id;
    std::string type;    // the full type URI
    std::string target;  // as written, decoded
    bool external = false;
};

// The relationships of a .rels part.
int read_relationships(XmlScanner& scanner, std::vector<Relationship>& out);

struct WorkbookSheetEntry {
    std::string name;             // decoded, cut to the model's limit
    std::string relationship_id;  // r:id
    bool hidden = false;          // hidden or very hidden
    bool very_hidden = false;     // hidden where the application's menus do not show it
};

struct WorkbookInfo {
    std::vector<WorkbookSheetEntry> sheets;
    bool date1904 = false;
    bool backup = false;                  // workbookPr backupFile
    std::optional<WorkbookWindow> window;
    std::vector<DefinedNameEntry> names;
};

// Sheet names, states and relationships, the date system, the backup switch,
// the window and the defined names of the workbook part.
int read_workbook_part(XmlScanner& scanner, WorkbookInfo& out);

// Appends every <si> of the shared strings part to the table (runs joined,
// phonetic readings left out, _xHHHH_ escapes decoded); `count` receives how
// many were read, `rich` the table entries of those written in runs.
int read_shared_strings(XmlScanner& scanner, model::SharedStrings& strings, int32_t& count,
                        std::vector<int32_t>& rich);

// Fills the registry from the styles part: number formats with their display
// codes, fonts, fills, borders and the cell formats, so that index n of the
// part's cellXfs is the book's style n. `value_kinds` receives, per cellXfs
// index, the kind of value a number takes in that format. Colours given by
// number are taken from `colors`.
int read_styles(XmlScanner& scanner, model::StyleRegistry& styles, std::vector<model::ValueKind>& value_kinds,
                const PackageColors& colors, XLS_LOG& log);

struct WorksheetContext {
    const std::vector<model::ValueKind>& value_kinds;  // per cell format
    int32_t string_base = 0;   // where the package's shared strings begin in the table
    int32_t string_count = 0;  // how many the package has
    bool load_mode = false;    // formula cells take their cached values as values
    const std::vector<ReadDifferentialFormat>* dxfs = nullptr;  // of the styles part, for conditional rules
    const std::vector<Relationship>* relationships = nullptr;      // the worksheet's own, for its hyperlinks
    PackageColors colors;  // those colours given by number stand for
};

struct WorksheetOutcome {
    bool shared_formulas = false;  // a shared formula was met
};

// Fills the sheet from its worksheet part: rows, heights, columns, merges,
// cells by kind, formulas, and the XML kept for writing the sheet back.
int read_worksheet(XmlScanner& scanner, model::Workbook& book, int32_t sheet_index, const WorksheetContext& context,
                   WorksheetOutcome& outcome, XLS_LOG& log);

}  // namespace tova::reader
