// Reading a whole .xlsx/.xlsm package into the workbook model, or only its
// sheet names. The archive is read member by member through the capped zip
// reader: worksheets and the shared strings stream through the XML scanner
// without being unpacked, every other member is kept in a memory file of its
// name so that saving the book back into the package can write it unchanged.
#pragma once

#include <string>

#include "model/workbook.hpp"
#include "platform/zip_reader.hpp"
#include "reader/xlsx_book_settings.hpp"
#include "tova_api.h"

namespace tova::reader {

struct PackageOptions {
    bool load_mode = false;     // formula cells take their cached values as their values
    bool keep_members = true;   // unpack the members saving keeps into memory files
    zip::UnpackLimits limits;
};

struct PackageOutcome {
    bool macro_enabled = false;    // the package carries a VBA project
    bool shared_formulas = false;  // a worksheet holds shared formulas
    BookSettings book;             // for the book record
};

// Results: 0; -101 the archive cannot be opened (or is no zip archive); -4
// no workbook part, or a hostile archive (unsafe member name, zip bomb);
// -2 memory; -1 a damaged member or malformed XML; -9 a kept fragment beyond
// its bound. Every failure but -2 and -101 leaves its message in the log.
int read_package(const std::string& path, bool in_memory, model::Workbook& book, const PackageOptions& options,
                 PackageOutcome& outcome, XLS_LOG& log);

// Creates one sheet per sheet of the workbook part, named as it names them.
// Results as read_package.
int list_package_sheets(const std::string& path, bool in_memory, model::Workbook& book, XLS_LOG& log);

}  // namespace tova::reader
