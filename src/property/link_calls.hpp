// Hyperlinks on cells and pictures handed over in memory, from the C interface.
#pragma once

#include "tova_api.h"

namespace tova::property {

// A link from a cell that holds a value to a cell of another sheet, or to an
// outside address: 0, or -3 when the cell or an argument is missing.
int sheet_hyperlink(XLS_BOOK& book, const char* cell_ref, const char* sheet_name, const char* target);
int external_hyperlink(XLS_BOOK& book, const char* cell_ref, const char* address);

// A picture whose bytes the caller holds, placed at a cell of the current
// sheet (the bytes are copied), with an optional link address.
int put_image_memory(XLS_BOOK& book, const char* cell_ref, int type, const void* bytes, int count, int width,
                     int height, double scale, double offset_x, double offset_y, const char* address);

}  // namespace tova::property
