/*
 * Keeps a table of the features not yet built, each with the inclusive range of statement codes it
 * owns, and answers whether a statement code or a feature is in it. Only Sparklines and Controls
 * have rows, so is_pending is false for Comments and Tables, and their statements are not refused
 * here.
 */
#include "property/pending_features.hpp"

#include <algorithm>

#include "property/statement_table.hpp"

namespace tova::property {
namespace {

constexpr PendingStatements kPending[] = {
    {Feature::Sparklines, stmt::kSparkline, stmt::kSparklineMarkerColor},
    {Feature::Controls, stmt::kControl, stmt::kControlReset},
};

}  // namespace

std::span<const PendingStatements> pending_statements() { return kPending; }

bool is_pending_statement(int32_t code) {
    return std::any_of(std::begin(kPending), std::end(kPending),
                       [code](const PendingStatements& p) { return code >= p.first_code && code <= p.last_code; });
}

bool is_pending(Feature feature) {
    return std::any_of(std::begin(kPending), std::end(kPending),
                       [feature](const PendingStatements& p) { return p.feature == feature; });
}

}  // namespace tova::property
