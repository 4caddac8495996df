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
