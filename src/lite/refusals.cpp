/*
 * Writes a failure found before the main library is called into the book's error record, in the
 * same form the main library leaves.
 */
#include "lite/refusals.hpp"

#include <cstring>
#include <string_view>

namespace lumo {
namespace {

// One refusal's code and message. The message text carries no terminator of its own; refuse adds
// one.
struct RefusalText {
    Refusal refusal;
    int code;
    std::string_view message;  // Shift-JIS, as every message the record holds
};

// Searched in order by refuse. Each Refusal given a text here needs its own row.
constexpr RefusalText kRefusals[] = {
    // "TOVA-00002 メモリ不足です。処理を中断します。"
    {Refusal::OutOfMemory, -2,
     "TOVA-00002 \x83\x81\x83\x82\x83\x8A\x95\x73\x91\xAB\x82\xC5\x82\xB7\x81\x42\x8F\x88\x97\x9D\x82\xF0\x92\x86"
     "\x92\x66\x82\xB5\x82\xDC\x82\xB7\x81\x42"},
    // "TOVA-00006 ファイル名にダブルクォーテーション(")は使えません。"
    {Refusal::QuoteInFileName, -3,
     "TOVA-00006 \x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x82\xC9\x83\x5F\x83\x75\x83\x8B\x83\x4E\x83\x48\x81\x5B"
     "\x83\x65\x81\x5B\x83\x56\x83\x87\x83\x93\x28\x22\x29\x82\xCD\x8E\x67\x82\xA6\x82\xDC\x82\xB9\x82\xF1\x81\x42"},
};

}  // namespace

// Copies the message and a terminating zero into log.error_info and sets log.error_code. A refusal
// without a row in the table leaves the record untouched and returns -1.
int refuse(XLS_BOOK& book, Refusal refusal) noexcept {
    for (const RefusalText& entry : kRefusals) {
        if (entry.refusal != refusal) continue;
        std::memcpy(book.log.error_info, entry.message.data(), entry.message.size());
        book.log.error_info[entry.message.size()] = '\0';
        book.log.error_code = entry.code;
        return entry.code;
    }
    return -1;
}

}  // namespace lumo
