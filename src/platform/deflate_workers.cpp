/*
 * Runs a pool of threads that share one mutex-guarded ring of up to kMaxQueued chunk pointers.
 * submit appends at head plus count, and each thread in run takes from the head and deflates
 * outside the lock with its own ChunkDeflater. It then sets the chunk's done flag under the mutex
 * and wakes every waiter. wait and is_done read that flag under the same mutex, so a chunk's
 * output is read only after its done has been seen.
 */
#include "platform/deflate_workers.hpp"

#include <new>
#include <system_error>

namespace tova::zip {

DeflateWorkers::~DeflateWorkers() { stop(); }

int DeflateWorkers::start(unsigned count) {
    try {
        threads_.reserve(count);
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back(&DeflateWorkers::run, this);
    } catch (const std::bad_alloc&) {
        stop();
        return -2;
    } catch (const std::system_error&) {
        // A thread the system refuses after others have started leaves those running, and start
        // still returns 0; only an empty pool gives 1.
        if (threads_.empty()) return 1;
    }
    return 0;
}

void DeflateWorkers::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    stopping_ = false;
}

void DeflateWorkers::submit(DeflateChunk& chunk) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        chunk.done = false;
        // The ring slot after the last queued piece; the caller keeps the count within kMaxQueued,
        // since nothing here checks it.
        queue_[(queue_head_ + queue_count_) % kMaxQueued] = &chunk;
        ++queue_count_;
    }
    work_ready_.notify_one();
}

void DeflateWorkers::wait(const DeflateChunk& chunk) {
    std::unique_lock<std::mutex> lock(mutex_);
    work_done_.wait(lock, [&] { return chunk.done; });
}

bool DeflateWorkers::is_done(const DeflateChunk& chunk) {
    std::lock_guard<std::mutex> lock(mutex_);
    return chunk.done;
}

void DeflateWorkers::run() {
    ChunkDeflater deflater;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_ready_.wait(lock, [&] { return stopping_ || queue_count_ > 0; });
        if (stopping_) return;
        DeflateChunk& chunk = *queue_[queue_head_];
        queue_head_ = (queue_head_ + 1) % kMaxQueued;
        --queue_count_;
        lock.unlock();
        deflater.deflate(chunk);
        lock.lock();
        chunk.done = true;
        work_done_.notify_all();
    }
}

}  // namespace tova::zip
