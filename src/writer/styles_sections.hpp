// The sections of xl/styles.xml, one function per element, from the style
// registry's records.
#pragma once

#include <span>
#include <vector>

#include "model/conditional_format.hpp"
#include "model/styles.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer::styles {

// `ids` holds the id of each entry (number_format_ids). The count is that of
// all entries, also those without an element.
void write_num_fmts(XmlOut& out, const std::vector<model::XLS_NUMFMT>& numfmts, std::span<const uint16_t> ids);
// A format read from a file is written with its own text; of the others,
// nothing for the kinds that stand for built-in formats.
void write_num_fmt(XmlOut& out, const model::XLS_NUMFMT& numfmt, uint16_t id);

void write_fonts(XmlOut& out, const std::vector<model::XLS_FONT>& fonts);
void write_font(XmlOut& out, const model::XLS_FONT& font);

// A fill with a kept gradient (see model::kept_gradient_of) writes that gradient.
void write_fills(XmlOut& out, const model::StyleRegistry& styles);
void write_fill(XmlOut& out, const model::XLS_FILL& fill, const model::KeptGradient* kept = nullptr);
void write_pattern_fill(XmlOut& out, const model::XLS_FILL& fill);
void write_gradient_fill(XmlOut& out, const model::XLS_FILL& fill);
void write_kept_gradient(XmlOut& out, const model::KeptGradient& gradient);

// A fixed empty border comes first, so border n of the registry is borderId n.
void write_borders(XmlOut& out, const std::vector<model::XLS_BORDER>& borders);
void write_border(XmlOut& out, const model::XLS_BORDER& border);

// A fixed default format comes first, so registry cell format i is written at
// position i + 1, the number a cell's style refers to.
void write_cell_xfs(XmlOut& out, const model::StyleRegistry& styles, std::span<const uint16_t> numfmt_ids);
void write_xf(XmlOut& out, const model::XLS_XF& xf, const std::vector<model::XLS_NUMFMT>& numfmts,
              std::span<const uint16_t> numfmt_ids);
void write_alignment(XmlOut& out, const model::XLS_XF& xf);

// The differential formats in the plan's numbering: dxfId i is formats[i].
void write_dxfs(XmlOut& out, const std::vector<model::DifferentialFormat>& formats);

}  // namespace tova::writer::styles
