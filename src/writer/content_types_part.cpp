// [Content_Types].xml: a content type for every part of the package, by
// extension (Default) or by part name (Override).
#include <algorithm>

#include "writer/package_parts.hpp"

namespace tova::writer {
namespace {

// write_override appends a suffix such as "styles+xml" to this prefix to form the full content
// type.
constexpr std::string_view kSpreadsheetMl = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
constexpr int32_t kJpeg = 202;

// In the order the defaults are written.
constexpr int32_t kImageTypes[] = {201, kJpeg, 203, 204, 205, 207, 206};

void write_default(XmlOut& out, std::string_view extension, std::string_view type) {
    // Extension and type are written raw, unescaped; every caller passes a constant or a derived
    // extension.
    out.raw("<Default Extension=\"").raw(extension).raw("\" ContentType=\"").raw(type).raw("\"/>");
}

// Some overrides are written with a space before "/>".
void write_override(XmlOut& out, std::string_view part, std::string_view type_base, std::string_view type = {},
                    bool spaced_close = false) {
    // type_base and type are simply joined, so a caller may pass the whole type as type_base and
    // leave type empty.
    out.raw("<Override PartName=\"").raw(part).raw("\" ContentType=\"").raw(type_base).raw(type);
    out.raw(spaced_close ? "\" />" : "\"/>");
}

void write_numbered_overrides(XmlOut& out, int32_t count, std::string_view prefix, std::string_view type_base,
                              std::string_view type, bool spaced_close = false) {
    std::string part;
    // Parts are numbered from 1 to count, so a count of 0 writes nothing; e.g. count 2 with
    // "/xl/comments" gives /xl/comments1.xml and /xl/comments2.xml.
    for (int32_t k = 1; k <= count; ++k) {
        part.assign(prefix).append(std::to_string(k)).append(".xml");
        write_override(out, part, type_base, type, spaced_close);
    }
}

void write_image_defaults(XmlOut& out, const PackageListing& listing) {
    auto listed = [&](int32_t type) {
        return std::find(listing.image_types.begin(), listing.image_types.end(), type) != listing.image_types.end();
    };
    for (int32_t type : kImageTypes) {
        if (!listed(type)) continue;
        // The extension is whatever follows the last dot of the media part name built for index 0.
        const std::string name = media_part_name(type, 0);
        write_default(out, name.substr(name.rfind('.') + 1), image_content_type(type));
    }
    // The thumbnail's default is added only when kJpeg is not among the listed types, whose
    // default the loop above has already written.
    if (listing.thumbnail && !listed(kJpeg)) write_default(out, "jpeg", "image/jpeg");
}

// These overrides and defaults are written for every package, whatever the listing holds.
void write_fixed_types(XmlOut& out, bool macro_enabled) {
    write_override(out, "/xl/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml");
    write_override(out, "/xl/styles.xml", kSpreadsheetMl, "styles+xml");
    write_default(out, "bin", "application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings");
    write_default(out, "rels", "application/vnd.openxmlformats-package.relationships+xml");
    write_default(out, "xml", "application/xml");
    // The workbook part's type depends on whether macros are enabled.
    if (macro_enabled)
        write_override(out, "/xl/workbook.xml", "application/vnd.ms-excel.sheet.macroEnabled.main+xml");
    else
        write_override(out, "/xl/workbook.xml", kSpreadsheetMl, "sheet.main+xml");
    write_override(out, "/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml");
}

void write_sheet_object_types(XmlOut& out, const PackageListing& listing) {
    // Comments and tables are written with the spaced close; controls are not.
    write_numbered_overrides(out, listing.comment_sheets, "/xl/comments", kSpreadsheetMl, "comments+xml", true);
    write_numbered_overrides(out, listing.tables, "/xl/tables/table", kSpreadsheetMl, "table+xml", true);
    write_numbered_overrides(out, listing.controls, "/xl/ctrlProps/ctrlProp",
                             "application/vnd.ms-excel.controlproperties+xml", {});
    // A single vml default covers every vml drawing once at least one exists.
    if (listing.vml_drawings > 0)
        write_default(out, "vml", "application/vnd.openxmlformats-officedocument.vmlDrawing");
}

void write_drawing_and_sheet_types(XmlOut& out, const Plan& plan) {
    const PackageListing& listing = plan.listing;
    if (listing.custom_properties)
        write_override(out, "/docProps/custom.xml", "application/vnd.openxmlformats-officedocument.custom-properties+xml");
    write_numbered_overrides(out, listing.charts, "/xl/charts/chart",
                             "application/vnd.openxmlformats-officedocument.drawingml.chart+xml", {});
    write_numbered_overrides(out, listing.drawings, "/xl/drawings/drawing",
                             "application/vnd.openxmlformats-officedocument.drawing+xml", {});
    // The sheet count comes from plan.sheets rather than from the listing.
    write_numbered_overrides(out, static_cast<int32_t>(plan.sheets.size()), "/xl/worksheets/sheet", kSpreadsheetMl,
                             "worksheet+xml");
}

}  // namespace

void write_content_types_part(XmlOut& out, const model::Workbook&, const Plan& plan) {
    // Groups are written in a fixed order: image defaults, fixed types, sheet objects, then
    // drawings and sheets. The shared strings and core properties overrides follow and are always
    // written, and the workbook argument is not used.
    out.raw(kXmlDeclaration).raw("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">");
    write_image_defaults(out, plan.listing);
    write_fixed_types(out, plan.settings.macro_enabled);
    write_sheet_object_types(out, plan.listing);
    write_drawing_and_sheet_types(out, plan);
    write_override(out, "/xl/sharedStrings.xml", kSpreadsheetMl, "sharedStrings+xml");
    write_override(out, "/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    out.raw("</Types>");
}

}  // namespace tova::writer
