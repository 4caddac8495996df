// Any bytes scan into tokens or end with a clean code, in whatever pieces they arrive.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reader/xml_scanner.hpp"

namespace {

// Feeds the scanner its input in pieces of at most step bytes, so tokens and attribute values end
// up split across read calls.
class PieceInput : public tova::reader::XmlInput {
public:
    PieceInput(std::string_view text, size_t step) : text_(text), step_(step) {}
    long read(char* buffer, size_t capacity) override {
        // Each read returns the smallest of the buffer capacity, the step and what is left. For
        // example, with step 7, capacity 4096 and 10 bytes left, the reads return 7, then 3, then
        // 0.
        size_t n = std::min({capacity, step_, text_.size()});
        std::copy_n(text_.data(), n, buffer);
        text_.remove_prefix(n);
        return static_cast<long>(n);
    }

private:
    std::string_view text_;
    size_t step_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tova::reader;
    if (size == 0) return 0;
    // The first byte only picks the piece size, 1 to 64, and is not scanned.
    const size_t step = 1 + data[0] % 64;
    PieceInput input(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), step);
    XmlScanner scanner(input);
    // The cap ends inputs that never reach Finish or Error.
    for (int tokens = 0; tokens < 1000000; ++tokens) {
        XmlToken token = scanner.next();
        if (token == XmlToken::Finish || token == XmlToken::Error) break;
        if (token == XmlToken::Start) {
            // Start tokens also have every attribute walked and each value decoded.
            AttributeWalker walker(scanner.attributes());
            std::string_view name, value;
            while (walker.next(name, value)) (void)decoded(value);
        }
    }
    return 0;
}
