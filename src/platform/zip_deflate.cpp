#include "platform/zip_deflate.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace tova::zip {
namespace {

// zlib's allocations go through the same operator new as everything else, so
// running out of memory is seen (and tested) the same way.
voidpf allocate(voidpf, uInt items, uInt size) {
    return ::operator new(static_cast<size_t>(items) * size, std::nothrow);
}

void release(voidpf, voidpf address) { ::operator delete(address); }

constexpr int kRawDeflateWindowBits = -MAX_WBITS;
constexpr int kMemoryLevel = 8;
// zlib takes at most this much in one call.
constexpr size_t kMaxPiece = size_t{1} << 30;

}  // namespace

EntryDeflater::~EntryDeflater() {
    if (ready_) deflateEnd(&stream_);
}

int EntryDeflater::init() {
    sample_.reset(new (std::nothrow) unsigned char[kSampleBytes]);
    if (!sample_) return -2;
    stream_.zalloc = allocate;
    stream_.zfree = release;
    if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawDeflateWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return -2;
    ready_ = true;
    return 0;
}

void EntryDeflater::restart(const MatchEffort& effort) {
    deflateReset(&stream_);
    deflateTune(&stream_, effort.good_length, effort.max_lazy, effort.nice_length, effort.max_chain);
}

void EntryDeflater::start() {
    restart(kDefaultWalk);
    sampled_ = 0;
    chosen_ = false;
    short_walks_ = false;
    crc_ = crc32_z(0, nullptr, 0);
    in_bytes_ = 0;
    out_bytes_ = 0;
}

uint64_t EntryDeflater::trial_size(const MatchEffort& effort) {
    unsigned char discard[16384];
    restart(effort);
    stream_.next_in = sample_.get();
    stream_.avail_in = static_cast<uInt>(sampled_);
    uint64_t size = 0;
    int rc;
    do {
        stream_.next_out = discard;
        stream_.avail_out = sizeof discard;
        rc = deflate(&stream_, Z_FINISH);
        size += sizeof discard - stream_.avail_out;
    } while (rc == Z_OK);
    return size;
}

void EntryDeflater::choose_effort() {
    const uint64_t by_default = trial_size(kDefaultWalk);
    const uint64_t by_short_walk = trial_size(kShortWalk);
    short_walks_ = by_short_walk * 100 <= by_default * (100 + kShortWalkSlackPercent);
    restart(short_walks_ ? kShortWalk : kDefaultWalk);
    chosen_ = true;
}

int EntryDeflater::deflate_into(const unsigned char* data, size_t size, int flush, ArchiveOutput& out) {
    stream_.next_in = const_cast<unsigned char*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    for (;;) {
        size_t available = 0;
        int rc = 0;
        unsigned char* room = out.room(available, rc);
        if (room == nullptr) return rc;
        stream_.next_out = room;
        stream_.avail_out = static_cast<uInt>(available);
        int deflated = deflate(&stream_, flush);
        const size_t produced = available - stream_.avail_out;
        out.commit(produced);
        out_bytes_ += produced;
        if (flush == Z_FINISH ? deflated == Z_STREAM_END : stream_.avail_in == 0 && stream_.avail_out != 0) return 0;
    }
}

int EntryDeflater::put(const unsigned char* data, size_t size, ArchiveOutput& out) {
    if (size == 0) return 0;
    in_bytes_ += size;
    crc_ = crc32_z(crc_, data, size);
    if (!chosen_) {
        const size_t taken = std::min(size, kSampleBytes - sampled_);
        std::memcpy(sample_.get() + sampled_, data, taken);
        sampled_ += taken;
        data += taken;
        size -= taken;
        if (sampled_ < kSampleBytes) return 0;
        choose_effort();
        if (int rc = deflate_into(sample_.get(), sampled_, Z_NO_FLUSH, out)) return rc;
    }
    while (size > 0) {
        const size_t piece = std::min(size, kMaxPiece);
        if (int rc = deflate_into(data, piece, Z_NO_FLUSH, out)) return rc;
        data += piece;
        size -= piece;
    }
    return 0;
}

int EntryDeflater::finish(ArchiveOutput& out) {
    if (!chosen_) return deflate_into(sample_.get(), sampled_, Z_FINISH, out);
    return deflate_into(nullptr, 0, Z_FINISH, out);
}

}  // namespace tova::zip
