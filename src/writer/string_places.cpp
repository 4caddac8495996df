#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/remembered_texts.hpp"
#include "platform/large_pages.hpp"
#include "writer/plan.hpp"

namespace tova::writer {
namespace {

// The first entry of every distinct text, in one flat open-addressing array
// of hashes and indexes. A book of millions of distinct texts puts every one
// of them here at save: a node per text, as a node-based map makes, cost more
// time and memory than the rest of the plan together.
class FirstTexts {
public:
    FirstTexts(const model::SharedStrings& strings, size_t most) : strings_(strings) {
        size_t count = 16;
        while (count * 3 < most * 4) count *= 2;
        mem::make_large_table(slots_, count);
    }

    uint64_t hash_of(int32_t index) const { return model::RememberedTexts::hash_of(strings_.at(index)); }

    // Starts reading the slot where the text of `hash` is looked for.
    void prefetch(uint64_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }

    // The first entry added with the text of `index` (whose hash_of is
    // `hash`), or `index` itself when its text is new (it is added then).
    int32_t first_of(int32_t index, uint64_t hash) {
        const std::string_view text = strings_.at(index);
        const uint32_t tag = static_cast<uint32_t>(hash >> 32);
        const size_t mask = slots_.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.index < 0) {
                slot = {tag, index};
                return index;
            }
            if (slot.tag == tag && strings_.at(slot.index) == text) return slot.index;
        }
    }

private:
    struct Slot {
        uint32_t tag = 0;
        int32_t index = -1;
    };

    const model::SharedStrings& strings_;
    std::vector<Slot> slots_;  // a power of two long, at most three quarters used
};

}  // namespace

void plan_strings(const model::SharedStrings& strings, int32_t kept_first, int32_t kept_count, StringPlaces& places) {
    const int32_t in_memory = strings.in_memory();
    places.place.assign(static_cast<size_t>(in_memory), 0);
    places.unique = kept_count;
    FirstTexts first(strings, static_cast<size_t>(in_memory));
    // Each entry's slot is asked for kAhead entries before it is used, so the
    // reads of a table larger than the caches overlap instead of waiting one by one.
    constexpr int32_t kAhead = 8;
    uint64_t hashes[kAhead];
    for (int32_t i = 0; i < std::min(kAhead, in_memory); ++i) first.prefetch(hashes[i] = first.hash_of(i));
    for (int32_t i = 0; i < in_memory; ++i) {
        const uint64_t hash = hashes[i % kAhead];
        if (i + kAhead < in_memory) first.prefetch(hashes[i % kAhead] = first.hash_of(i + kAhead));
        if (i >= kept_first && i - kept_first < kept_count) {
            places.place[i] = i - kept_first;
            continue;
        }
        const int32_t earlier = first.first_of(i, hash);
        places.place[i] = earlier == i ? places.unique++ : places.place[earlier];
    }
    places.streamed_first = places.unique;
    places.unique += strings.count() - in_memory;
}

}  // namespace tova::writer
