#include "book/work_area.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace tova {
namespace {

// The handle of a book is not the work area's address but a number never
// handed out twice in the process, looked up in the table of live work areas:
// a copy of a record whose book was released never reaches another book's
// work area, even one the allocator placed at the same address. Books may live
// on different threads, so the table is locked; each thread remembers the
// last handle it found alive until any work area is destroyed.
struct LiveAreas {
    std::mutex lock;
    std::unordered_map<uintptr_t, WorkArea*> areas;
    std::atomic<uint64_t> destroyed{0};
    uintptr_t last_handle = 0;  // under the lock
};

LiveAreas& live_areas() {
    static LiveAreas live;
    return live;
}

uintptr_t handle_number(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

// What a thread found last, kept together: one thread-local access per call.
struct LastFound {
    const void* handle = nullptr;
    WorkArea* area = nullptr;
    uint64_t destroyed = 0;
};

WorkArea* live_area(const void* handle) {
    if (handle == nullptr) return nullptr;
    thread_local LastFound last;
    LiveAreas& live = live_areas();
    const uint64_t destroyed = live.destroyed.load(std::memory_order_acquire);
    LastFound& found_last = last;
    if (handle == found_last.handle && destroyed == found_last.destroyed) return found_last.area;
    std::lock_guard<std::mutex> guard(live.lock);
    auto found = live.areas.find(handle_number(handle));
    if (found == live.areas.end()) return nullptr;
    found_last = {handle, found->second, destroyed};
    return found_last.area;
}

}  // namespace

WorkArea* work_area(XLS_BOOK& book) { return live_area(book.handle); }

const WorkArea* work_area(const XLS_BOOK& book) { return live_area(book.handle); }

bool holds_released_book(const XLS_BOOK& book) { return book.handle != nullptr && live_area(book.handle) == nullptr; }

int charset_of(const XLS_BOOK& book) {
    const WorkArea* area = work_area(book);
    return area ? area->book.charset : 1;
}

model::StyleRegistry& styles_of(XLS_BOOK& book) { return work_area(book)->book.styles; }

model::RefContext ref_context(XLS_BOOK& book) { return {work_area(book)->book, book.cur_sheet, book.log}; }

WorkArea& create_work_area(XLS_BOOK& book) {
    destroy_work_area(book);
    auto area = std::make_unique<WorkArea>();
    LiveAreas& live = live_areas();
    {
        std::lock_guard<std::mutex> guard(live.lock);
        // Odd numbers: never the address of a record's data a caller might confuse them with.
        const uintptr_t number = (++live.last_handle << 1) | 1;
        live.areas.emplace(number, area.get());
        area->handle = number;
    }
    book.handle = reinterpret_cast<void*>(area->handle);
    return *area.release();
}

void destroy_work_area(XLS_BOOK& book) {
    if (WorkArea* area = work_area(book)) {
        LiveAreas& live = live_areas();
        {
            std::lock_guard<std::mutex> guard(live.lock);
            live.areas.erase(area->handle);
            live.destroyed.fetch_add(1, std::memory_order_release);
        }
        delete area;
    }
    book.handle = nullptr;
}

}  // namespace tova
