// The book's shape template: the statements that set what later autoshapes
// are made with.
#pragma once

#include "property/appliers.hpp"

namespace tova::property {

// Applies one template statement (AUTOSHAPE.TEXT, .WIDTH, .FONT..., .SHADOW...).
int apply_shape_template(StatementContext& c);

}  // namespace tova::property
