/*
 * Replaces the global allocation functions so that a test can make the n-th allocation on the
 * current thread fail, either once or from then on. Every replacement goes through refuse or
 * allocate, which ask fails_now and its thread-local countdown. The AllocationFailure constructor
 * arms that countdown and the destructor disarms it. Outside sanitizer builds, malloc, calloc,
 * realloc and free are replaced too and forward to glibc's __libc_ functions, so allocations
 * inside the C library are counted. Sanitizer builds replace only operator new and delete, which
 * then fall back to std::malloc.
 */
#include "platform/allocation_failure.hpp"

#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers own malloc; only operator new is counted in their builds.
#define TOVA_COUNTS_MALLOC 0
#else
#define TOVA_COUNTS_MALLOC 1
extern "C" {
// These are glibc's internal allocator entry points, which let the replacements below reach the
// real allocator without calling themselves again.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}
#endif

namespace tova::test {
namespace {

#if TOVA_COUNTS_MALLOC
// kMalloc is glibc's internal malloc when malloc itself is replaced, because calling std::malloc
// there would recurse back into allocate.
constexpr auto kMalloc = __libc_malloc;
#else
constexpr auto kMalloc = std::malloc;
#endif

// Per thread, so another thread's allocations never shift the count.
thread_local long t_countdown = 0;  // 0: disarmed
thread_local bool t_from_then_on = false;
thread_local bool t_struck = false;

// Fails on the call that takes the countdown from 1 to 0. With nth 3, the first two calls leave 2
// and 1 and succeed, and the third reaches 0 and fails. Once then stays disarmed at 0. FromThenOn
// sets -1, which never reaches 0 again, so the struck check fails every later call.
bool fails_now() {
    if (t_countdown == 0) return false;
    if (t_struck && t_from_then_on) return true;
    if (--t_countdown != 0) return false;
    t_struck = true;
    if (t_from_then_on) t_countdown = -1;  // stays armed
    return true;
}

// Leaves errno at ENOMEM on a refusal, as a failing malloc does.
bool refuse() noexcept {
    if (!fails_now()) return false;
    errno = ENOMEM;  // as malloc leaves it
    return true;
}

void* allocate(std::size_t size) noexcept {
    if (refuse()) return nullptr;
    // A zero-size request is raised to 1 so that a successful allocation never returns null, which
    // operator new would take for failure and throw.
    return kMalloc(size == 0 ? 1 : size);
}

}  // namespace

// Clears struck before arming, so struck() reports only failures since this object was made. The
// state is per thread, so a newer object replaces any earlier arming on the same thread.
AllocationFailure::AllocationFailure(long nth, Mode mode) {
    t_struck = false;
    t_from_then_on = mode == Mode::FromThenOn;
    t_countdown = nth;
}

// Only disarms; struck and the mode keep their values until the next object resets them.
AllocationFailure::~AllocationFailure() { t_countdown = 0; }

bool AllocationFailure::struck() const { return t_struck; }

bool AllocationFailure::counts_malloc() { return TOVA_COUNTS_MALLOC != 0; }

}  // namespace tova::test

#if TOVA_COUNTS_MALLOC
// glibc's own allocations (iconv, directory streams, stdio) pass here too.
extern "C" void* malloc(std::size_t size) { return tova::test::allocate(size); }
extern "C" void* calloc(std::size_t count, std::size_t size) {
    return tova::test::refuse() ? nullptr : __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) {
    // A size-0 realloc bypasses the countdown and always goes straight to glibc.
    return size != 0 && tova::test::refuse() ? nullptr : __libc_realloc(block, size);
}
// free is replaced together with malloc so that blocks from __libc_malloc are released by the same
// allocator.
extern "C" void free(void* block) { __libc_free(block); }
#endif

// Turns a null from allocate into std::bad_alloc; the nothrow forms below return the null instead.
void* operator new(std::size_t size) {
    if (void* block = tova::test::allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return tova::test::allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return tova::test::allocate(size); }
// Every delete form goes to free, matching the blocks that allocate obtained from kMalloc.
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, std::size_t) noexcept { free(block); }
void operator delete[](void* block, std::size_t) noexcept { free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }
