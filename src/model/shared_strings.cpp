/*
 * Copies texts into an arena of blocks and keeps a pointer and length for each. find_put and
 * remember_put let a repeated text reuse an index, counting repeats. clear empties all of it and
 * deletes the streaming file.
 */
#include "model/shared_strings.hpp"

#include <cstring>

namespace tova::model {

char* SharedStrings::reserve(size_t bytes) {
    // A request that does not fit starts a new block, leaving the old block's tail unused; one
    // larger than kBlockSize gets a block of exactly its size.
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
    // Two zero bytes follow each text; the entry's length leaves them out.
    copy[text.size()] = copy[text.size() + 1] = '\0';
    entries_.push_back({copy, static_cast<uint32_t>(text.size())});  // a throw here only wastes arena bytes
    return total_++;
}

int32_t SharedStrings::find_put(std::string_view text, uint64_t& hash) {
    hash = RememberedTexts::hash_of(text);
    const int32_t found = remembered_.find(text, hash);
    if (found >= 0) ++repeats_;
    return found;
}

std::string_view SharedStrings::at(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return {};
    return {entries_[index].data, entries_[index].length};
}

void SharedStrings::clear() {
    remembered_.clear();
    repeats_ = 0;
    blocks_.clear();
    entries_.clear();
    block_used_ = block_capacity_ = 0;
    total_ = 0;
    file_.close_and_delete();
}

}  // namespace tova::model
