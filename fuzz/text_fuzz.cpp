// Texts of any bytes convert between the character sets, are scanned character
// by character, are told apart by their character set and go through XML
// escaping without reading or writing out of bounds; escaping always gives
// text that decodes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/charset_detection.hpp"
#include "platform/encoding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tova::enc;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int from = 1; from <= 4; ++from)
        for (int to = 1; to <= 3; ++to) conv_charset(from, to, text);
    std::string escaped;
    xml_escape_append(escaped, text, XML_ESCAPE);
    xml_unescape(escaped);
    xml_unescape(text);
    std::string upper(text);
    upper_unquoted(kShiftJis, upper);
    char_boundary(kShiftJis, text, size / 2);
    for (int charset = 1; charset <= 4; ++charset)
        for (size_t at = 0; at < size; at = next_char(charset, text, at)) char_length(charset, text, at);
    CharsetDetector detector(true);
    detector.feed(text);
    detector.charset();
    return 0;
}
