// Raw deflate of one entry's data at a time, straight into the archive's
// output, with the CRC and sizes the entry's records need. Memory stays
// bounded whatever an entry's size; nothing allocates after init.
//
// zlib's default level walks up to 128 earlier positions for every match.
// On worksheet markup that buys nothing: eight positions give output as
// small, four to five times faster. On plain text (a shared strings part of
// varied words) short walks lose a third of the ratio. So each entry's first
// 256 KiB are deflated both ways and the entry keeps the short walk only
// where it costs at most 4% in size; smaller entries take the default.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/zip_output.hpp"

namespace tova::zip {

class EntryDeflater {
public:
    static constexpr size_t kSampleBytes = size_t{1} << 18;

    EntryDeflater() = default;
    EntryDeflater(const EntryDeflater&) = delete;
    EntryDeflater& operator=(const EntryDeflater&) = delete;
    ~EntryDeflater();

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
    struct MatchEffort {
        int good_length, max_lazy, nice_length, max_chain;
    };
    static constexpr MatchEffort kDefaultWalk{8, 16, 128, 128};  // zlib's level 6
    static constexpr MatchEffort kShortWalk{8, 32, 258, 8};
    static constexpr uint64_t kShortWalkSlackPercent = 4;

    void restart(const MatchEffort& effort);
    uint64_t trial_size(const MatchEffort& effort);
    void choose_effort();
    int deflate_into(const unsigned char* data, size_t size, int flush, ArchiveOutput& out);

    z_stream stream_{};
    bool ready_ = false;
    std::unique_ptr<unsigned char[]> sample_;
    size_t sampled_ = 0;
    bool chosen_ = false;
    bool short_walks_ = false;
    uint32_t crc_ = 0;
    uint64_t in_bytes_ = 0;
    uint64_t out_bytes_ = 0;
};

}  // namespace tova::zip
