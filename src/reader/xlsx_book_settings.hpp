// What a package says of the book as a whole beside its sheets: the document
// properties, the final mark, the backup switch and the window, as the book
// statements set them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reader/xml_scanner.hpp"

namespace tova::reader {

// The window of the workbook's first view, in the units its attributes have.
struct WorkbookWindow {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct BookSettings {
    // Decoded UTF-8, as written; empty when the package has none.
    std::string title, subject, keywords, description, creator, company, manager;
    bool final = false;   // the custom property that marks the book final
    std::vector<std::string> unheld;  // the properties given that the book record has no field for
    bool backup = false;  // workbookPr backupFile
    std::optional<WorkbookWindow> window;
};

// The properties of docProps/core.xml, docProps/app.xml or docProps/custom.xml,
// whichever part the scanner reads. Malformed XML ends the part without a
// failure, keeping what came before it; only the input's own failures return.
int read_document_properties(XmlScanner& scanner, BookSettings& out);

}  // namespace tova::reader
