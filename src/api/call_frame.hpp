// The call frame shared by every export: refuse a missing record, reset the
// code, run one routine, turn exhaustion into -2, leave the code in the record.
#pragma once

#include <initializer_list>
#include <new>

#include "book/work_area.hpp"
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

// The frame of the exports that work on an open book: a record that was never
// opened, or was closed or freed since, is refused with -3 and says so.
template <class Body>
int on_open_book(XLS_BOOK* book, Body&& body) noexcept {
    return guarded(book, [&]() -> int {
        if (work_area(*book) == nullptr) return fail(*book, kBadArgument, Msg::BookNotOpen);
        return body(*book);
    });
}

// Output numbers hold 0 until an export fills them, also when it refuses the call.
inline void clear_outputs(std::initializer_list<int*> outputs) {
    for (int* output : outputs)
        if (output != nullptr) *output = 0;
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
