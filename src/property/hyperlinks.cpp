/*
 * Builds the hyperlink records of cells: link_address turns a mail address into a "mailto:" one,
 * link_cell keeps one cell link per cell by overwriting, and add_external_hyperlink checks the
 * sheet and cell before doing both. Image links are passed over when matching, so a picture's link
 * and a cell link can sit on the same cell.
 */
#include "property/hyperlinks.hpp"

#include "book/work_area.hpp"
#include "model/cell_store.hpp"
#include "model/styles.hpp"

namespace tova::property {

std::string link_address(std::string_view utf8_address) {
    std::string address(utf8_address);
    size_t at = address.find('@');
    bool mail = at != std::string::npos && address.find('.', at) != std::string::npos;
    if (mail && address.rfind("mailto:", 0) != 0) address.insert(0, "mailto:");
    return address;
}

void link_cell(model::Sheet& sheet, model::Hyperlink link) {
    for (model::Hyperlink& held : sheet.hyperlinks)
        if (held.kind != model::LinkKind::Image && held.row == link.row && held.column == link.column) {
            held = std::move(link);
            return;
        }
    sheet.hyperlinks.push_back(std::move(link));
}

int add_external_hyperlink(XLS_BOOK& book, int32_t sheet, int32_t row, int32_t column, std::string_view utf8_address) {
    auto& sheets = work_area(book)->book.sheets;
    if (sheet < 0 || sheet >= static_cast<int32_t>(sheets.size())) return -1;
    model::Cell* cell = model::find_cell(sheets[sheet], row, column);
    if (cell == nullptr) return -1;
    model::Hyperlink link;
    link.kind = model::LinkKind::External;
    link.row = row;
    link.column = column;
    link.address = link_address(utf8_address);
    link_cell(sheets[sheet], std::move(link));
    // The cell's own format is replaced by the book's built-in hyperlink format.
    cell->style = book.builtin_xf[model::kBuiltinHyperlink];
    return 0;
}

}  // namespace tova::property
