// The spellings of the character sets in argument lists.
#include "kernel/arglist.hpp"
#include "platform/encoding.hpp"

namespace tova::args {
namespace {

constexpr Keyword kCharsetNames[] = {
    {enc::kShiftJis, "SJIS", {}, false}, {enc::kShiftJis, "ShiftJIS", {}, false},
    {enc::kShiftJis, "Shift-JIS", {}, false}, {enc::kShiftJis, "Shift JIS", {}, false},
    {enc::kEucJp, "EUC", {}, false}, {enc::kUtf8, "UTF8", {}, false}, {enc::kUtf8, "UTF-8", {}, false},
};

}  // namespace

int charset_named(std::string_view value) { return find_keyword(value, kCharsetNames); }

}  // namespace tova::args
