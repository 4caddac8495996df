// Result codes and the one way to fail: a code and a catalogue message left in
// the record.
#pragma once

#include <string>
#include <string_view>

#include "kernel/codes.hpp"
#include "kernel/messages.hpp"
#include "tova_api.h"

namespace tova {

// Failures are left in an XLS_LOG: the caller's record at the C boundary, or a
// plain log of its own where the model is used without a record (readers, tests).

// Writes a formatted catalogue message into log.error_info (cut on a Shift-JIS
// character boundary), stores the code and returns it.
int fail(XLS_LOG& log, int code, Msg id, std::initializer_list<MsgArg> args = {});
inline int fail(XLS_BOOK& book, int code, Msg id, std::initializer_list<MsgArg> args = {}) {
    return fail(book.log, code, id, args);
}

// A required argument of a call was not given (a null pointer): -3 naming it.
inline int missing_argument(XLS_BOOK& book, std::string_view name) {
    return fail(book.log, kBadArgument, Msg::MissingArgument, {name});
}

// Stores a code without touching the message.
inline int fail_silently(XLS_LOG& log, int code) { return log.error_code = code; }
inline int fail_silently(XLS_BOOK& book, int code) { return fail_silently(book.log, code); }

// Replaces log.error_info with an already formatted Shift-JIS text.
void set_error_info(XLS_LOG& log, std::string_view sjis_text);
inline void set_error_info(XLS_BOOK& book, std::string_view sjis_text) { set_error_info(book.log, sjis_text); }

// Leaves the out-of-memory message without needing memory for it.
int out_of_memory(XLS_LOG& log) noexcept;
inline int out_of_memory(XLS_BOOK& book) noexcept { return out_of_memory(book.log); }

// Leaves an internal-error message naming what went wrong; never throws.
int internal_error(XLS_LOG& log, std::string_view what) noexcept;
inline int internal_error(XLS_BOOK& book, std::string_view what) noexcept { return internal_error(book.log, what); }

// Leaves an internal-error message naming only the code, for a failure whose
// routine named no cause; never throws.
void unexplained_failure(XLS_LOG& log, int code) noexcept;

// Fills log.error_mesg with log.error_info converted to `charset`, cut on a
// character boundary when the conversion grew past the buffer; never throws.
void fill_error_mesg(XLS_LOG& log, int charset) noexcept;

// Quotes a text of the given character set into a message (messages are Shift-JIS).
std::string quoted(int charset, std::string_view text);

}  // namespace tova
