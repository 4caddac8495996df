// Threads that deflate an entry's pieces while the caller goes on producing
// the next ones. Pieces are taken in the order they were handed over; the
// caller collects each one's output in that order too.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/deflate_chunk.hpp"

namespace tova::zip {

class DeflateWorkers {
public:
    // Pieces handed over and not yet collected, at most.
    static constexpr size_t kMaxQueued = 6;

    DeflateWorkers() = default;
    DeflateWorkers(const DeflateWorkers&) = delete;
    DeflateWorkers& operator=(const DeflateWorkers&) = delete;
    ~DeflateWorkers();

    // Starts up to `count` threads. 0 with at least one running; -2 when
    // memory ran out; 1 when the system gave no thread (the caller deflates
    // the pieces itself).
    int start(unsigned count);
    // Threads running.
    size_t running() const { return threads_.size(); }

    // Hands over a piece (at most kMaxQueued at once), waits for one, asks after one.
    void submit(DeflateChunk& chunk);
    void wait(const DeflateChunk& chunk);
    bool is_done(const DeflateChunk& chunk);

private:
    void run();
    void stop();

    std::mutex mutex_;
    std::condition_variable work_ready_;
    std::condition_variable work_done_;
    DeflateChunk* queue_[kMaxQueued] = {};
    size_t queue_head_ = 0;
    size_t queue_count_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tova::zip
