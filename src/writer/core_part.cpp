// docProps/core.xml: title, subject, keywords, description, author and the
// time of the save.
#include <cstdio>

#include "writer/package_parts.hpp"

namespace tova::writer {
namespace {

// W3CDTF in UTC.
std::string timestamp(std::time_t now) {
    // The struct is zero-initialised so every field is defined before gmtime_r, the reentrant
    // POSIX call, fills it from now in UTC.
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    // struct tm counts years from 1900 and months from 0, hence the +1900 and the +1; the Z suffix
    // marks the time as UTC.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

void write_optional_element(XmlOut& out, std::string_view tag, std::string_view text) {
    // An empty value leaves the element out entirely rather than writing it empty.
    if (!text.empty()) out.text_element(tag, text);
}

void write_date_element(XmlOut& out, std::string_view tag, std::string_view stamp) {
    // The stamp is written raw, without escaping; timestamp gives it only digits, dashes, colons,
    // T and Z.
    out.raw('<').raw(tag).raw(" xsi:type=\"dcterms:W3CDTF\">").raw(stamp).raw("</").raw(tag).raw('>');
}

}  // namespace

void write_core_part(XmlOut& out, const model::Workbook&, const Plan& plan) {
    const SaveSettings& settings = plan.settings;
    // One stamp serves both created and modified, so the two values always match.
    const std::string stamp = timestamp(settings.now);
    out.raw(kXmlDeclaration)
        .raw("<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
             "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
             "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">");
    write_optional_element(out, "dc:title", settings.title);
    write_optional_element(out, "dc:subject", settings.subject);
    write_optional_element(out, "cp:keywords", settings.keywords);
    write_optional_element(out, "dc:description", settings.description);
    // Unlike the optional fields, creator is written even when it is empty, and it also fills
    // lastModifiedBy.
    out.text_element("dc:creator", settings.creator);
    out.text_element("cp:lastModifiedBy", settings.creator);
    write_date_element(out, "dcterms:created", stamp);
    write_date_element(out, "dcterms:modified", stamp);
    out.raw("</cp:coreProperties>");
}

}  // namespace tova::writer
