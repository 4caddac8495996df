/*
 * Records failures in an XLS_LOG. error_info receives a Shift-JIS message cut on a character
 * boundary, and error_code receives the code. fill_error_mesg later converts error_info into
 * error_mesg in the caller's character set. The noexcept paths fall back in steps: internal_error
 * falls back to out_of_memory when formatting throws, and fill_error_mesg falls back to a fixed
 * text when conversion throws.
 */
#include "kernel/failure.hpp"

#include <cstdio>
#include <cstring>

#include "platform/encoding.hpp"

namespace tova {

void set_error_info(XLS_LOG& log, std::string_view sjis_text) {
    // One byte is held back for the terminating NUL.
    constexpr size_t kRoom = sizeof(log.error_info) - 1;
    size_t keep = enc::char_boundary(enc::kShiftJis, sjis_text, kRoom);
    std::memcpy(log.error_info, sjis_text.data(), keep);
    log.error_info[keep] = '\0';
}

int fail(XLS_LOG& log, int code, Msg id, std::initializer_list<MsgArg> args) {
    set_error_info(log, format_message(id, args));
    // The code is stored only after formatting succeeds, so a throw from format_message leaves
    // error_code unchanged.
    log.error_code = code;
    return code;
}

int out_of_memory(XLS_LOG& log) noexcept {
    // No message is formatted on this path.
    set_error_info(log, kOutOfMemorySjis);
    log.error_code = kNoMemory;
    return kNoMemory;
}

int internal_error(XLS_LOG& log, std::string_view what) noexcept {
    try {
        return fail(log, kFailed, Msg::InternalError, {what});
    } catch (...) {
        return out_of_memory(log);
    }
}

void unexplained_failure(XLS_LOG& log, int code) noexcept {
    char what[32];
    std::snprintf(what, sizeof what, "rc=%d", code);
    internal_error(log, what);
    // The internal-error message names the code, for example "rc=-105", and this line then
    // replaces kFailed with that same code.
    log.error_code = code;
}

void fill_error_mesg(XLS_LOG& log, int charset) noexcept {
    try {
        size_t info_length = strnlen(log.error_info, sizeof log.error_info);
        // A text that reaches the last usable byte may have been cut, so Msg::InfoTooLong is shown
        // instead. strnlen also handles a buffer with no terminator.
        std::string_view source = info_length < sizeof log.error_info - 1
                                      ? std::string_view(log.error_info, info_length)
                                      : message_text(Msg::InfoTooLong);
        std::string converted = enc::conv_charset(enc::kShiftJis, charset, source);
        // Conversion can lengthen the text, for example when two-byte Shift-JIS characters become
        // three-byte UTF-8 ones, so the result is cut again on a boundary of the target set.
        size_t keep = enc::char_boundary(charset, converted, sizeof log.error_mesg - 1);
        std::memcpy(log.error_mesg, converted.data(), keep);
        log.error_mesg[keep] = '\0';
    } catch (...) {
        // Without memory to convert, the exhaustion message is still given whole
        // where its text is at hand in the book's character set, else by its code.
        std::string_view text = "TOVA-00002";
        if (kOutOfMemorySjis == log.error_info && charset == enc::kShiftJis) text = kOutOfMemorySjis;
        if (kOutOfMemorySjis == log.error_info && charset == enc::kUtf8) text = message_text_utf8(Msg::OutOfMemory);
        std::memcpy(log.error_mesg, text.data(), text.size());
        log.error_mesg[text.size()] = '\0';
    }
}

std::string quoted(int charset, std::string_view text) {
    // This only converts the text to Shift-JIS; it adds no quote marks itself.
    return enc::conv_charset(charset, enc::kShiftJis, text);
}

}  // namespace tova
