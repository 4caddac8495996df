// Progress of long work on a terminal: after the first second, a line on
// standard error now and then with the statements run and the rows loaded (or
// the rows read back) and the rate, rewritten in place.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>

#include "book/progress.hpp"

namespace tova::cli {

class ProgressMeter final : public ProgressWatcher {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // What the line reports: statements run and the rows they load, or rows
    // read back out of a workbook (counted as rows_loaded).
    enum class Work { Statements, RowsRead };

    explicit ProgressMeter(std::FILE* out, Clock clock = std::chrono::steady_clock::now, Work work = Work::Statements);

    void advanced(const ProgressCounts& counts) override;

    // Ends the line when one was shown, with the final counts.
    void finish(const ProgressCounts& counts);

private:
    void show(const ProgressCounts& counts, std::chrono::steady_clock::time_point now);

    std::FILE* out_;
    Clock clock_;
    Work work_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point next_show_;
    unsigned steps_ = 0;
    bool shown_ = false;
};

// Whether progress belongs on standard error: only on a terminal, never when asked to be quiet.
bool progress_wanted(bool quiet);

}  // namespace tova::cli
