// Compound documents of any shape give a stream or a precise refusal, never a
// read outside the file, an endless walk or an allocation beyond its size.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "reader/compound_document.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> stream;
    tova::reader::read_compound_stream({data, size}, {"Workbook", "Book"}, stream);
    return 0;
}
