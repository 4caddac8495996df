// What a sheet read from a package keeps of its part so that saving the book
// back into that package writes the sheet as it was, changing only what the
// book changed: the worksheet XML the model does not hold, kept verbatim.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tova::model {

struct PackageSheet {
    std::string part_name;         // "xl/worksheets/sheet1.xml"; empty for a sheet not read from a package
    std::string relationship_id;   // the workbook's r:id for the part
    bool is_worksheet = true;      // false for a chart or dialog sheet: no cells; its part stays as it is
    std::string start_tag;         // the whole <worksheet ...> start tag with its namespaces
    std::string properties;        // <sheetPr>...</sheetPr> verbatim, or empty
    std::string views;             // <sheetViews>...</sheetViews> verbatim
    std::string format_properties; // <sheetFormatPr .../> verbatim
    std::string columns;           // <cols>...</cols> verbatim
    std::string tail;              // everything after </sheetData> up to </worksheet>, mergeCells among it
    uint64_t fingerprint = 0;      // sheet_fingerprint() as read: a save keeps the part of a sheet still equal to it
    // Cells whose text was written inline in runs of formats of their own,
    // which the cell holds as plain text.
    struct CellPlace {
        int32_t row, column;  // zero-based
    };
    std::vector<CellPlace> rich_text_cells;

    // Attributes of <row> start tags that the row record does not hold (its
    // style, outline level, descent, ...), kept for the rows that had any. The
    // texts are kept once each: rows mostly repeat a handful of them.
    struct RowTag {
        int32_t row;    // zero-based
        int32_t text;   // index into row_tag_texts
    };
    std::vector<RowTag> row_tags;  // ascending rows
    std::vector<std::string> row_tag_texts;

    // What the part sets that the model does not hold, for whoever tells what
    // a book made from the model alone would lack: what it is, and the cells
    // it sits on as the part names them (empty for the sheet as a whole).
    // Each is kept once, and only so many that a part repeating them stays
    // small; past that, and for a list of places too long to keep, one entry
    // of the kind covers every cell of the sheet: a place list is never cut,
    // since a cut one names other cells, and nothing goes untold.
    struct LeftOut {
        std::string what;
        std::string cells;
        bool operator==(const LeftOut&) const = default;
    };
    static constexpr size_t kMaxLeftOut = 256;
    static constexpr size_t kMaxLeftOutCells = 255;
    static constexpr std::string_view kEveryCell = "A1:XFD1048576";
    std::vector<LeftOut> left_out;

    // `kind` names what past the cap when `what` tells more (a name, say): kinds are
    // a small fixed set, so the entries past the cap stay few.
    void leave_out(std::string_view what, std::string_view cells = {}, std::string_view kind = {}) {
        if (cells.size() > kMaxLeftOutCells) cells = kEveryCell;
        LeftOut entry{std::string(what), std::string(cells)};
        if (left_out.size() >= kMaxLeftOut)
            entry = {std::string(kind.empty() ? what : kind), std::string(cells.empty() ? std::string_view() : kEveryCell)};
        if (std::find(left_out.begin(), left_out.end(), entry) == left_out.end()) left_out.push_back(std::move(entry));
    }

    // The extra attributes of the row's start tag (with their leading space), or empty.
    std::string_view row_tag(int32_t row) const {
        auto it = std::lower_bound(row_tags.begin(), row_tags.end(), row,
                                   [](const RowTag& tag, int32_t wanted) { return tag.row < wanted; });
        return it != row_tags.end() && it->row == row ? std::string_view(row_tag_texts[it->text]) : std::string_view();
    }
};

}  // namespace tova::model
