// Texts and the string index each took, for finding a text put again. An
// open-addressing table whose slots carry a part of the hash beside where the
// text lies: a lookup that misses reads one or two neighbouring slots and
// never the texts, which matters once the table outgrows the caches (reports
// of millions of distinct texts look up every one of them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tova::model {

class RememberedTexts {
public:
    static uint64_t hash_of(std::string_view text);

    // The index remembered for `text` (whose hash_of is `hash`), or -1.
    int32_t find(std::string_view text, uint64_t hash) const;
    // Remembers `text` at `index` while the table and its texts stay within
    // `kBoundBytes`; false once they would not.
    bool remember(std::string_view text, uint64_t hash, int32_t index);

    size_t bytes() const { return slots_.size() * sizeof(Slot) + texts_.capacity(); }
    void clear();

    static constexpr size_t kBoundBytes = size_t{16} << 20;

private:
    struct Slot {
        uint32_t tag = 0;  // the hash's high half, 0 for an empty slot
        int32_t index = 0;
        uint32_t offset = 0;  // the text's place in texts_
        uint32_t length = 0;
    };
    static uint32_t tag_of(uint64_t hash);
    // The first empty slot from where `hash` starts looking.
    Slot& free_slot(uint64_t hash);
    bool grow();

    std::vector<Slot> slots_;  // a power of two long, at most three quarters used
    size_t used_ = 0;
    std::vector<char> texts_;
};

}  // namespace tova::model
