// What files call the codes the book keeps for drawing objects: the preset
// geometry of each autoshape, line dashes, arrow heads and form control types.
#pragma once

#include <span>

#include "model/code_tokens.hpp"

namespace tova::model {

std::span<const CodeToken> shape_presets();  // autoshape code -> prstGeom preset
std::span<const CodeToken> shape_names();    // autoshape code -> the name it is shown by (UTF-8)
std::span<const CodeToken> line_dashes();    // line dash code -> prstDash value
std::span<const CodeToken> arrow_heads();    // arrow head code -> headEnd/tailEnd type
std::span<const CodeToken> control_types();  // form control code -> objectType

}  // namespace tova::model
