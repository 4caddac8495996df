/*
 * Builds small spreadsheet packages for tests. package_members assembles the member list of a
 * minimal workbook: content types, root relationships, the workbook and its relationships, then
 * worksheets and the optional styles and shared strings parts. write_package zips such a list to
 * disk in the order given. with_declared_size takes an archive's bytes and rewrites one member's
 * uncompressed size in both its local and central headers, so readers can be tested against sizes
 * that lie. coloured_package_members builds on package_members, then patches in a theme part and
 * its relationship.
 */
#include "support/xlsx_packages.hpp"

#include <gtest/gtest.h>

#include "platform/zip_package.hpp"

namespace tova::test {

// Members go into the archive in vector order. A failed ASSERT returns from this helper alone: the
// test is marked failed, the file may be left unfinished, and a caller that must stop there checks
// HasFatalFailure.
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

// Ids follow sheet position. With two worksheets the workbook lists Sheet1/rId1 and Sheet2/rId2,
// and the parts are xl/worksheets/sheet1.xml and sheet2.xml. Styles and shared strings take rIdS
// and rIdT, which no numbered id can equal. An empty styles or shared_strings string leaves out
// both the part and its relationship.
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
    // The four fixed members come first, followed by worksheets, styles and shared strings in that
    // order. The content types declare only a default for .xml, with no per-part overrides.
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

// The archive is taken by value and the edited copy returned; compressed sizes and data are
// untouched. The local header (PK\x03\x04) keeps the uncompressed size at offset 22, the name
// length at 26 and the name at 30. The central header (PK\x01\x02) keeps them at 24, 28 and 46.
// Every header whose stored name equals member is changed.
std::string with_declared_size(std::string archive, const std::string& member, uint32_t size) {
    struct Header {
        const char* signature;
        size_t size_at, name_length_at, name_at;
    };
    for (const Header& h : {Header{"PK\x03\x04", 22, 26, 30}, Header{"PK\x01\x02", 24, 28, 46}}) {
        // The search resumes four bytes on, past the signature just found, so each occurrence is
        // visited once.
        for (size_t at = archive.find(h.signature); at != std::string::npos; at = archive.find(h.signature, at + 4)) {
            // The name length is two bytes, little-endian: bytes 05 00 give 5.
            size_t length = static_cast<uint8_t>(archive[at + h.name_length_at]) | static_cast<uint8_t>(archive[at + h.name_length_at + 1]) << 8;
            if (archive.compare(at + h.name_at, length, member) != 0 || length != member.size()) continue;
            // The size is written little-endian: 0x12345678 becomes bytes 78 56 34 12.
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

namespace tova::test {

std::vector<PackageMember> coloured_package_members() {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string styles =
        "<styleSheet xmlns=\"" + main + "\">"
        "<fonts count=\"4\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/></font>"
        "<font><sz val=\"11\"/><color indexed=\"10\"/><name val=\"Calibri\"/></font>"
        "<font><sz val=\"11\"/><color theme=\"4\"/><name val=\"Calibri\"/></font>"
        "<font><sz val=\"11\"/><color theme=\"4\" tint=\"0.39997558519241921\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"5\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor indexed=\"13\"/><bgColor indexed=\"64\"/></patternFill></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor theme=\"0\"/></patternFill></fill>"
        "<fill><patternFill patternType=\"solid\"><fgColor theme=\"5\" tint=\"-0.25\"/></patternFill></fill></fills>"
        "<borders count=\"3\"><border><left/><right/><top/><bottom/><diagonal/></border>"
        "<border><left style=\"thin\"><color indexed=\"12\"/></left><right/><top/><bottom/><diagonal/></border>"
        "<border><left style=\"thin\"><color theme=\"11\"/></left><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellXfs count=\"7\"><xf fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "<xf fontId=\"1\" fillId=\"0\" borderId=\"0\"/><xf fontId=\"2\" fillId=\"0\" borderId=\"0\"/>"
        "<xf fontId=\"3\" fillId=\"0\" borderId=\"0\"/><xf fontId=\"0\" fillId=\"2\" borderId=\"1\"/>"
        "<xf fontId=\"0\" fillId=\"3\" borderId=\"0\"/><xf fontId=\"0\" fillId=\"4\" borderId=\"2\"/></cellXfs>"
        "</styleSheet>";
    const std::string strings = "<sst xmlns=\"" + main + "\"><si><r><rPr><b/></rPr><t>bold</t></r><r><t xml:space=\"preserve\"> plain</t></r></si></sst>";
    std::string cells = "<row r=\"1\">";
    // Cell i, for i from 1 to 6, is column 'A' + i - 1 with style i. A1 gets s=1 and F1 gets s=6,
    // leaving format 0 unused; the cells hold no value.
    for (int i = 1; i <= 6; ++i) cells += "<c r=\"" + std::string(1, static_cast<char>('A' + i - 1)) + "1\" s=\"" + std::to_string(i) + "\"/>";
    cells += "</row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c>"
             "<c r=\"B2\" t=\"inlineStr\"><is><r><t>a_x000D_</t></r><r><rPr><i/></rPr><t>b</t></r></is></c></row>";
    std::string worksheet = worksheet_xml(cells);
    // sheetPr is inserted just before sheetData because the worksheet schema puts it ahead of
    // sheetData, and worksheet_xml offers no other slot.
    worksheet.insert(worksheet.find("<sheetData>"), "<sheetPr><tabColor theme=\"4\" tint=\"0.5\"/></sheetPr>");
    std::vector<PackageMember> members = package_members({worksheet}, styles, strings);
    const std::string theme =
        "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"t\"><a:themeElements>"
        "<a:clrScheme name=\"s\"><a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
        "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1><a:dk2><a:srgbClr val=\"44546A\"/></a:dk2>"
        "<a:lt2><a:srgbClr val=\"E7E6E6\"/></a:lt2><a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1>"
        "<a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2><a:accent3><a:schemeClr val=\"bg1\"/></a:accent3>"
        "</a:clrScheme></a:themeElements></a:theme>";
    // package_members takes no theme, so the theme relationship is spliced in afterwards, before
    // the closing tag of the workbook's relationships. The theme part itself is then appended as
    // the last member.
    for (PackageMember& member : members)
        if (member.name == "xl/_rels/workbook.xml.rels")
            member.content.insert(member.content.find("</Relationships>"),
                                  "<Relationship Id=\"rIdM\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                  "relationships/theme\" Target=\"theme/theme1.xml\"/>");
    members.push_back({"xl/theme/theme1.xml", theme});
    return members;
}

}  // namespace tova::test
