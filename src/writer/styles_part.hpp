// xl/styles.xml from the book's style registry.
#pragma once

#include "model/workbook.hpp"
#include "writer/plan.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer {

void write_styles_part(XmlOut& out, const model::Workbook& book, const Plan& plan);

}  // namespace tova::writer
