// Changes to parts of a package that a template update keeps: each finds what
// it needs in the part's text and touches nothing else, so that the rest of
// the part stays byte for byte as the template wrote it. Prefixed element
// names, either quote character and any attribute order are understood.
#pragma once

#include <string>
#include <string_view>

namespace tova::writer {

// Adds an Override giving `part_name` ("/xl/sharedStrings.xml") its content
// type before the closing </Types>, wherever white space around it leaves it;
// nothing when the part has one already. False when there is no </Types>.
bool add_content_type(std::string& types, std::string_view part_name, std::string_view content_type);

// Adds a relationship of `type` to `target` under an id that no relationship
// of the part has ("rId" and one above the highest such number met, whatever
// the attributes' order), before the closing </Relationships>; nothing when a
// relationship of that type is there already. False when there is no
// </Relationships>.
bool add_relationship(std::string& relationships, std::string_view type, std::string_view target);

// The workbook's calcPr: with `rewrite_calc_id` a calcId of six characters
// becomes 145621 (another length stays); with `full_calc_on_load` the
// application is asked to recalculate every formula on opening (a calcPr is
// added where the schema puts it when there is none).
void patch_calculation(std::string& workbook, bool rewrite_calc_id, bool full_calc_on_load);

// Readies the shared strings part for more <si> elements: its count and
// uniqueCount attributes, where present, take the values given, and
// `insert_at` receives where the new elements go (before the closing tag; a
// self-closing root is opened). False when the part has no root element.
bool prepare_string_items(std::string& strings, long long count, long long unique_count, size_t& insert_at);

// A worksheet's text after </sheetData> with its mergeCells element replaced
// by `merges` (empty: removed), or `merges` inserted where the schema wants
// it when there was none.
std::string tail_with_merges(std::string_view tail, std::string_view merges);

// The qualified name of the element a start tag opens ("worksheet", "x:worksheet").
std::string_view start_tag_name(std::string_view start_tag);

// A start tag whose element is prefixed but declares no default namespace
// gains one (the SpreadsheetML namespace), so that unprefixed elements
// written inside it mean what they say.
std::string with_default_namespace(std::string_view start_tag);

}  // namespace tova::writer
