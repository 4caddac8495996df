#include "platform/iconv_pool.hpp"

#include <new>

namespace tova::enc {

IconvPool::Lease::Lease(IconvPool& pool) : pool_(pool), descriptor_(reinterpret_cast<iconv_t>(-1)) {
    {
        std::lock_guard<std::mutex> guard(pool.lock_);
        if (pool.idle_count_ > 0) descriptor_ = pool.idle_[--pool.idle_count_];
    }
    if (descriptor_ == reinterpret_cast<iconv_t>(-1)) descriptor_ = iconv_open(pool.to_, pool.from_);
    // Both directions exist in every glibc; failing to open one means memory ran
    // out, and converting nothing would pass the text on unconverted.
    if (descriptor_ == reinterpret_cast<iconv_t>(-1)) throw std::bad_alloc();
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
}

IconvPool::Lease::~Lease() {
    {
        std::lock_guard<std::mutex> guard(pool_.lock_);
        if (pool_.idle_count_ < kIdleRoom) {
            pool_.idle_[pool_.idle_count_++] = descriptor_;
            return;
        }
    }
    iconv_close(descriptor_);
}

std::optional<std::string> IconvPool::convert_whole(std::string_view text) {
    const Lease converter(*this);
    char out[64];
    char* in = const_cast<char*>(text.data());  // iconv does not write its input
    size_t in_left = text.size();
    char* produced = out;
    size_t room = sizeof out;
    if (iconv(converter.get(), &in, &in_left, &produced, &room) == static_cast<size_t>(-1) || in_left != 0)
        return std::nullopt;
    return std::string(out, static_cast<size_t>(produced - out));
}

}  // namespace tova::enc
