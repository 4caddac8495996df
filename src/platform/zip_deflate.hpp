// Raw deflate of one entry's data at a time, straight into the archive's
// output, with the CRC and sizes the entry's records need. Memory stays
// bounded whatever an entry's size.
//
// An entry is cut into pieces of 512 KiB (see deflate_chunk.hpp); once an
// entry outgrows its first piece, worker threads deflate the pieces while
// the caller produces the next ones, and the outputs go out in order.
//
// zlib's default level walks up to 128 earlier positions for every match.
// On worksheet markup that buys nothing: eight positions give output as
// small, four to five times faster. On plain text (a shared strings part of
// varied words) short walks lose a third of the ratio. So each entry's first
// 256 KiB are deflated both ways and the entry keeps the short walk only
// where it costs at most 6% in size (a first piece denser than the rest, as
// a bordered sheet's styles, costs more there than over the whole entry);
// smaller entries take the default.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/deflate_chunk.hpp"
#include "platform/deflate_workers.hpp"
#include "platform/zip_output.hpp"

namespace tova::zip {

class EntryDeflater {
public:
    static constexpr size_t kSampleBytes = size_t{1} << 18;

    EntryDeflater() = default;
    EntryDeflater(const EntryDeflater&) = delete;
    EntryDeflater& operator=(const EntryDeflater&) = delete;
    ~EntryDeflater() = default;

    int init();  // 0 or -2

    void start();
    // 0; -2 or -103 when the output failed.
    int put(const unsigned char* data, size_t size, ArchiveOutput& out);
    int finish(ArchiveOutput& out);

    uint32_t crc() const { return crc_; }
    uint64_t in_bytes() const { return in_bytes_; }
    uint64_t out_bytes() const { return out_bytes_; }
    // Whether the entry went the short way (known once its first 256 KiB are in).
    bool short_walks() const { return short_walks_; }

private:
    static constexpr MatchEffort kDefaultWalk{8, 16, 128, 128};  // zlib's level 6
    static constexpr MatchEffort kShortWalk{8, 32, 258, 8};
    static constexpr uint64_t kShortWalkSlackPercent = 6;
    // Two pieces a worker keeps them busy while the caller fills the next.
    static constexpr unsigned kMaxWorkers = DeflateWorkers::kMaxQueued / 2;
    // Pieces allocated at most: those handed over, and one being filled.
    static constexpr size_t kMaxPieces = DeflateWorkers::kMaxQueued + 1;

    void choose_effort(const DeflateChunk& first);
    int take_piece();
    void recycle(DeflateChunk& piece);
    int start_workers();
    int hand_over(bool last, ArchiveOutput& out);
    // Writes out the pieces handed over, oldest first, until at most `keep` are left.
    int write_out(size_t keep, ArchiveOutput& out);

    ChunkDeflater here_;
    std::unique_ptr<DeflateChunk> pieces_[kMaxPieces];
    DeflateChunk* free_[kMaxPieces] = {};
    size_t free_count_ = 0;
    size_t allocated_ = 0;
    DeflateChunk* filling_ = nullptr;
    DeflateChunk* pending_[kMaxPieces] = {};  // handed over, oldest first
    size_t pending_count_ = 0;
    size_t max_pending_ = 1;
    unsigned char tail_[DeflateChunk::kDictionaryBytes];
    size_t tail_size_ = 0;
    MatchEffort effort_ = kDefaultWalk;
    bool chosen_ = false;
    bool short_walks_ = false;
    uint32_t crc_ = 0;
    uint64_t in_bytes_ = 0;
    uint64_t out_bytes_ = 0;
    // Declared last so that its threads stop before the pieces they hold go.
    DeflateWorkers workers_;
    bool workers_tried_ = false;
};

}  // namespace tova::zip
