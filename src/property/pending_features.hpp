// Features of the property language whose statements the parser knows but the
// book cannot carry into a file yet. Their statements are refused rather than
// accepted and lost; each feature's row goes when the feature is built.
#pragma once

#include <cstdint>
#include <span>

namespace tova::property {

enum class Feature { Comments, Tables, Sparklines, Controls };

struct PendingStatements {
    Feature feature;
    int32_t first_code;
    int32_t last_code;
};

std::span<const PendingStatements> pending_statements();

// True when the statement code belongs to a feature not built yet.
bool is_pending_statement(int32_t code);

// True while the feature is not built.
bool is_pending(Feature feature);

}  // namespace tova::property
