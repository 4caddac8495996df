// EUC-JP and Shift-JIS are two arithmetic layouts of the same JIS X 0208
// rows and cells, so the conversion between them needs no table. What lies
// outside JIS X 0208 on either side (JIS X 0212, the IBM extensions) is looked
// up through EUC-JP-MS, the EUC-JP form of code page 932.
#include <cstdint>

#include "platform/encoding.hpp"
#include "platform/iconv_pool.hpp"

namespace tova::enc {
namespace {

constexpr unsigned char kSingleShift2 = 0x8E;  // EUC-JP prefix of a half-width katakana
constexpr unsigned char kSingleShift3 = 0x8F;  // EUC-JP prefix of a JIS X 0212 character
constexpr char kGetaMark[] = "\xA2\xAE";       // 〓, for characters EUC-JP has no room for
constexpr char kNoCharacter = '?';             // a lone lead byte, or a character code page 932 lacks

void put(std::string& out, unsigned value) { out += static_cast<char>(static_cast<uint8_t>(value)); }

// JIS row and cell (each 0x21-0x7E) to the Shift-JIS pair.
void put_sjis_of_jis(std::string& out, uint8_t row, uint8_t cell) {
    uint8_t s1, s2;
    if (row & 1) {
        s1 = static_cast<uint8_t>((row + 1) / 2 + 0x70);
        s2 = static_cast<uint8_t>(cell + 0x1F);
    } else {
        s1 = static_cast<uint8_t>(row / 2 + 0x70);
        s2 = static_cast<uint8_t>(cell + 0x7D);
    }
    if (s1 >= 0xA0) s1 = static_cast<uint8_t>(s1 + 0x40);
    if (s2 >= 0x7F) s2 = static_cast<uint8_t>(s2 + 1);
    put(out, s1);
    put(out, s2);
}

// A Shift-JIS pair outside the user-defined area to the EUC-JP pair.
void put_euc_of_sjis(std::string& out, uint8_t lead, uint8_t trail) {
    uint8_t b1 = lead >= 0xE0 ? static_cast<uint8_t>(lead - 0x40) : lead;
    uint8_t b2 = trail >= 0x80 ? static_cast<uint8_t>(trail - 1) : trail;
    auto twice_row = static_cast<uint8_t>((b1 - 0x70) * 2);
    if (b2 >= 0x9E) {
        put(out, twice_row + 0x80);
        put(out, b2 + 0x03);
    } else {
        put(out, twice_row - 1 + 0x80);
        put(out, b2 + 0x61);
    }
}

bool is_half_width_katakana_sjis(uint8_t byte) { return byte >= 0xA0 && byte <= 0xDF; }
bool is_half_width_katakana_euc(uint8_t byte) { return byte >= 0xA1 && byte <= 0xDF; }
bool is_user_defined_lead(uint8_t byte) { return byte >= 0xF0 && byte <= 0xF9; }
bool is_ibm_extension_lead(uint8_t byte) { return byte >= 0xFA; }

// One character through EUC-JP-MS, or `missing` when the other side lacks it.
std::string_view through_euc_jp_ms(IconvPool& pool, std::string_view character, std::string_view missing,
                                   std::string& converted) {
    auto result = pool.convert_whole(character);
    if (!result) return missing;
    converted = std::move(*result);
    return converted;
}

constinit IconvPool g_sjis_of_euc_jp_ms("CP932", "EUC-JP-MS");
constinit IconvPool g_euc_jp_ms_of_sjis("EUC-JP-MS", "CP932");

std::string_view sjis_of_jis_x0212(std::string_view euc, std::string& converted) {
    return through_euc_jp_ms(g_sjis_of_euc_jp_ms, euc, std::string_view(&kNoCharacter, 1), converted);
}

std::string_view euc_of_ibm_extension(std::string_view sjis, std::string& converted) {
    return through_euc_jp_ms(g_euc_jp_ms_of_sjis, sjis, kGetaMark, converted);
}

}  // namespace

std::string euc_to_sjis(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::string converted;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<uint8_t>(text[i]);
        const size_t length = char_length(kEucJp, text, i);
        if (trail_bytes(kEucJp, byte) == 0) {
            put(out, byte);
        } else if (length == 1) {
            out += kNoCharacter;
        } else if (byte == kSingleShift2) {
            auto kana = static_cast<uint8_t>(text[i + 1]);
            if (is_half_width_katakana_euc(kana)) put(out, kana);
            else out += kNoCharacter;
        } else if (byte == kSingleShift3) {
            out += sjis_of_jis_x0212(text.substr(i, length), converted);
        } else {
            put_sjis_of_jis(out, static_cast<uint8_t>(byte - 0x80), static_cast<uint8_t>(text[i + 1] - 0x80));
        }
        i += length;
    }
    return out;
}

std::string sjis_to_euc(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    std::string converted;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<uint8_t>(text[i]);
        const size_t length = char_length(kShiftJis, text, i);
        if (is_half_width_katakana_sjis(byte)) {
            put(out, kSingleShift2);
            put(out, byte);
        } else if (trail_bytes(kShiftJis, byte) == 0) {
            put(out, byte);
        } else if (length == 1) {
            out += kNoCharacter;
        } else if (is_user_defined_lead(byte)) {
            out += kGetaMark;
        } else if (is_ibm_extension_lead(byte)) {
            out += euc_of_ibm_extension(text.substr(i, length), converted);
        } else {
            put_euc_of_sjis(out, byte, static_cast<uint8_t>(text[i + 1]));
        }
        i += length;
    }
    return out;
}

}  // namespace tova::enc
