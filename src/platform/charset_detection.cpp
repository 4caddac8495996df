/*
 * Decides a byte stream's character set by running a UTF-8 validator and an EUC-JP validator side
 * by side over every byte fed. Each Sequence counts the trail bytes still due and the range the
 * next one must fall in. A validator that fails is no longer fed, and feed stops once both have
 * failed. charset() is meant to be asked after the last piece; a character cut off at the end
 * leaves its validator incomplete.
 */
#include "platform/charset_detection.hpp"

#include "platform/encoding.hpp"

namespace tova::enc {

void CharsetDetector::feed(std::string_view bytes) {
    for (char c : bytes) {
        // Checked for each byte, so a long file stops being read as soon as neither set fits.
        if (settled()) return;
        const auto byte = static_cast<unsigned char>(c);
        if (utf8_.valid) feed_utf8(byte);
        if (euc_.valid) feed_euc_jp(byte);
    }
}

// As strict as the decoder: no overlong forms, no surrogates, nothing above U+10FFFF.
void CharsetDetector::feed_utf8(unsigned char byte) {
    if (utf8_.due > 0) {
        utf8_.take_trail(byte, 0x80, 0xBF);
        return;
    }
    if (byte < 0x80) return;
    // Set even if the sequence later proves invalid; charset() also requires it to be complete.
    utf8_multibyte_ = true;
    utf8_.low = 0x80;
    utf8_.high = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
        utf8_.due = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        utf8_.due = 2;
        // The narrowed second-byte ranges reject overlong forms (E0, F0), surrogates (ED) and code
        // points above U+10FFFF (F4); later trail bytes fall back to 80 to BF.
        if (byte == 0xE0) utf8_.low = 0xA0;
        if (byte == 0xED) utf8_.high = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        utf8_.due = 3;
        if (byte == 0xF0) utf8_.low = 0x90;
        if (byte == 0xF4) utf8_.high = 0x8F;
    } else {
        utf8_.valid = false;
    }
}

// ASCII, JIS X 0208 pairs, 0x8E with a half-width katakana, 0x8F with a JIS X 0212 pair.
void CharsetDetector::feed_euc_jp(unsigned char byte) {
    if (euc_.due > 0) {
        euc_.take_trail(byte, 0xA1, 0xFE);
        return;
    }
    if (byte < 0x80) return;
    euc_.low = 0xA1;
    euc_.high = 0xFE;
    if (byte == 0x8E) {
        euc_.due = 1;
        // A half-width katakana trail byte must be A1 to DF.
        euc_.high = 0xDF;
    } else if (byte == 0x8F) {
        euc_.due = 2;
    } else if (byte >= 0xA1 && byte <= 0xFE) {
        euc_.due = 1;
    } else {
        euc_.valid = false;
    }
}

int CharsetDetector::charset() const {
    // With EUC-JP allowed, input of ASCII alone is complete EUC-JP and is answered as such.
    if (utf8_.complete() && utf8_multibyte_) return kUtf8;
    if (euc_.complete()) return kEucJp;
    return kShiftJis;
}

}  // namespace tova::enc
