// The exports that open, close and release a book, and the small ones of the
// call frame.
#include <cstdio>
#include <cstring>

#include "api/call_frame.hpp"
#include "book/book_lifecycle.hpp"
#include "platform/mfile.hpp"
#include "property/help_text.hpp"
#include "reader/open_book.hpp"
#include "writer/close_book.hpp"

using namespace tova;

extern "C" {

// Runs inside guarded, so a null record gives -3 without being touched, and the code and message
// are cleared before the reader sees the list.
TOVA_API int TOVA_open_book(XLS_BOOK* book, const char* list) {
    return guarded(book, [&] { return reader::open_book(*book, list); });
}

TOVA_API int TOVA_close_book(XLS_BOOK* book, const char* list) {
    return guarded(book, [&] { return writer::close_book(*book, list); });
}

// Releasing goes through the same frame, so an exception from release_book ends as a code and
// message in the record instead of crossing the C boundary.
TOVA_API int TOVA_free_book(XLS_BOOK* book) {
    return guarded(book, [&] {
        release_book(*book);
        return 0;
    });
}

// Only reads the stored code and does not go through guarded, so asking for the code does not
// clear it.
TOVA_API int TOVA_error_code(XLS_BOOK* book) { return book ? book->log.error_code : kBadArgument; }

TOVA_API char* TOVA_error_mesg(XLS_BOOK* book) {
    if (book == nullptr) return nullptr;
    // The message is converted into the book's character set on every call, and the pointer handed
    // back is the record's own buffer.
    fill_error_mesg(book->log, charset_of(*book));
    return book->log.error_mesg;
}

TOVA_API int TOVA_version(XLS_BOOK* book, char* version) {
    auto write = [&] {
        if (version == nullptr) return book ? missing_argument(*book, "version") : kBadArgument;
        // sizeof on the string literal counts its terminating zero, so the caller receives a
        // complete text.
        std::memcpy(version, TOVA_VERSION_TEXT, sizeof TOVA_VERSION_TEXT);
        return 0;
    };
    // With a record the copy runs in guarded, so a null output leaves its code and message there;
    // without a record a null output just returns kBadArgument.
    return book ? guarded(book, write) : write();
}

TOVA_API int TOVA_help(void) {
    return guarded_free(0, [] {
        property::print_help(stdout);
        return 0;
    });
}

TOVA_API int TOVA_debug(const char* text) {
    std::printf("%s\n", text ? text : "");
    return 0;
}

TOVA_API int TOVA_swap_book(int direction) {
    // Any exception from mcopy, exhaustion included, comes back as kNoMemory instead of crossing
    // the C boundary.
    return guarded_free(kNoMemory, [&] {
        mem::mcopy(direction);
        return 0;
    });
}

// Kept for callers of earlier versions: they do nothing.
TOVA_API int TOVA_set_property(XLS_BOOK*, const char*) { return 0; }
// All three are aliases of TOVA_set_property, so they share its body: they ignore their arguments
// and return 0.
TOVA_API int TOVA_open_datasource(XLS_BOOK*, const char*) __attribute__((alias("TOVA_set_property")));
TOVA_API int TOVA_paste_datasource(XLS_BOOK*, const char*) __attribute__((alias("TOVA_set_property")));
TOVA_API int TOVA_close_datasource(XLS_BOOK*, const char*) __attribute__((alias("TOVA_set_property")));

}  // extern "C"
