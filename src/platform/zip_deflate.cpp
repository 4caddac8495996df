/*
 * Deflates one archive entry in pieces of fixed size, on worker threads when the machine has them,
 * and writes the compressed pieces out in input order. put copies input into the piece being
 * filled, and a full piece is handed over with the previous piece's tail as its dictionary. finish
 * hands over the last piece. Pieces come from a bounded pool: pieces_ owns them, free_ stacks the
 * idle ones and pending_ queues the handed-over ones, oldest first. start resets the state before
 * each entry.
 */
#include "platform/zip_deflate.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

namespace tova::zip {

// One piece is allocated up front and put back on the free stack, so a lack of memory shows here
// and not in the first entry.
int EntryDeflater::init() {
    if (int rc = here_.init()) return rc;
    if (int rc = take_piece()) return rc;
    recycle(*filling_);
    filling_ = nullptr;
    return 0;
}

// A free piece is reused before a new one is allocated; -2 once kMaxPieces exist or allocation
// fails. The fields are reset because a reused piece keeps its old values.
int EntryDeflater::take_piece() {
    if (free_count_ > 0) {
        filling_ = free_[--free_count_];
    } else {
        if (allocated_ == kMaxPieces) return -2;
        std::unique_ptr<DeflateChunk> piece(new (std::nothrow) DeflateChunk);
        if (piece == nullptr || piece->allocate() != 0) return -2;
        pieces_[allocated_] = std::move(piece);
        filling_ = pieces_[allocated_++].get();
    }
    filling_->input_size = 0;
    filling_->dictionary_size = 0;
    filling_->last = false;
    filling_->failed = false;
    filling_->done = false;
    return 0;
}

void EntryDeflater::recycle(DeflateChunk& piece) { free_[free_count_++] = &piece; }

void EntryDeflater::start() {
    // Pieces of an entry given up half-way are finished with first.
    for (size_t i = 0; i < pending_count_; ++i) {
        workers_.wait(*pending_[i]);
        recycle(*pending_[i]);
    }
    pending_count_ = 0;
    if (filling_ != nullptr) recycle(*filling_);
    filling_ = nullptr;
    tail_size_ = 0;
    effort_ = kDefaultWalk;
    chosen_ = false;
    short_walks_ = false;
    crc_ = crc32_z(0, nullptr, 0);
    in_bytes_ = 0;
    out_bytes_ = 0;
}

void EntryDeflater::choose_effort(const DeflateChunk& first) {
    chosen_ = true;
    // A first piece shorter than the sample keeps the default walk.
    if (first.input_size < kSampleBytes) return;
    const size_t by_default = here_.trial_size(first.input.get(), kSampleBytes, kDefaultWalk);
    const size_t by_short_walk = here_.trial_size(first.input.get(), kSampleBytes, kShortWalk);
    // Short walks win when their trial output is at most kShortWalkSlackPercent percent larger
    // than the default's; a zero default trial keeps the default.
    short_walks_ = by_default > 0 && by_short_walk * 100 <= by_default * (100 + kShortWalkSlackPercent);
    effort_ = short_walks_ ? kShortWalk : kDefaultWalk;
}

// Threads start with the first entry that outgrows one piece; a machine of
// one core, or a system that gives no thread, deflates on the caller's.
int EntryDeflater::start_workers() {
    workers_tried_ = true;
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores < 2) return 0;
    const unsigned count = std::min(cores, kMaxWorkers);
    const int rc = workers_.start(count);
    if (rc < 0) return rc;
    // Up to twice as many pieces as running threads may be in flight.
    if (workers_.running() > 0) max_pending_ = 2 * workers_.running();
    return 0;
}

int EntryDeflater::hand_over(bool last, ArchiveOutput& out) {
    DeflateChunk& piece = *filling_;
    filling_ = nullptr;
    if (!chosen_) choose_effort(piece);
    piece.effort = effort_;
    piece.last = last;
    // The previous piece's tail, empty for the first piece, lets each piece refer back across the
    // boundary.
    std::memcpy(piece.dictionary, tail_, tail_size_);
    piece.dictionary_size = tail_size_;
    if (!last) {
        tail_size_ = std::min(piece.input_size, sizeof tail_);
        std::memcpy(tail_, piece.input.get() + piece.input_size - tail_size_, tail_size_);
    }
    // Only a full piece that is not the last starts the threads, so an entry of one piece never
    // does.
    if (!last && !workers_tried_) {
        if (int rc = start_workers()) {
            recycle(piece);
            return rc;
        }
    }
    pending_[pending_count_++] = &piece;
    // An entry of one piece is deflated here: handing it over would only add a wait.
    if (workers_.running() > 0 && !(last && pending_count_ == 1)) {
        workers_.submit(piece);
    } else {
        here_.deflate(piece);
        piece.done = true;
    }
    // The last piece drains the queue (keep 0); otherwise up to max_pending_ - 1 pieces stay in
    // flight.
    return write_out(last ? 0 : max_pending_ - 1, out);
}

int EntryDeflater::write_out(size_t keep, ArchiveOutput& out) {
    while (pending_count_ > 0) {
        DeflateChunk& oldest = *pending_[0];
        // Beyond `keep` pending pieces the oldest is waited for; within it, only finished ones are
        // written, which keeps the output in input order.
        if (pending_count_ > keep) {
            workers_.wait(oldest);
        } else if (!workers_.is_done(oldest)) {
            break;
        }
        if (oldest.failed) return -2;
        for (size_t written = 0; written < oldest.output_size;) {
            size_t available = 0;
            int rc = 0;
            // The output may offer less room than the piece holds, so the copy repeats until all
            // of it is committed.
            unsigned char* room = out.room(available, rc);
            if (room == nullptr) return rc;
            const size_t count = std::min(available, oldest.output_size - written);
            std::memcpy(room, oldest.output.get() + written, count);
            out.commit(count);
            written += count;
        }
        out_bytes_ += oldest.output_size;
        std::memmove(pending_, pending_ + 1, (pending_count_ - 1) * sizeof pending_[0]);
        --pending_count_;
        recycle(oldest);
    }
    return 0;
}

int EntryDeflater::put(const unsigned char* data, size_t size, ArchiveOutput& out) {
    if (size == 0) return 0;
    in_bytes_ += size;
    crc_ = crc32_z(crc_, data, size);
    while (size > 0) {
        if (filling_ == nullptr) {
            if (int rc = take_piece()) return rc;
        }
        const size_t taken = std::min(size, DeflateChunk::kInputBytes - filling_->input_size);
        std::memcpy(filling_->input.get() + filling_->input_size, data, taken);
        filling_->input_size += taken;
        data += taken;
        size -= taken;
        if (filling_->input_size == DeflateChunk::kInputBytes) {
            if (int rc = hand_over(false, out)) return rc;
        }
    }
    return 0;
}

int EntryDeflater::finish(ArchiveOutput& out) {
    // An empty entry, or one whose input filled its last piece exactly, still gets a piece,
    // possibly empty, to hand over as the last.
    if (filling_ == nullptr) {
        if (int rc = take_piece()) return rc;
    }
    return hand_over(true, out);
}

}  // namespace tova::zip
