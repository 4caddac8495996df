// The call frame shared by every export: refuse a missing record, reset the
// code, run one routine, turn exhaustion into -2, leave the code in the record.
#pragma once

#include <initializer_list>
#include <new>

#include "book/work_area.hpp"
#include "kernel/failure.hpp"
#include "platform/mfile.hpp"
#include "tova_api.h"

namespace tova {

// Leaves the code and message a call ends with: a failure that named no cause
// of its own still says which code it is, and a success leaves no message, so
// the record never shows the text of an earlier call.
inline int settle(XLS_BOOK& book, int rc) noexcept {
    book.log.error_code = rc < 0 ? rc : 0;
    if (rc >= 0) book.log.error_info[0] = '\0';
    else if (book.log.error_info[0] == '\0') unexplained_failure(book.log, rc);
    return rc;
}

// Runs an export's body: a null book gives -3; the code and the message are
// cleared first and a negative result always leaves both; std::bad_alloc
// becomes -2 with its message and any other escaping exception an internal
// error. Nothing is thrown past here. Memory files made meanwhile are the
// open book's own.
template <class Body>
int guarded(XLS_BOOK* book, Body&& body) noexcept {
    if (book == nullptr) return kBadArgument;
    book->log.error_code = 0;
    book->log.error_info[0] = '\0';
    WorkArea* area = work_area(*book);
    mem::SpaceScope files(area ? &area->memory : nullptr);
    try {
        return settle(*book, body());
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

// The frame of the exports that count what an open book holds: a record
// without one counts 0, and its code and message say why.
template <class Body>
int count_on_open_book(XLS_BOOK* book, Body&& body) noexcept {
    if (book != nullptr && work_area(*book) == nullptr) {
        guarded(book, [&] { return fail(*book, kBadArgument, Msg::BookNotOpen); });
        return 0;
    }
    return guarded(book, [&] { return body(*book); });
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
