// Telling the character set of a data file from its bytes. The bytes are fed
// in pieces (a file a block at a time); nothing is decided before the last.
#pragma once

#include <string_view>

namespace tova::enc {

class CharsetDetector {
public:
    // EUC-JP is among the answers only when the caller allows it (a book that
    // works in EUC-JP): Shift-JIS text is often valid EUC-JP by chance.
    explicit CharsetDetector(bool euc_jp_possible) { euc_.valid = euc_jp_possible; }

    void feed(std::string_view bytes);

    // True once the answer can no longer change: the bytes are neither UTF-8
    // nor EUC-JP, so the rest of the file need not be read.
    bool settled() const { return !utf8_.valid && !euc_.valid; }

    // UTF-8 when the bytes are valid UTF-8 holding a multibyte sequence; else
    // EUC-JP when it is possible and the bytes are valid EUC-JP; else
    // Shift-JIS (code page 932). Plain ASCII is Shift-JIS, which reads it alike.
    int charset() const;

private:
    // Where a character's trail bytes stand: how many are still due and the
    // range the next one must fall in.
    struct Sequence {
        bool valid = true;
        int due = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        bool complete() const { return valid && due == 0; }
        void take_trail(unsigned char byte, unsigned char next_low, unsigned char next_high) {
            valid = byte >= low && byte <= high;
            --due;
            low = next_low;
            high = next_high;
        }
    };
    void feed_utf8(unsigned char byte);
    void feed_euc_jp(unsigned char byte);

    Sequence utf8_;
    Sequence euc_;
    bool utf8_multibyte_ = false;
};

}  // namespace tova::enc
