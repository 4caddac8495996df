// Hyperlinks on cells and pictures handed over in memory.
#include "property/link_calls.hpp"

#include <cmath>
#include <string>

#include "kernel/failure.hpp"
#include "book/work_area.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_store.hpp"
#include "model/drawing.hpp"
#include "model/styles.hpp"
#include "platform/encoding.hpp"
#include "platform/file_type.hpp"
#include "property/hyperlinks.hpp"
#include "tova_api.h"

namespace tova::property {
namespace {

// The cell named by `reference` on the current sheet, which must already hold
// a value; null with the reason left in the record.
model::Cell* existing_cell(XLS_BOOK& book, const char* reference, int32_t& row, int32_t& column) {
    WorkArea& area = *work_area(book);
    if (reference == nullptr) {
        missing_argument(book, "cell");
        return nullptr;
    }
    // Checked before the sheet is indexed; current_sheet below relies on this check having passed.
    if (book.cur_sheet < 0 || book.cur_sheet >= static_cast<int32_t>(area.book.sheets.size())) {
        fail(book, kBadArgument, Msg::NoSheet);
        return nullptr;
    }
    // Formed once in the book's character set for whichever message follows.
    const std::string shown = quoted(area.book.charset, reference);
    if (model::parse_cell_simple(reference, row, column) != 0) {
        fail(book, kBadArgument, Msg::BadCell, {std::string_view(shown)});
        return nullptr;
    }
    model::Cell* cell = model::find_cell(area.book.sheets[book.cur_sheet], row, column);
    // A cell that exists but is empty is refused like a missing one, so links land only on cells
    // holding a value.
    if (cell == nullptr || cell->kind == model::kEmpty) {
        fail(book, kBadArgument, Msg::CellHasNoValue, {std::string_view(shown)});
        return nullptr;
    }
    return cell;
}

// No bounds check: call only after existing_cell or the check in put_image_memory has accepted
// cur_sheet.
model::Sheet& current_sheet(XLS_BOOK& book) { return work_area(book)->book.sheets[book.cur_sheet]; }

}  // namespace

int sheet_hyperlink(XLS_BOOK& book, const char* cell_ref, const char* sheet_name, const char* target) {
    int32_t row, column, target_row, target_column;
    model::Cell* cell = existing_cell(book, cell_ref, row, column);
    // existing_cell has already recorded the reason in the book.
    if (cell == nullptr) return kBadArgument;
    if (sheet_name == nullptr) return missing_argument(book, "sheet_name");
    if (target == nullptr) return missing_argument(book, "target_cell");
    if (model::parse_cell_simple(target, target_row, target_column) != 0)
        return fail(book, kBadArgument, Msg::BadCell, {std::string_view(quoted(charset_of(book), target))});
    // The limit is measured in UTF-8 bytes after conversion, not in the caller's bytes.
    std::string name = enc::conv_charset(charset_of(book), enc::kUtf8, sheet_name);
    if (name.size() > model::kSheetNameMax) {
        fail(book, kBadArgument, Msg::BufferOverflow,
             {static_cast<long long>(name.size()), std::string_view("tob_set_hyperlink() XLS_SHEET_LEN")});
        return kBadArgument;
    }
    model::Hyperlink link;
    link.kind = model::LinkKind::Sheet;
    link.row = row;
    link.column = column;
    link.target_sheet = name;
    // Stored one above the parsed row and column, so a parsed 0 is kept as 1.
    link.target_row = target_row + 1;
    link.target_column = target_column + 1;
    link_cell(current_sheet(book), std::move(link));
    // The linked cell takes the built-in hyperlink format in place of its own.
    cell->style = book.builtin_xf[model::kBuiltinHyperlink];
    return 0;
}

int external_hyperlink(XLS_BOOK& book, const char* cell_ref, const char* address) {
    int32_t row, column;
    model::Cell* cell = existing_cell(book, cell_ref, row, column);
    if (cell == nullptr) return kBadArgument;
    if (address == nullptr) return missing_argument(book, "address");
    // existing_cell already found the cell on cur_sheet, so the sheet and cell checks inside
    // add_external_hyperlink pass.
    return add_external_hyperlink(book, book.cur_sheet, row, column,
                                  enc::conv_charset(charset_of(book), enc::kUtf8, address));
}

int put_image_memory(XLS_BOOK& book, const char* cell_ref, int type, const void* bytes, int count, int width,
                     int height, double scale, double offset_x, double offset_y, const char* address) {
    WorkArea* area = work_area(book);
    int32_t row, column;
    if (cell_ref == nullptr) return missing_argument(book, "cell");
    // Unlike the link calls, a picture's cell only has to parse; it need not exist or hold a
    // value.
    if (model::parse_cell_simple(cell_ref, row, column) != 0)
        return fail(book, kBadArgument, Msg::BadCell, {std::string_view(quoted(area->book.charset, cell_ref))});
    if (book.cur_sheet < 0 || book.cur_sheet >= static_cast<int32_t>(area->book.sheets.size()))
        return fail(book, kBadArgument, Msg::NoSheet);
    // A positive count is the number of bytes read from `bytes` and copied below.
    if (bytes == nullptr || count <= 0) return fail(book, kBadArgument, Msg::BadImage);
    if (type < kTypeBmp || type > kTypeWmf)
        return fail(book, kBadArgument, Msg::ImageUnsupported, {std::string_view("type=" + std::to_string(type))});
    // The caller's size is the picture's size; the drawing must be able to hold it.
    if (width <= 0 || height <= 0 || !model::picture_extent(width, scale) || !model::picture_extent(height, scale) ||
        !std::isfinite(offset_x) || !std::isfinite(offset_y))
        return fail(book, kBadArgument, Msg::BadImage);
    model::DrawingObject picture;
    picture.kind = model::kDrawPicture;
    picture.sheet = book.cur_sheet;
    picture.row = row;
    picture.column = column;
    picture.image_type = type;
    picture.bytes.assign(static_cast<const unsigned char*>(bytes), static_cast<const unsigned char*>(bytes) + count);
    picture.width = width;
    picture.height = height;
    picture.scale = scale;
    picture.offset_x = offset_x;
    picture.offset_y = offset_y;
    model::Sheet& sheet = current_sheet(book);
    // A null or empty address leaves the picture without a link.
    if (address != nullptr && address[0] != '\0') {
        model::Hyperlink link;
        link.kind = model::LinkKind::Image;
        link.row = row;
        link.column = column;
        link.address = link_address(enc::conv_charset(area->book.charset, enc::kUtf8, address));
        // Appended directly rather than through link_cell, so image links never replace a cell
        // link or each other, and several pictures on one cell each keep theirs.
        sheet.hyperlinks.push_back(std::move(link));
        // The picture refers to its link by its position in the sheet's list, the entry just
        // appended.
        picture.hyperlink = static_cast<int32_t>(sheet.hyperlinks.size()) - 1;
    }
    // Drawings are held by the book, not the sheet; picture.sheet records which sheet it belongs
    // to.
    area->book.drawings.push_back(std::move(picture));
    return 0;
}

}  // namespace tova::property
