// The compound document container of .xls files: a file of 512-byte sectors
// whose allocation table chains them into named streams. Pure code over the
// bytes of the whole file: it hands back one stream's bytes or says precisely
// why it cannot.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tova::reader {

enum class CompoundStatus {
    kOk,
    kNotFound,     // no stream of any of the names
    kUnsupported,  // not a compound document this reader handles (bad or unusual header)
    kBroken,       // a chain leaves the file, loops, or ends before its stream's size
};

struct CompoundResult {
    CompoundStatus status = CompoundStatus::kOk;
    std::string detail;  // what was wrong, for the diagnostic log
};

// Reads the stream of the first name (in the order given) that a stream
// directly below the root storage carries, names compared without regard to
// ASCII case. `stream` receives exactly the stream's declared size.
CompoundResult read_compound_stream(std::span<const uint8_t> file, std::initializer_list<std::string_view> names,
                                    std::vector<uint8_t>& stream);

}  // namespace tova::reader
