#include <cstdint>
#include <string_view>
#include <vector>

#include "model/remembered_texts.hpp"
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
        slots_.assign(count, Slot{});
    }

    // The first entry added with the text of `index`, or `index` itself when
    // its text is new (it is added then).
    int32_t first_of(int32_t index) {
        const std::string_view text = strings_.at(index);
        const uint64_t hash = model::RememberedTexts::hash_of(text);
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
    for (int32_t i = 0; i < in_memory; ++i) {
        if (i >= kept_first && i - kept_first < kept_count) {
            places.place[i] = i - kept_first;
            continue;
        }
        const int32_t earlier = first.first_of(i);
        places.place[i] = earlier == i ? places.unique++ : places.place[earlier];
    }
    places.streamed_first = places.unique;
    places.unique += strings.count() - in_memory;
}

}  // namespace tova::writer
