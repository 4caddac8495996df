// The book's shared string table. Strings are appended and never merged: the
// index of a string is its position. Texts live in large blocks so that adding
// a string costs no allocation of its own.
//
// Texts put into cells are remembered, up to a bound, so that a text put again
// takes the index it has: reports repeat a few texts over many rows, and each
// repeat would otherwise cost an entry (and, streamed, a write). Texts read
// from a file are not remembered: their entries stay as the file had them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/remembered_texts.hpp"
#include "model/temp_file.hpp"

namespace tova::model {

class SharedStrings {
public:
    // Appends a copy of the text and returns its index.
    int32_t add_in_memory(std::string_view text);

    // Counts a string that went to the streaming file instead of memory.
    int32_t count_streamed() { return total_++; }

    // The index of a text put and remembered earlier (counted as one more
    // reference), or -1; `hash` is left for remember_put.
    int32_t find_put(std::string_view text, uint64_t& hash);
    // Remembers a text put at `index`, while the remembered texts stay within their bound.
    void remember_put(std::string_view text, uint64_t hash, int32_t index) { remembered_.remember(text, hash, index); }

    int32_t count() const { return total_; }
    // Cells' references to the strings: the entries and the puts that found their text remembered.
    int64_t references() const { return total_ + repeats_; }
    int32_t in_memory() const { return static_cast<int32_t>(entries_.size()); }

    // The text of an in-memory string; empty for an index that is streamed or out of range.
    std::string_view at(int32_t index) const;

    TempFile& file() { return file_; }
    const TempFile& file() const { return file_; }

    void clear();

private:
    struct Entry {
        const char* data;
        uint32_t length;
    };
    static constexpr size_t kBlockSize = 1 << 20;

    char* reserve(size_t bytes);

    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t block_used_ = 0;
    size_t block_capacity_ = 0;
    std::vector<Entry> entries_;
    int32_t total_ = 0;
    RememberedTexts remembered_;
    int64_t repeats_ = 0;
    TempFile file_;
};

}  // namespace tova::model
