// Workbook streams of any bytes fill a book or fail with a clean code: every
// record is read within its length, cells stay on the grid and the sheets.
// An input that is a compound document gives its workbook stream, so that
// whole .xls files seed the search.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "book/book_lifecycle.hpp"
#include "book/work_area.hpp"
#include "kernel/flags.hpp"
#include "reader/compound_document.hpp"
#include "reader/xls_book_reader.hpp"
#include "tova_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tova;
    auto* book = static_cast<XLS_BOOK*>(std::calloc(1, sizeof(XLS_BOOK)));
    create_work_area(*book);
    initialise_book(*book, kFileTypeXls);
    std::vector<uint8_t> stream;
    std::span<const uint8_t> input(data, size);
    if (reader::read_compound_stream(input, {"Workbook", "Book"}, stream).status == reader::CompoundStatus::kOk)
        input = stream;
    reader::read_workbook_stream(*book, input);
    release_book(*book);
    std::free(book);
    return 0;
}
