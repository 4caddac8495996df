// An entry's data deflated a piece at a time, each piece on its own but with
// the 32 KiB before it as its dictionary: pieces can go to different threads
// and still match across their edges, so the entry compresses as well as one
// stream would. Every piece but the last ends on a byte boundary (an empty
// stored block), so their outputs laid end to end are one raw deflate stream.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <memory>

namespace tova::zip {

// How hard zlib looks for earlier matches (the arguments of deflateTune).
struct MatchEffort {
    int good_length, max_lazy, nice_length, max_chain;
};

struct DeflateChunk {
    static constexpr size_t kInputBytes = size_t{1} << 19;
    static constexpr size_t kDictionaryBytes = size_t{1} << 15;

    // 0; -2 when the buffers could not be had.
    int allocate();

    std::unique_ptr<unsigned char[]> input;  // kInputBytes
    size_t input_size = 0;
    unsigned char dictionary[kDictionaryBytes];
    size_t dictionary_size = 0;
    MatchEffort effort{};
    bool last = false;

    std::unique_ptr<unsigned char[]> output;
    size_t output_capacity = 0;
    size_t output_size = 0;
    bool failed = false;  // zlib could not be set up for it
    bool done = false;
};

// A deflate stream kept from one piece to the next.
class ChunkDeflater {
public:
    ChunkDeflater() = default;
    ChunkDeflater(const ChunkDeflater&) = delete;
    ChunkDeflater& operator=(const ChunkDeflater&) = delete;
    ~ChunkDeflater();

    // Sets zlib up ahead of the first piece: 0, or -2 when memory ran out.
    int init();
    // Fills the chunk's output, or sets its `failed`.
    void deflate(DeflateChunk& chunk);
    // The deflated size of `size` bytes at `effort` as one whole stream; 0 when zlib could not be set up.
    size_t trial_size(const unsigned char* data, size_t size, const MatchEffort& effort);

private:
    bool restart(const MatchEffort& effort);

    z_stream stream_{};
    bool ready_ = false;
};

}  // namespace tova::zip
