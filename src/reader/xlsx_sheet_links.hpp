// The data validations and hyperlinks of a worksheet part, read into the
// book's validations and the sheet's hyperlinks as the statements make them.
// What they cannot hold (a custom validation, bounds given by formulas, a
// link to a defined name) is left out of the model; the part's XML keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/workbook.hpp"
#include "reader/xlsx_parts.hpp"

namespace tova::reader {

// Fed the part's elements after its cells (depth 1 is the worksheet element).
class SheetLinksReader {
public:
    // `relationships` are the worksheet's own, which its external links name.
    SheetLinksReader(model::Workbook& book, int32_t sheet, const std::vector<Relationship>& relationships)
        : book_(book), sheet_(sheet), relationships_(relationships) {}

    void on_start(int depth, std::string_view name, std::string_view attributes);
    void on_text(std::string_view text);
    void on_end(int depth, std::string_view name);

private:
    void start_validation(std::string_view attributes);
    void end_validation();
    // Names the validation being read as one the model does not hold.
    void left_out(std::string_view what);
    void on_hyperlink(std::string_view attributes);
    bool sheet_location(std::string_view location, model::Hyperlink& link) const;

    model::Workbook& book_;
    int32_t sheet_;
    const std::vector<Relationship>& relationships_;
    std::string parent_;   // the element at depth 2 being read
    bool in_validation_ = false;
    int formula_ = -1;     // the formula element being read: 0 formula1, 1 formula2
    model::Validation validation_;
    std::vector<XLS_RECT> areas_;
    std::string sqref_;  // of the validation being read, as written
    std::string formulas_[2];
    bool has_formula_[2] = {false, false};
    size_t validations_read_ = 0;
    size_t links_read_ = 0;
};

}  // namespace tova::reader
