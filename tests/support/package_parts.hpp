// The parts of a saved package, read back through the library's own unpacking,
// for comparing two saves of the same book.
#pragma once

#include <map>
#include <string>

namespace tova::test {

using PackageParts = std::map<std::string, std::string>;

// The parts of the package on disk at `path` and their contents (empty when it
// does not unpack). The core properties carry the time of saving and are left out.
PackageParts package_parts(const std::string& path);

// Empty when both hold the same parts; else the first part that differs, and where.
std::string first_difference(const PackageParts& got, const PackageParts& expected);

}  // namespace tova::test
