/*
 * Stores each remembered text once in a growing byte arena and finds it through a linear-probing
 * table of slots, each holding a tag, the index, and the text's offset and length. find probes
 * from hash & mask until it reaches an empty slot and compares texts only when the tags match.
 * remember grows the table before it would pass three quarters full and reserves arena room before
 * copying, and refuses either step when the total would pass kBoundBytes. Callers pass the hash
 * from hash_of; grow recomputes it from the stored texts when it reinserts them.
 */
#include "model/remembered_texts.hpp"

#include <algorithm>
#include <functional>

#include "platform/large_pages.hpp"

namespace tova::model {
namespace {

constexpr size_t kFirstSlots = 256;

}  // namespace

uint64_t RememberedTexts::hash_of(std::string_view text) { return std::hash<std::string_view>{}(text); }

// Tag 0 marks an empty slot, so a hash whose high half is zero is tagged 1 instead.
uint32_t RememberedTexts::tag_of(uint64_t hash) {
    const uint32_t tag = static_cast<uint32_t>(hash >> 32);
    return tag != 0 ? tag : 1;
}

int32_t RememberedTexts::find(std::string_view text, uint64_t hash) const {
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    const uint32_t tag = tag_of(hash);
    // The slot count is a power of two, so "& mask" wraps the probe; the table is never full, so
    // an empty slot always ends the loop.
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.tag == 0) return -1;
        // Compared as views: an empty text may lie in an arena that holds nothing yet.
        if (slot.tag == tag && std::string_view(texts_.data() + slot.offset, slot.length) == text) return slot.index;
    }
}

RememberedTexts::Slot& RememberedTexts::free_slot(uint64_t hash) {
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    while (slots_[at].tag != 0) at = (at + 1) & mask;
    return slots_[at];
}

bool RememberedTexts::grow() {
    const size_t count = slots_.empty() ? kFirstSlots : slots_.size() * 2;
    // The bound counts the arena's capacity as well, so a large arena can stop the table from
    // growing.
    if (count * sizeof(Slot) + texts_.capacity() > kBoundBytes) return false;
    std::vector<Slot> old;
    mem::make_large_table(old, count);
    // After the swap slots_ is the new, larger table and old holds the previous slots, which are
    // placed again from their recomputed hashes.
    old.swap(slots_);
    for (const Slot& slot : old) {
        if (slot.tag == 0) continue;
        free_slot(hash_of({texts_.data() + slot.offset, slot.length})) = slot;
    }
    return true;
}

bool RememberedTexts::remember(std::string_view text, uint64_t hash, int32_t index) {
    // An empty table always grows first (4 > 0); with 256 slots, the 193rd text triggers growth,
    // because 772 > 768.
    if ((used_ + 1) * 4 > slots_.size() * 3 && !grow()) return false;
    if (texts_.size() + text.size() > texts_.capacity()) {
        // The arena at least doubles, or gets the needed room plus 4096 bytes, so appends do not
        // reallocate on each text; offsets, unlike pointers, stay valid when they do.
        const size_t wanted = std::max(texts_.capacity() * 2, texts_.size() + text.size() + 4096);
        if (slots_.size() * sizeof(Slot) + wanted > kBoundBytes) return false;
        texts_.reserve(wanted);
    }
    free_slot(hash) = {tag_of(hash), index, static_cast<uint32_t>(texts_.size()), static_cast<uint32_t>(text.size())};
    texts_.insert(texts_.end(), text.begin(), text.end());
    ++used_;
    return true;
}

void RememberedTexts::clear() {
    slots_.clear();
    // shrink_to_fit hands the memory back, so bytes() drops to zero rather than only the counts.
    slots_.shrink_to_fit();
    texts_.clear();
    texts_.shrink_to_fit();
    used_ = 0;
}

}  // namespace tova::model
