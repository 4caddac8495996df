#include "support/xlsx_packages.hpp"

#include <gtest/gtest.h>

#include "platform/zip_package.hpp"

namespace tova::test {

void write_package(const std::string& path, const std::vector<PackageMember>& members) {
    zip::set_archive_switch(-1);
    zip::ArchiveWriter writer;
    ASSERT_EQ(writer.open(path), 0) << path;
    for (const PackageMember& member : members) {
        ASSERT_EQ(writer.begin_entry(member.name), 0) << member.name;
        ASSERT_EQ(writer.write(member.content.data(), member.content.size()), 0);
        ASSERT_EQ(writer.end_entry(), 0);
    }
    ASSERT_EQ(writer.close(), 0);
}

std::vector<PackageMember> package_members(const std::vector<std::string>& worksheets, const std::string& styles,
                                           const std::string& shared_strings) {
    const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string sheets, relationships;
    std::vector<PackageMember> parts;
    for (size_t i = 0; i < worksheets.size(); ++i) {
        std::string n = std::to_string(i + 1);
        sheets += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        relationships += "<Relationship Id=\"rId" + n + "\" Type=\"" + ns + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts.push_back({"xl/worksheets/sheet" + n + ".xml", worksheets[i]});
    }
    if (!styles.empty()) {
        relationships += "<Relationship Id=\"rIdS\" Type=\"" + ns + "/styles\" Target=\"styles.xml\"/>";
        parts.push_back({"xl/styles.xml", styles});
    }
    if (!shared_strings.empty()) {
        relationships += "<Relationship Id=\"rIdT\" Type=\"" + ns + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.push_back({"xl/sharedStrings.xml", shared_strings});
    }
    std::vector<PackageMember> members = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Type=\"" + ns + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" + ns +
                                "\"><sheets>" + sheets + "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + relationships + "</Relationships>"},
    };
    members.insert(members.end(), parts.begin(), parts.end());
    return members;
}

std::string worksheet_xml(const std::string& sheet_data) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           sheet_data + "</sheetData></worksheet>";
}

}  // namespace tova::test
