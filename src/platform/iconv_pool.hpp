// glibc iconv conversion descriptors, opened once per direction and lent to
// one conversion at a time: opening one costs far more than converting a cell
// text. The idle descriptors wait in a locked pool of fixed size, so no
// thread-exit destructor is ever registered (glibc aborts the process when it
// cannot register one for lack of memory) and a thread that ends leaves its
// descriptor for the next.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tova::enc {

class IconvPool {
public:
    constexpr IconvPool(const char* to, const char* from) : to_(to), from_(from) {}
    IconvPool(const IconvPool&) = delete;
    IconvPool& operator=(const IconvPool&) = delete;

    // The whole text converted, or nothing when some of it has no form in the
    // target. For short texts: one character or a few.
    std::optional<std::string> convert_whole(std::string_view text);

    // A descriptor in its initial shift state, returned to the pool when it goes.
    class Lease {
    public:
        explicit Lease(IconvPool& pool);  // throws std::bad_alloc when none can be opened
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        iconv_t get() const { return descriptor_; }

    private:
        IconvPool& pool_;
        iconv_t descriptor_;
    };

private:
    static constexpr size_t kIdleRoom = 16;  // more threads converting at once open and close their own

    const char* to_;
    const char* from_;
    std::mutex lock_;
    iconv_t idle_[kIdleRoom] = {};
    size_t idle_count_ = 0;
};

}  // namespace tova::enc
