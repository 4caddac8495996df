// Tables from the small codes the book keeps to the tokens files use for them,
// keyed by code so that what a file says does not depend on the words
// statements use for the same codes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tova::model {

struct CodeToken {
    int32_t code;
    std::string_view token;
};

// The token of a code, or nullopt.
std::optional<std::string_view> token_of(std::span<const CodeToken> table, int32_t code);

// The first code with that token, or nullopt.
std::optional<int32_t> code_of(std::span<const CodeToken> table, std::string_view token);

}  // namespace tova::model
