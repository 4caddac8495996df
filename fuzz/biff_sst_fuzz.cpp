// Shared string tables of any bytes, cut into records at any places, decode
// without reading beyond the gathered records. The first byte of the input
// chooses the record length the rest is cut into.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "reader/biff_sst.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = size_t{data[0]} + 1;
    std::span<const uint8_t> rest(data + 1, size - 1);
    std::vector<std::span<const uint8_t>> pieces;
    for (size_t at = 0; at < rest.size(); at += piece)
        pieces.push_back(rest.subspan(at, std::min(piece, rest.size() - at)));
    std::vector<std::string> strings;
    tova::reader::decode_shared_strings(pieces, strings);
    return 0;
}
