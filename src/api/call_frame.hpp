// The call frame shared by every export: reset the code, run one routine,
// turn exhaustion into -2, leave the code in the record.
#pragma once

#include <new>
#include <string_view>

#include "kernel/failure.hpp"
#include "tova_api.h"

namespace tova {

// Runs an export's body: a null book gives -3; log.error_code is reset first and
// receives every negative result; std::bad_alloc becomes -2 with its message and
// any other escaping exception an internal error. Nothing is thrown past here.
template <class Body>
int guarded(XLS_BOOK* book, Body&& body) noexcept {
    if (book == nullptr) return kBadArgument;
    book->log.error_code = 0;
    try {
        int rc = body();
        if (rc < 0) book->log.error_code = rc;
        return rc;
    } catch (const std::bad_alloc&) {
        return out_of_memory(*book);
    } catch (...) {
        return internal_error(*book, "unexpected exception");
    }
}

// For exports that need no book: exhaustion and stray exceptions become `on_error`.
template <class Body>
int guarded_free(int on_error, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return on_error;
    }
}

}  // namespace tova
