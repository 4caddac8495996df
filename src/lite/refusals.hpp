// Failures this library meets before the main library is called. They are left
// in the record the way the main library leaves its own, so error_code and
// error_mesg report them like any other.
#pragma once

#include "tova_api.h"

namespace lumo {

enum class Refusal {
    OutOfMemory,      // -2, as the main library's TOVA-00002
    QuoteInFileName,  // -3: the argument list has no way to quote a double quote
};

// Leaves the refusal's code and Shift-JIS message in the record; returns the code.
int refuse(XLS_BOOK& book, Refusal refusal) noexcept;

}  // namespace lumo
