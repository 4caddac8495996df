// Any bytes as a template: read, given a value, and saved as an update of it,
// or refused with a clean code.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_support.hpp"
#include "platform/zip_package.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tova;
    static const std::string dir = [] {
        char pattern[] = "/tmp/tova-template-fuzz-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    const std::string input = dir + "/in.xlsx", output = dir + "/out.xlsx";
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    zip::set_archive_switch(-1);
    const std::string list = "CHARSET=UTF8 MODE=CREATE TEMPLATE=\"" + input + "\" BOOK=\"" + output + "\"";
    fuzz::ScratchBook book(list.c_str());
    if (TOVA_put_values(book.get(), "B2=\"fuzz\" C3=3") == 0) TOVA_close_book(book.get(), "SAVE");
    std::remove(output.c_str());
    return 0;
}
