#include "writer/legacy_password.hpp"

#include <cstdint>
#include <cstdio>

namespace tova::writer {

std::string legacy_password_hash(std::string_view password) {
    uint16_t hash = 0;
    for (size_t i = 0; i < password.size(); ++i) {
        // Each byte sign-extended to 16 bits, rotated left by its position within 15 bits.
        uint64_t c = static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(password[i])));
        uint64_t v = i + 1 < 48 ? c << (i + 1) : 0;
        hash ^= static_cast<uint16_t>((v >> 15) | (v & 0x7FFF));
    }
    hash ^= static_cast<uint16_t>(password.size()) ^ 0xCE4B;
    char text[8];
    std::snprintf(text, sizeof text, "%04X", hash);
    return text;
}

}  // namespace tova::writer
