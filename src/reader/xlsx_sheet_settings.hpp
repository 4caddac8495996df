// What a worksheet part says of its sheet as a whole: the view, the tab
// colour, the protection, the auto filter, the page setup and the header and
// footer, read into the sheet's properties as the statements set them. The
// part's XML around the cells is kept as well, for writing the sheet back.
#pragma once

#include <string>
#include <string_view>

#include "model/sheet.hpp"
#include "reader/xlsx_colors.hpp"

namespace tova::reader {

// Fed the part's elements outside its cells (depth 1 is the worksheet element).
// Values out of their range are brought into it or left out, never trusted.
class SheetSettingsReader {
public:
    // Colours given by number are taken from `colors`.
    SheetSettingsReader(model::Sheet& sheet, const PackageColors& colors) : sheet_(sheet), colors_(colors) {}

    void on_start(int depth, std::string_view name, std::string_view attributes);
    void on_text(std::string_view text);
    void on_end(int depth, std::string_view name);

private:
    void on_sheet_properties(std::string_view name, std::string_view attributes);
    void on_sheet_view(std::string_view attributes);
    void on_pane(std::string_view attributes);
    void on_selection(std::string_view attributes);
    void on_protection(std::string_view attributes);
    void on_auto_filter(std::string_view attributes);
    void on_page_margins(std::string_view attributes);
    void on_page_setup(std::string_view attributes);
    void on_print_options(std::string_view attributes);

    model::Sheet& sheet_;
    const PackageColors& colors_;
    std::string parent_;           // the element at depth 2 being read
    int views_ = 0;                // sheetView elements met: the first one is the sheet's
    bool has_pane_ = false;
    std::string active_pane_;
    static constexpr int kOtherPages = 1000;  // a header or footer of first or even pages, which the model lacks
    int side_ = -1;                // the header or footer being read: its first section, or kOtherPages
    std::string side_text_;
};

// The sections of one side of a header or footer ("&L...&C...&R..."): each
// section's leading font codes into its font, the rest as its text, the other
// codes (&P, &N, ...) as they were written.
void take_header_footer_side(std::string_view text, model::HeaderFooterText* sections);

}  // namespace tova::reader
