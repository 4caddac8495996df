/*
 * Linear lookups over a code-token table in both directions; each returns the first matching
 * entry, so duplicate codes or tokens resolve to the earliest row.
 */
#include "model/code_tokens.hpp"

namespace tova::model {

std::optional<std::string_view> token_of(std::span<const CodeToken> table, int32_t code) {
    for (const CodeToken& entry : table)
        if (entry.code == code) return entry.token;
    return std::nullopt;
}

std::optional<int32_t> code_of(std::span<const CodeToken> table, std::string_view token) {
    for (const CodeToken& entry : table)
        if (entry.token == token) return entry.code;
    return std::nullopt;
}

}  // namespace tova::model
