#include "model/shared_strings.hpp"

#include <cstring>

namespace tova::model {

char* SharedStrings::reserve(size_t bytes) {
    if (block_used_ + bytes > block_capacity_) {
        size_t capacity = bytes > kBlockSize ? bytes : kBlockSize;
        blocks_.push_back(std::make_unique<char[]>(capacity));
        block_used_ = 0;
        block_capacity_ = capacity;
    }
    char* at = blocks_.back().get() + block_used_;
    block_used_ += bytes;
    return at;
}

int32_t SharedStrings::add_in_memory(std::string_view text) {
    char* copy = reserve(text.size() + 2);
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = copy[text.size() + 1] = '\0';
    entries_.push_back({copy, static_cast<uint32_t>(text.size())});  // a throw here only wastes arena bytes
    return total_++;
}

int32_t SharedStrings::find_put(std::string_view text) {
    auto found = remembered_.find(text);
    if (found == remembered_.end()) return -1;
    ++repeats_;
    return found->second;
}

void SharedStrings::remember_put(std::string_view text, int32_t index) {
    const size_t cost = text.size() + kRememberedEntryBytes;
    if (remembered_bytes_ + cost > kRememberedBytes) return;
    // An entry in memory holds the text already; a streamed one is copied.
    std::string_view kept = at(index);
    if (kept.data() == nullptr) {
        char* copy = reserve(text.size());
        std::memcpy(copy, text.data(), text.size());
        kept = {copy, text.size()};
    }
    remembered_.emplace(kept, index);
    remembered_bytes_ += cost;
}

std::string_view SharedStrings::at(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return {};
    return {entries_[index].data, entries_[index].length};
}

void SharedStrings::clear() {
    remembered_.clear();
    remembered_bytes_ = 0;
    repeats_ = 0;
    blocks_.clear();
    entries_.clear();
    block_used_ = block_capacity_ = 0;
    total_ = 0;
    file_.close_and_delete();
}

}  // namespace tova::model
