/*
 * Compresses data in independent pieces with zlib's raw deflate, allocating through nothrow
 * operator new. DeflateChunk owns each piece's input and output buffers. ChunkDeflater keeps one
 * stream, set up on first use and then reset and tuned for each chunk, and can prime it with a
 * dictionary. A chunk other than the last ends with a sync flush so the pieces can be joined,
 * while the last one finishes the stream. trial_size runs the same compression but keeps only the
 * count of bytes produced.
 */
#include "platform/deflate_chunk.hpp"

#include <new>

namespace tova::zip {
namespace {

// zlib's allocations go through the same operator new as everything else, so
// running out of memory is seen (and tested) the same way.
voidpf allocate(voidpf, uInt items, uInt size) {
    // A null result reaches zlib, which reports the call that needed memory as failed.
    return ::operator new(static_cast<size_t>(items) * size, std::nothrow);
}

void release(voidpf, voidpf address) { ::operator delete(address); }

// Negative window bits give raw deflate, with no zlib header or checksum.
constexpr int kRawDeflateWindowBits = -MAX_WBITS;
constexpr int kMemoryLevel = 8;
// Room for the deflated piece in the worst case, the byte-boundary marker
// after it and the final block included.
constexpr size_t kOutputBytes = DeflateChunk::kInputBytes + DeflateChunk::kInputBytes / 1000 + 1024;

}  // namespace

int DeflateChunk::allocate() {
    input.reset(new (std::nothrow) unsigned char[kInputBytes]);
    output.reset(new (std::nothrow) unsigned char[kOutputBytes]);
    // Capacity is 0 when the output buffer could not be had.
    output_capacity = output != nullptr ? kOutputBytes : 0;
    return input != nullptr && output != nullptr ? 0 : -2;
}

ChunkDeflater::~ChunkDeflater() {
    // Only a stream that init completed is ended.
    if (ready_) deflateEnd(&stream_);
}

int ChunkDeflater::init() {
    // Initialised once; restart then reuses the same stream for every later chunk.
    if (ready_) return 0;
    stream_.zalloc = allocate;
    stream_.zfree = release;
    if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawDeflateWindowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return -2;
    ready_ = true;
    return 0;
}

bool ChunkDeflater::restart(const MatchEffort& effort) {
    if (init() != 0) return false;
    // Resetting keeps the stream's memory; each chunk can then use its own match settings.
    deflateReset(&stream_);
    deflateTune(&stream_, effort.good_length, effort.max_lazy, effort.nice_length, effort.max_chain);
    return true;
}

void ChunkDeflater::deflate(DeflateChunk& chunk) {
    chunk.output_size = 0;
    if (!restart(chunk.effort) ||
        (chunk.dictionary_size > 0 &&
         deflateSetDictionary(&stream_, chunk.dictionary, static_cast<uInt>(chunk.dictionary_size)) != Z_OK)) {
        chunk.failed = true;
        return;
    }
    stream_.next_in = chunk.input.get();
    stream_.avail_in = static_cast<uInt>(chunk.input_size);
    stream_.next_out = chunk.output.get();
    stream_.avail_out = static_cast<uInt>(chunk.output_capacity);
    // Z_SYNC_FLUSH ends the chunk on a byte boundary, so the next chunk's bytes can follow.
    const int rc = ::deflate(&stream_, chunk.last ? Z_FINISH : Z_SYNC_FLUSH);
    // A chunk other than the last fails when input is left over, or when the output is full, since
    // the flush may then be incomplete.
    chunk.failed = chunk.last ? rc != Z_STREAM_END : rc != Z_OK || stream_.avail_in != 0 || stream_.avail_out == 0;
    chunk.output_size = chunk.output_capacity - stream_.avail_out;
}

size_t ChunkDeflater::trial_size(const unsigned char* data, size_t size, const MatchEffort& effort) {
    if (!restart(effort)) return 0;
    // The buffer is overwritten on each pass; only the count of bytes is kept.
    unsigned char discard[16384];
    stream_.next_in = const_cast<unsigned char*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    size_t deflated = 0;
    int rc;
    do {
        stream_.next_out = discard;
        stream_.avail_out = sizeof discard;
        rc = ::deflate(&stream_, Z_FINISH);
        deflated += sizeof discard - stream_.avail_out;
    } while (rc == Z_OK);
    return deflated;
}

}  // namespace tova::zip
