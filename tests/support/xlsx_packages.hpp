// Small packages built member by member for the reader's tests and fuzzers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tova::test {

struct PackageMember {
    std::string name;
    std::string content;
};

// Writes the members, in order, into a new archive at `path` on disk.
void write_package(const std::string& path, const std::vector<PackageMember>& members);

// The members of a one-workbook package around the given worksheets (sheet
// i named Sheet<i+1>, part xl/worksheets/sheet<i+1>.xml), with optional
// styles and shared strings parts.
std::vector<PackageMember> package_members(const std::vector<std::string>& worksheets,
                                           const std::string& styles = "", const std::string& shared_strings = "");

// The archive's bytes with the member's declared uncompressed size changed in
// its local and central headers, as a zip bomb or a damaged archive lies.
std::string with_declared_size(std::string archive, const std::string& member, uint32_t size);

// A worksheet part around the given sheetData content.
std::string worksheet_xml(const std::string& sheet_data);

}  // namespace tova::test

namespace tova::test {

// A package whose cell formats colour by number, A1..F1 one format each: a
// font of indexed colour 10, of theme colour 4 and of a shade of it; a fill of
// indexed colour 13 with a border of 12; a fill of theme colour 0; a shade of
// theme colour 5 with a border of theme colour 11, which the theme lacks. A2
// holds a shared string and B2 an inline string ("a_x000D_b") written in runs.
// The sheet's tab has a shade of theme colour 4.
std::vector<PackageMember> coloured_package_members();

}  // namespace tova::test
