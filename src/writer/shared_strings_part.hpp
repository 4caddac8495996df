// xl/sharedStrings.xml, streamed string by string from memory and from the
// strings file of a book whose table streamed.
#pragma once

#include "model/workbook.hpp"
#include "tova_api.h"
#include "writer/plan.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer {

// Each text once, at the place the plan gave it. 0, or a failure left in `log`
// (-102 when the strings file reads short).
int write_shared_strings_part(XmlOut& out, const model::Workbook& book, const Plan& plan, XLS_LOG& log);

// The <si> elements of the texts at places `first_place` on, in place order.
int write_string_items(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t first_place, XLS_LOG& log);

}  // namespace tova::writer
