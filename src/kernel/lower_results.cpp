/*
 * Maps a lower layer's result onto a public code through an ordered rule table. The first matching
 * rule wins, and kAnyOtherResult matches any result.
 */
#include "kernel/lower_results.hpp"

#include "kernel/failure.hpp"

namespace tova {

int report_lower_result(XLS_LOG& log, int lower, std::span<const ResultRule> rules, std::string_view subject,
                        std::string_view lower_message) {
    for (const ResultRule& rule : rules) {
        if (rule.lower != lower && rule.lower != kAnyOtherResult) continue;
        // The lower layer's message stays only when the rule allows it and that message is
        // non-empty. The code is then stored without formatting a new message.
        if (rule.lower_message_wins && !lower_message.empty()) {
            set_error_info(log, lower_message);
            return fail_silently(log, rule.code);
        }
        return fail(log, rule.code, rule.message, {subject});
    }
    // This is reached only when no rule matched, which means the table has no kAnyOtherResult row.
    return fail(log, kFailed, Msg::InternalError, {subject});
}

}  // namespace tova
