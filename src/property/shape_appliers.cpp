// Autoshapes: AUTOSHAPE makes one from the book's shape template at a cell;
// the statements after it that name its end or offsets act on the drawing
// object made last.
#include <string>

#include "book/work_area.hpp"
#include "model/cell_ref.hpp"
#include "model/drawing.hpp"
#include "platform/encoding.hpp"
#include "property/applier_support.hpp"
#include "property/shape_template.hpp"
#include "property/statement_table.hpp"

namespace tova::property {
namespace {

// A shape starts at the target cell and ends one row and one column further, so at row 1, column 1
// it spans to row 2, column 2 until an end statement moves it; it takes a copy of the template as
// it stands now, so template statements after it leave this shape as it is.
int apply_autoshape(StatementContext& c) {
    if (c.key.target_kind != TargetKind::Cell)
        return fail(c.book, kBadArgument, Msg::RangeNotAllowed, {std::string_view(quoted(enc::kUtf8, "オートシェイプ"))});
    auto code = vocab::lookup(vocab::Vocab::Autoshape, c.value.sjis());
    if (!code) return refuse(c, kBadArgument, Msg::BadAutoshape);
    WorkArea& area = *work_area(c.book);
    model::DrawingObject shape;
    shape.kind = model::kDrawShape;
    shape.sheet = c.sheet;
    shape.row = c.rect.first_row;
    shape.column = c.rect.first_column;
    shape.to_row = shape.row + 1;
    shape.to_column = shape.column + 1;
    shape.shape = area.shape_template;
    shape.shape.code = *code;
    area.book.drawings.push_back(std::move(shape));
    return 0;
}

// The name a refusal quotes for each statement on the last object.
struct LastObjectStatement {
    int32_t code;
    std::string_view name;  // UTF-8
};
// Looked up only to name the statement in the refusal when the book has no drawing yet.
constexpr LastObjectStatement kLastObjectStatements[] = {
    {stmt::kShapeEnd, "オートシェイプ.終点"},
    {stmt::kShapeOffsetX, "オートシェイプ.オフセット.X"},
    {stmt::kShapeOffsetY, "オートシェイプ.オフセット.Y"},
    {stmt::kShapeEndOffsetX, "オートシェイプ.終点.オフセット.X"},
    {stmt::kShapeEndOffsetY, "オートシェイプ.終点.オフセット.Y"},
};

// These statements change the drawing appended last, whatever statement made it; END takes a cell
// reference and the rest a decimal, and a refused value leaves the drawing unchanged.
int apply_to_last_object(StatementContext& c) {
    auto& drawings = work_area(c.book)->book.drawings;
    if (drawings.empty()) {
        std::string_view name;
        for (const LastObjectStatement& s : kLastObjectStatements)
            if (s.code == c.code) name = s.name;
        return fail(c.book, kBadArgument, Msg::NoAutoshapeBefore, {std::string_view(quoted(enc::kUtf8, name))});
    }
    model::DrawingObject& last = drawings.back();
    if (c.code == stmt::kShapeEnd) {
        int32_t row, column;
        if (model::parse_cell_simple(c.value.sjis(), row, column) != 0) return refuse(c, kBadArgument, Msg::BadCell);
        last.to_row = row;
        last.to_column = column;
        return 0;
    }
    double millimetres;
    if (int rc = read_decimal(c, millimetres)) return rc;
    switch (c.code) {
        case stmt::kShapeOffsetX: last.offset_x = millimetres; break;
        case stmt::kShapeOffsetY: last.offset_y = millimetres; break;
        case stmt::kShapeEndOffsetX: last.end_offset_x = millimetres; break;
        // Every code without its own case, here kShapeEndOffsetY, sets the end's Y offset.
        default: last.end_offset_y = millimetres; break;
    }
    return 0;
}

// Text, width to height and adjust X to shadow alignment change the template; the end and the four
// offsets change the last drawing; AUTOSHAPE makes a new one.
constexpr ApplierEntry kShapeAppliers[] = {
    {stmt::kAutoshape, stmt::kAutoshape, apply_autoshape},
    {stmt::kShapeText, stmt::kShapeText, apply_shape_template},
    {stmt::kShapeEnd, stmt::kShapeEnd, apply_to_last_object},
    {stmt::kShapeWidth, stmt::kShapeHeight, apply_shape_template},
    {stmt::kShapeOffsetX, stmt::kShapeEndOffsetY, apply_to_last_object},
    {stmt::kShapeAdjustX, stmt::kShadowAlign, apply_shape_template},
};

}  // namespace

std::span<const ApplierEntry> shape_appliers() { return kShapeAppliers; }

}  // namespace tova::property
