// Conversions between code page 932 and Unicode through glibc iconv.
#include <errno.h>

#include <optional>

#include "platform/encoding.hpp"
#include "platform/iconv_converter.hpp"
#include "platform/utf8.hpp"

namespace tova::enc {
namespace {

// Single bytes that Windows maps although they are no characters of code page
// 932; glibc rejects them, so they are mapped here, in both directions alike.
struct SingleByte {
    unsigned char byte;
    char32_t code;
};
constexpr SingleByte kWindowsSingleBytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};

std::optional<char32_t> windows_code_of(unsigned char byte) {
    for (const auto& entry : kWindowsSingleBytes)
        if (entry.byte == byte) return entry.code;
    return std::nullopt;
}

std::optional<char> windows_byte_of(char32_t code) {
    for (const auto& entry : kWindowsSingleBytes)
        if (entry.code == code) return static_cast<char>(entry.byte);
    return std::nullopt;
}

bool is_ascii(std::string_view text) {
    unsigned char any = 0;
    for (char c : text) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

const IconvConverter& cp932_decoder() {
    thread_local const IconvConverter converter("UTF-8", "CP932");
    return converter;
}

const IconvConverter& cp932_encoder() {
    thread_local const IconvConverter converter("CP932", "UTF-8");
    return converter;
}

// Handles the input iconv stopped at: writes what stands for it and returns
// the number of bytes it takes up (at least 1).
using Repair = size_t (*)(std::string_view text, size_t at, std::string& out);

size_t repair_cp932(std::string_view text, size_t at, std::string& out) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (auto code = windows_code_of(byte)) {
        append_utf8(out, *code);
        return 1;
    }
    out += kReplacementUtf8;
    // An unassigned pair is one bad character, not a bad byte and an ASCII one.
    return char_length(kShiftJis, text, at);
}

size_t repair_utf8(std::string_view text, size_t at, std::string& out) {
    Utf8Char ch = decode_utf8(text, at);
    out += ch.valid ? windows_byte_of(ch.code).value_or('?') : '?';
    return ch.length;
}

std::string convert(const IconvConverter& converter, std::string_view text, Repair repair) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
    char chunk[4096];
    size_t at = 0;
    while (at < text.size()) {
        char* in = const_cast<char*>(text.data() + at);  // iconv does not write its input
        size_t in_left = text.size() - at;
        char* produced = chunk;
        size_t room = sizeof chunk;
        size_t result = iconv(converter.get(), &in, &in_left, &produced, &room);
        int error = errno;
        out.append(chunk, static_cast<size_t>(produced - chunk));
        at = text.size() - in_left;
        if (result == static_cast<size_t>(-1) && error != E2BIG) at += repair(text, at, out);
    }
    return out;
}

std::string convert_or_keep(const IconvConverter& converter, std::string_view text, Repair repair) {
    if (is_ascii(text) || !converter.ok()) return std::string(text);
    return convert(converter, text, repair);
}

}  // namespace

std::optional<std::string> IconvConverter::convert_whole(std::string_view text) const {
    if (!ok()) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[64];
    char* in = const_cast<char*>(text.data());  // iconv does not write its input
    size_t in_left = text.size();
    char* produced = out;
    size_t room = sizeof out;
    if (iconv(cd_, &in, &in_left, &produced, &room) == static_cast<size_t>(-1) || in_left != 0) return std::nullopt;
    return std::string(out, static_cast<size_t>(produced - out));
}

std::string sjis_to_utf8(std::string_view text) { return convert_or_keep(cp932_decoder(), text, repair_cp932); }

std::string utf8_to_sjis(std::string_view text) { return convert_or_keep(cp932_encoder(), text, repair_utf8); }

std::string utf16be_to_sjis(std::string_view bytes) { return utf8_to_sjis(utf16be_to_utf8(bytes)); }

}  // namespace tova::enc
