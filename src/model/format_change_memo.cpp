/*
 * Records, in fixed arrays, which format each named change turned each met format into. learn
 * finds or claims a change slot by name, then adds a from/to pair unless that `from` is already
 * known. Both levels wrap round on a modulo counter, so the oldest entry is overwritten. find and
 * becomes read what learn wrote, and forget empties all of it.
 */
#include "model/format_change_memo.hpp"

#include <algorithm>

namespace tova::model {

int32_t FormatChangeMemo::Change::becomes(int32_t style) const noexcept {
    // met_ keeps counting past kFormatsPerChange, so min keeps the scan within the filled slots.
    const size_t known = std::min(met_, kFormatsPerChange);
    for (size_t i = 0; i < known; ++i)
        if (from_[i] == style) return to_[i];
    return -1;
}

size_t FormatChangeMemo::index_of(std::string_view name) const noexcept {
    const size_t named = std::min(named_, kChanges);
    for (size_t i = 0; i < named; ++i)
        if (std::string_view(changes_[i].name_.data(), changes_[i].name_size_) == name) return i;
    return kChanges;
}

const FormatChangeMemo::Change* FormatChangeMemo::find(std::string_view name) const noexcept {
    const size_t index = index_of(name);
    return index < kChanges ? &changes_[index] : nullptr;
}

void FormatChangeMemo::learn(std::string_view name, int32_t from, int32_t to) noexcept {
    if (name.size() > kNameMax) return;
    size_t index = index_of(name);
    if (index == kChanges) {
        // With kChanges 4, the fifth new name gets 4 % 4 = 0 and overwrites the first; Change{}
        // clears its old pairs.
        index = named_++ % kChanges;
        changes_[index] = Change{};
        std::copy(name.begin(), name.end(), changes_[index].name_.begin());
        changes_[index].name_size_ = name.size();
    }
    Change& change = changes_[index];
    // A pair already known keeps its first `to`; a different one learned later is not recorded.
    if (change.becomes(from) >= 0) return;
    const size_t slot = change.met_++ % kFormatsPerChange;
    change.from_[slot] = from;
    change.to_[slot] = to;
}

void FormatChangeMemo::forget() noexcept {
    changes_ = {};
    named_ = 0;
}

}  // namespace tova::model
