/*
 * Reads a saved package back into a map from part name to content, and compares two such maps.
 * package_parts unpacks through the library's zip code into a memory space of its own.
 * first_difference reports the first part, in name order, that is absent or differs.
 */
#include "support/package_parts.hpp"

#include <vector>

#include "platform/mfile.hpp"
#include "platform/zip_package.hpp"

namespace tova::test {

PackageParts package_parts(const std::string& path) {
    // Unpacked into a table of its own, so that the caller's memory files stay as they are.
    mem::Space space;
    mem::SpaceScope scope(&space);
    std::vector<std::string> names;
    PackageParts parts;
    // A failed unpack returns an empty map.
    if (zip::unpack(zip::kEntriesInMemory, path, "", 1000, names) != 0) return parts;
    for (const std::string& name : names) {
        const mem::MFILE* file = mem::mfind(name);
        // A part the unpack named but that is not found in memory is left out as well.
        if (name != "docProps/core.xml" && file != nullptr) parts[name].assign(file->data.data(), file->size);
    }
    return parts;
}

std::string first_difference(const PackageParts& got, const PackageParts& expected) {
    for (const auto& [name, content] : expected) {
        auto found = got.find(name);
        if (found == got.end()) return name + " missing";
        if (found->second == content) continue;
        size_t at = 0;
        while (at < content.size() && at < found->second.size() && content[at] == found->second[at]) ++at;
        return name + " differs at " + std::to_string(at) + ": " + found->second.substr(at, 80) + " instead of " +
               content.substr(at, 80);
    }
    // Every expected part has matched by now, so a size difference can only mean parts in got that
    // expected lacks.
    return got.size() == expected.size() ? "" : "extra parts";
}

}  // namespace tova::test
