// How a lower layer's result reaches the caller: one table per operation says,
// for each lower result, the public code and the catalogue message to leave.
#pragma once

#include <climits>
#include <span>
#include <string_view>

#include "kernel/codes.hpp"
#include "kernel/messages.hpp"
#include "tova_api.h"

namespace tova {

constexpr int kAnyOtherResult = INT_MIN;

struct ResultRule {
    int lower;                        // a lower result, or kAnyOtherResult (the table's last rule)
    int code;                         // what the caller gets
    Msg message;                      // formatted with the operation's subject
    bool lower_message_wins = false;  // a message the lower layer left stays instead
};

// Leaves in `log` the code and message the first matching rule gives for
// `lower` (a negative code, or an internal result): the rule's message names
// `subject` (already in Shift-JIS), unless the rule lets the lower layer's own
// message (`lower_message`, empty for none) stand. Returns the code.
int report_lower_result(XLS_LOG& log, int lower, std::span<const ResultRule> rules, std::string_view subject,
                        std::string_view lower_message);

}  // namespace tova
