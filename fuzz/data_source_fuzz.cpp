// Data files and statement files of any shape load or fail cleanly.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.hpp"
#include "load/data_source.hpp"
#include "property/put_statements.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The process id keeps parallel fuzz workers off each other's file. Because the string is
    // static, it is built once and reused for every input.
    static const std::string path = "/tmp/tova-fuzz-" + std::to_string(::getpid()) + ".csv";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // The first byte is held back for option bits. A one-byte input writes an empty file.
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    tova::fuzz::ScratchBook book("CHARSET=UTF8");
    tova::load::DataSourceRequest request;
    request.path = path;
    // Bit 0 sets the separator and bit 1 allows EUC-JP; for example, a first byte of 3 sets both.
    request.separator = data[0] & 1;
    request.euc_jp_possible = (data[0] & 2) != 0;
    request.run_statements = tova::property::put_values;  // "!" lines are statements
    tova::load::tob_load_datasource(*book.get(), 0, request, tova::load::DataTarget{});
    std::string run = "FILE=\"" + path + "\"";
    TOVA_read_file(book.get(), run.c_str());
    return 0;
}
