#include "platform/allocation_failure.hpp"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace tova::test {
namespace {

// Per thread, so another thread's allocations never shift the count.
thread_local long t_countdown = 0;  // 0: disarmed
thread_local bool t_from_then_on = false;
thread_local bool t_struck = false;

bool fails_now() {
    if (t_countdown == 0) return false;
    if (t_struck && t_from_then_on) return true;
    if (--t_countdown != 0) return false;
    t_struck = true;
    if (t_from_then_on) t_countdown = -1;  // stays armed
    return true;
}

void* allocate(std::size_t size) noexcept {
    if (fails_now()) {
        errno = ENOMEM;  // as malloc leaves it
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

AllocationFailure::AllocationFailure(long nth, Mode mode) {
    t_struck = false;
    t_from_then_on = mode == Mode::FromThenOn;
    t_countdown = nth;
}

AllocationFailure::~AllocationFailure() { t_countdown = 0; }

bool AllocationFailure::struck() const { return t_struck; }

}  // namespace tova::test

void* operator new(std::size_t size) {
    if (void* block = tova::test::allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return tova::test::allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return tova::test::allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
