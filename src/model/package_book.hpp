// What a book read from a package remembers of the package as a whole, so that
// saving the book back into it changes only what the book changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/qfs.hpp"

namespace tova::model {

struct PackageBook {
    int32_t sheets_read = 0;       // the book's first sheets, those the workbook part lists
    std::string workbook_part;     // "xl/workbook.xml", as the package's relationships name it
    std::string strings_part;      // the shared strings part, or where one goes when there is none
    bool has_strings_part = false;
    // The entries of the string table that came from the strings part, in its order.
    int32_t strings_first = 0;
    int32_t strings_read = 0;
    // Entries of the string table the strings part wrote in runs of formats of
    // their own, which the table holds as plain text; ascending.
    std::vector<int32_t> rich_strings;
    // What the package says of the book as a whole that the model does not hold, named for the reader's users.
    std::vector<std::string> left_out;
    // The archive read, for copying the compressed bytes of the members a save
    // keeps: its absolute path (empty when it was a memory file) and identity.
    std::string source_path;
    qfs::FileIdentity source_identity;
};

}  // namespace tova::model
