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

std::string with_declared_size(std::string archive, const std::string& member, uint32_t size) {
    struct Header {
        const char* signature;
        size_t size_at, name_length_at, name_at;
    };
    for (const Header& h : {Header{"PK\x03\x04", 22, 26, 30}, Header{"PK\x01\x02", 24, 28, 46}}) {
        for (size_t at = archive.find(h.signature); at != std::string::npos; at = archive.find(h.signature, at + 4)) {
            size_t length = static_cast<uint8_t>(archive[at + h.name_length_at]) | static_cast<uint8_t>(archive[at + h.name_length_at + 1]) << 8;
            if (archive.compare(at + h.name_at, length, member) != 0 || length != member.size()) continue;
            for (int i = 0; i < 4; ++i) archive[at + h.size_at + i] = static_cast<char>(size >> (8 * i));
        }
    }
    return archive;
}

std::string worksheet_xml(const std::string& sheet_data) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           sheet_data + "</sheetData></worksheet>";
}

}  // namespace tova::test
