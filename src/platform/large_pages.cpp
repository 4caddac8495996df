/*
 * Rounds the given range inward to whole small pages and, where MADV_HUGEPAGE exists, asks the
 * kernel to back it with large pages; elsewhere it does nothing.
 */
#include "platform/large_pages.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace tova::mem {

void advise_large_pages(void* data, size_t bytes) {
#ifdef MADV_HUGEPAGE
    // Below a large page's size there is nothing to ask for.
    constexpr size_t kLargePageBytes = size_t{2} << 20;
    if (data == nullptr || bytes < kLargePageBytes) return;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Start rounds up and end rounds down, so only pages lying wholly inside the range are
    // advised.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) / page * page;
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace tova::mem
