// The pieces of a drawing part that its object writers share.
#pragma once

#include <cstdint>

#include "model/drawing.hpp"
#include "writer/plan.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer {

constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// <xdr:from> or <xdr:to>: a cell and the offsets inside it, in EMU.
void write_anchor_cell(XmlOut& out, std::string_view element, int32_t row, int32_t column, int64_t row_offset,
                       int64_t column_offset);

// An autoshape's anchor with its xdr:sp element.
void write_shape_anchor(XmlOut& out, const model::DrawingObject& object, const DrawnObject& drawn,
                        bool with_effects);

}  // namespace tova::writer
