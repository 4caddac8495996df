// xl/worksheets/sheet%d.xml, element by element in the order the schema requires.
#pragma once

#include "model/workbook.hpp"
#include "tova_api.h"
#include "writer/plan.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer {

// The sheet at package position `position` (from 0). 0, or a failure left in `log`.
int write_worksheet_part(XmlOut& out, const model::Workbook& book, const Plan& plan, size_t position, XLS_LOG& log);

// The cells of one sheet, rows in memory and rows streamed to its rows file.
int write_sheet_data(XmlOut& out, const model::Workbook& book, const model::Sheet& sheet, const Plan& plan,
                     XLS_LOG& log);

// The sheet's data validations, when it has any.
void write_data_validations(XmlOut& out, const model::Workbook& book, int32_t sheet_index);

// After the sheet's drawings: its form controls, its tables and its sparkline groups.
void write_controls(XmlOut& out, const Plan& plan, size_t position);
void write_table_parts(XmlOut& out, const SheetRelationships& rels);
void write_sparkline_groups(XmlOut& out, const model::Workbook& book, int32_t sheet_index);
// The sheet's conditional formats, each rule with its priority and the plan's dxfId.
void write_conditional_formatting(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t sheet_index);

}  // namespace tova::writer
