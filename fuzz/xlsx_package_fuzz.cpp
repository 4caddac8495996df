// Any bytes as a whole package: read into a workbook or refused with a clean code.
#include <cstddef>
#include <cstdint>

#include "model/workbook.hpp"
#include "platform/mfile.hpp"
#include "reader/xlsx_package.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tova;
    mem::MFILE* archive = mem::mopen("fuzz.xlsx", "wb");
    mem::mwrite(data, 1, size, archive);
    mem::mclose(archive);
    model::Workbook book;
    reader::PackageOptions options;
    options.limits.member_bytes = options.limits.total_bytes = uint64_t{64} << 20;
    reader::PackageOutcome outcome;
    XLS_LOG log{};
    reader::read_package("fuzz.xlsx", true, book, options, outcome, log);
    mem::mfreeall();
    return 0;
}
