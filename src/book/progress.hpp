// Counts of long work (statements run, data rows loaded) for whoever shows
// progress: the command line does, the library itself never prints them.
#pragma once

#include <cstdint>

namespace tova {

struct ProgressCounts {
    int64_t statements = 0;
    int64_t rows_loaded = 0;
};

class ProgressWatcher {
public:
    virtual ~ProgressWatcher() = default;
    // Called after every counted step, so it must be cheap most of the time.
    virtual void advanced(const ProgressCounts& counts) = 0;
};

class Progress {
public:
    void statement_run() { step(counts_.statements); }
    void row_loaded() { step(counts_.rows_loaded); }

    const ProgressCounts& counts() const { return counts_; }
    void watch(ProgressWatcher* watcher) { watcher_ = watcher; }

private:
    void step(int64_t& count) {
        ++count;
        if (watcher_ != nullptr) watcher_->advanced(counts_);
    }

    ProgressCounts counts_;
    ProgressWatcher* watcher_ = nullptr;
};

}  // namespace tova
