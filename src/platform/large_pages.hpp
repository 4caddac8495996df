// Hash tables of millions of entries are read at random places, and there the
// translation of addresses through small pages costs as much as the reads
// themselves: such tables ask the system for large pages before their memory
// is first touched.
#pragma once

#include <cstddef>
#include <vector>

namespace tova::mem {

// Asks for large pages over the whole pages of [data, data + bytes); a hint
// the system may ignore, with no effect on the memory's contents.
void advise_large_pages(void* data, size_t bytes);

// Makes `table` `count` value-initialised entries long, on large pages where the system gives them.
template <class T>
void make_large_table(std::vector<T>& table, size_t count) {
    std::vector<T> fresh;
    fresh.reserve(count);
    advise_large_pages(fresh.data(), count * sizeof(T));
    fresh.resize(count);
    table.swap(fresh);
}

}  // namespace tova::mem
