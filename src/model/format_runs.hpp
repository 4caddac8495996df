// Formats of whole rows or whole columns, as the file format keeps them
// (<row s>, <col style>): what a cell made later in them starts with. Kept as
// runs of neighbours that share a format, so a format over every column or a
// million rows costs one run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tova::model {

// The state a cell starts in.
struct BlankFormat {
    int32_t style = 0;          // one-based cell format, 0 = none
    bool literal_text = false;  // values put into the cell stay text
    bool operator==(const BlankFormat&) const = default;
    bool empty() const { return style == 0 && !literal_text; }
};

class FormatRuns {
public:
    struct Run {
        int32_t first, last;  // inclusive
        BlankFormat format;
    };

    bool empty() const { return runs_.empty(); }
    const std::vector<Run>& runs() const { return runs_; }

    // The format at `index`; an empty one where no run covers it.
    BlankFormat at(int32_t index) const {
        auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                                   [](int32_t i, const Run& run) { return i < run.first; });
        if (it == runs_.begin() || (--it)->last < index) return {};
        return it->format;
    }

    // The stretches of first..last in order, each with its format (the empty
    // one where no run covers it).
    std::vector<Run> stretches(int32_t first, int32_t last) const;

    // The format that the most indexes of first..last have (an empty one counts too).
    BlankFormat most_common(int32_t first, int32_t last) const;

    // Gives every index of first..last the format `change` (BlankFormat& -> 0 or
    // a failure) makes of its current one, calling it once for each stretch
    // that shares a format (stretches without a run count as the empty format).
    // Stops at the first failure; the stretches before it keep their change.
    template <class Change>
    int change(int32_t first, int32_t last, Change&& change);

private:
    // Splits runs so that one starts at `index` (when a run covers it).
    void split_before(int32_t index);
    // Replaces the runs within first..last by `pieces` and merges equal neighbours.
    void replace(int32_t first, int32_t last, const std::vector<Run>& pieces);

    std::vector<Run> runs_;  // in order, disjoint, none with an empty format
};

template <class Change>
int FormatRuns::change(int32_t first, int32_t last, Change&& change) {
    std::vector<Run> pieces = stretches(first, last);
    size_t changed = 0;
    int rc = 0;
    while (changed < pieces.size() && (rc = change(pieces[changed].format)) == 0) ++changed;
    pieces.resize(changed);
    if (!pieces.empty()) replace(pieces.front().first, pieces.back().last, pieces);
    return rc;
}

}  // namespace tova::model
