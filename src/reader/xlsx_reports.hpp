// What a package says of conditional formats, defined names and print areas,
// read into the model beside the XML kept for writing the package back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/workbook.hpp"
#include "reader/xlsx_colors.hpp"
#include "reader/xml_scanner.hpp"

namespace tova::reader {

// The rectangles of a space-separated list of references ("A1:B2 D4"),
// leaving out those that do not read as one.
std::vector<XLS_RECT> sqref_areas(std::string_view sqref);

// A <dxf> of the styles part: what the model holds of it, and whether it
// strikes text through, fills with a pattern or fills with a gradient, which
// the statements cannot make.
struct ReadDifferentialFormat {
    model::DifferentialFormat format;
    bool unheld_look = false;      // strikethrough or a pattern
    bool unheld_face = false;      // a font name, size or effect
    uint8_t styles_off = 0;        // font styles turned off (<b val="0"/>), model::kBold etc. bits
    bool unheld_gradient = false;
};

// The <dxfs> of the styles part, in order: a rule's dxfId indexes them.
int read_differential_formats(XmlScanner& scanner, const PackageColors& colors, std::vector<ReadDifferentialFormat>& out);

struct DefinedNameEntry {
    std::string name;          // decoded
    int32_t local_sheet = -1;  // localSheetId, -1 for a workbook-wide name
    std::string text;          // what it refers to, decoded
};

// Workbook-wide names into the book's names (rectangles of one sheet where
// the text is such a reference, else the text as it stands); each sheet's
// _xlnm.Print_Area into its print area. The sheets must be named already.
void take_defined_names(const std::vector<DefinedNameEntry>& entries, model::Workbook& book);

// The conditionalFormatting elements of one worksheet, fed the scanner's
// tokens after the sheet's cells; finish() adds the rules to the book in the
// order of their priorities.
class ConditionalFormatsReader {
public:
    ConditionalFormatsReader(model::Workbook& book, int32_t sheet, const std::vector<ReadDifferentialFormat>* dxfs,
                             const PackageColors& colors)
        : book_(book), sheet_(sheet), dxfs_(dxfs), colors_of_package_(colors) {}

    void on_start(std::string_view name, std::string_view attributes);
    void on_text(std::string_view text);
    void on_end(std::string_view name);
    void finish();

private:
    void start_rule(std::string_view attributes);
    void end_rule();
    bool take_rule();
    void on_cfvo(std::string_view attributes);
    bool plain_thresholds() const;
    bool even_icon_thresholds() const;

    struct Read {
        int64_t priority;
        model::ConditionalRule rule;
    };

    model::Workbook& book_;
    int32_t sheet_;
    const std::vector<ReadDifferentialFormat>* dxfs_;
    const PackageColors& colors_of_package_;
    std::vector<XLS_RECT> areas_;  // of the conditionalFormatting being read
    std::string sqref_;            // of the conditionalFormatting being read, as the part names it
    std::vector<Read> read_;
    model::ConditionalRule rule_;
    int64_t priority_ = 0;
    bool in_rule_ = false, known_ = false, in_formula_ = false;
    std::string formula_;
    std::vector<std::string> formulas_;
    std::vector<std::optional<model::RuleValue>> thresholds_;
    std::vector<std::string> threshold_types_;  // "min", "num:5", "percentile:50", ...
    std::vector<model::ColorRef> colors_;
};

}  // namespace tova::reader
