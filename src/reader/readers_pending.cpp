// Packages cannot be read yet: their readers report the file as unsupported.
#include "reader/readers.hpp"

namespace tova::reader {

int tob_read_excel2007(XLS_BOOK&, const std::string&, bool) { return -4; }
int tob_list_excel2007(XLS_BOOK&, const std::string&, bool) { return -4; }

}  // namespace tova::reader
