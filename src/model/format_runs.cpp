/*
 * Reads and rewrites the ordered run list of FormatRuns. stretches walks first..last alongside the
 * runs, giving the covered parts their format and the gaps the empty one. most_common totals those
 * stretch lengths per format. replace, used by change, cuts runs at both ends of a range, swaps
 * the runs inside for the new pieces minus empty formats, then merges touching equal neighbours.
 * This keeps the list disjoint, in order and free of empty runs.
 */
#include "model/format_runs.hpp"

#include <utility>

namespace tova::model {

std::vector<FormatRuns::Run> FormatRuns::stretches(int32_t first, int32_t last) const {
    std::vector<Run> out;
    // Binary search for the first run ending at or after `first`, which works because the runs are
    // ordered and disjoint.
    auto it = std::lower_bound(runs_.begin(), runs_.end(), first, [](const Run& run, int32_t i) { return run.last < i; });
    for (int32_t at = first; at <= last;) {
        // When `first` falls inside a run, the stretch starts at `at`, not at the run's own first
        // index.
        if (it != runs_.end() && it->first <= at) {
            const int32_t end = std::min(it->last, last);
            out.push_back({at, end, it->format});
            ++it;
            at = end + 1;
        } else {
            // A gap runs to just before the next run, or to `last`. With one run 5..9, the range
            // 1..12 gives 1..4 empty, 5..9, then 10..12 empty.
            const int32_t end = it != runs_.end() ? std::min(it->first - 1, last) : last;
            out.push_back({at, end, {}});
            at = end + 1;
        }
    }
    return out;
}

BlankFormat FormatRuns::most_common(int32_t first, int32_t last) const {
    std::vector<std::pair<BlankFormat, int64_t>> counts;
    for (const Run& stretch : stretches(first, last)) {
        // 64 bits, so that a stretch near the full int32 range does not overflow.
        const int64_t length = int64_t{stretch.last} - stretch.first + 1;
        auto known = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == stretch.format; });
        if (known != counts.end()) known->second += length;
        else counts.emplace_back(stretch.format, length);
    }
    auto best = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // On a tie, max_element keeps the format met first. When first > last there are no stretches,
    // and the result is the empty format.
    return best == counts.end() ? BlankFormat{} : best->first;
}

void FormatRuns::split_before(int32_t index) {
    auto it = std::lower_bound(runs_.begin(), runs_.end(), index, [](const Run& run, int32_t i) { return run.last < i; });
    // Nothing is split when no run covers `index` or a run already starts there. A run 3..8 split
    // before 5 becomes 3..4 and 5..8.
    if (it == runs_.end() || it->first >= index) return;
    Run tail{index, it->last, it->format};
    it->last = index - 1;
    runs_.insert(it + 1, tail);
}

void FormatRuns::replace(int32_t first, int32_t last, const std::vector<Run>& pieces) {
    // After both splits no run crosses either end of first..last, so the runs wholly inside can be
    // erased as a block.
    split_before(first);
    split_before(last + 1);
    auto from = std::lower_bound(runs_.begin(), runs_.end(), first, [](const Run& run, int32_t i) { return run.first < i; });
    auto to = std::lower_bound(from, runs_.end(), last + 1, [](const Run& run, int32_t i) { return run.first < i; });
    std::vector<Run> kept;
    for (const Run& piece : pieces)
        if (!piece.format.empty()) kept.push_back(piece);
    auto at = runs_.erase(from, to);
    runs_.insert(at, kept.begin(), kept.end());

    // Neighbours that touch and share a format become one run.
    std::vector<Run> merged;
    merged.reserve(runs_.size());
    for (const Run& run : runs_) {
        if (!merged.empty() && merged.back().last + 1 == run.first && merged.back().format == run.format)
            merged.back().last = run.last;
        else
            merged.push_back(run);
    }
    runs_ = std::move(merged);
}

}  // namespace tova::model
