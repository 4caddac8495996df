// The parts of a sheet's comments, tables and form controls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/workbook.hpp"
#include "writer/plan.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer {

// How each kind of form control is written; null for a kind the writers do
// not know, which the plan leaves out.
struct ControlKind {
    int32_t kind;
    std::string_view shape_type;       // its VML shape's ObjectType
    std::string_view properties_type;  // its properties part's objectType
    bool labelled;                     // shows its text
    std::string_view shape_data;       // the kind's own elements of the VML shape's client data
};
const ControlKind* control_kind(int32_t kind);

// Where a form control lies: the cells its corners are in, with the pixels
// into them, and its corner's pixels from the sheet's.
struct ControlAnchor {
    int32_t first_column = 0, first_row = 0, last_column = 0, last_row = 0;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    int64_t x = 0, y = 0;
};
ControlAnchor control_anchor(const model::Sheet& sheet, const model::Control& control);

// The parts of the sheet at package position `position` (from 0):
// xl/comments%d.xml, and xl/drawings/vmlDrawing%d.vml with its notes and form controls.
void write_comments_part(XmlOut& out, const model::Workbook& book, const Plan& plan, size_t position);
void write_vml_drawing_part(XmlOut& out, const model::Workbook& book, const Plan& plan, size_t position);

// xl/tables/table%d.xml of table `table` of the book.
void write_table_part(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t table);

// xl/ctrlProps/ctrlProp%d.xml of form control `control` of the book (one the plan numbered).
void write_control_properties_part(XmlOut& out, const model::Workbook& book, int32_t control);

}  // namespace tova::writer
