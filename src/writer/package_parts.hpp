// The package-level parts of a new workbook, one writer per part (each in a
// file of its own), and the pieces several parts share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/workbook.hpp"
#include "writer/plan.hpp"
#include "writer/xml_out.hpp"

namespace tova::writer {

constexpr std::string_view kOfficeRelationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view kPackageRelationship = "http://schemas.openxmlformats.org/package/2006/relationships/";

// <Relationships xmlns="...">, which the relationship parts open with.
void write_relationships_open(XmlOut& out);
// <Relationship Id="rId%d" Type="%s%s" Target="%s"/>
void write_relationship(XmlOut& out, int32_t id, std::string_view type_base, std::string_view type,
                        std::string_view target);

void write_content_types_part(XmlOut& out, const model::Workbook& book, const Plan& plan);  // [Content_Types].xml
void write_package_rels_part(XmlOut& out, const model::Workbook& book, const Plan& plan);   // _rels/.rels
void write_app_part(XmlOut& out, const model::Workbook& book, const Plan& plan);            // docProps/app.xml
void write_core_part(XmlOut& out, const model::Workbook& book, const Plan& plan);           // docProps/core.xml
void write_custom_part(XmlOut& out, const model::Workbook& book, const Plan& plan);         // docProps/custom.xml
void write_workbook_rels_part(XmlOut& out, const model::Workbook& book, const Plan& plan);  // xl/_rels/workbook.xml.rels
void write_theme_part(XmlOut& out, const model::Workbook& book, const Plan& plan);          // xl/theme/theme1.xml
void write_workbook_part(XmlOut& out, const model::Workbook& book, const Plan& plan);       // xl/workbook.xml

// xl/worksheets/_rels/sheet%d.xml.rels of the sheet at package position `position` (from 0).
void write_sheet_rels_part(XmlOut& out, const model::Workbook& book, const Plan& plan, size_t position);

// "media/image%d.png" and its siblings: the name below xl/ of media part `number` of an image type.
std::string media_part_name(int32_t image_type, int32_t number);
// The content type of an image type's media parts.
std::string_view image_content_type(int32_t image_type);

// xl/drawings/drawing%d.xml and xl/drawings/_rels/drawing%d.xml.rels of drawing part `number` (from 1).
void write_drawing_part(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t number);
void write_drawing_rels_part(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t number);

// xl/charts/chart%d.xml of chart part `number` (from 1).
void write_chart_part(XmlOut& out, const model::Workbook& book, const Plan& plan, int32_t number);

}  // namespace tova::writer
