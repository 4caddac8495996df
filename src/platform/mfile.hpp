// Memory files: named, growable byte buffers with a file-like interface, kept
// in tables. Package parts are built and read in them; a name that is not in
// the table is loaded from the disk file of that name on "rb". The routines
// report by their results and the layer's message text (the calling thread's);
// only mlist and publish can throw (std::bad_alloc).
//
// Each open book has a table of its own for the parts it unpacks or writes,
// so books used on different threads never meet there: while a SpaceScope
// lives, the routines of its thread work on that table. Without one they work
// on the caller's table, shared by the process and locked, which holds what
// outlives a book: packages saved to memory (pel_zip_on_memory(0)), what
// READ_MEMORY opens, what TOVA_swap_book sets aside. A book that opens for
// reading a name only the caller's table holds gets a copy of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tova::mem {

constexpr size_t MFILE_MAX_OPEN_FILES = 100000;
constexpr size_t kMaxNameBytes = 256;

enum MFileState : int32_t { kOpen = 0, kClosed = 1, kRemoved = 9, kWriteFailed = -9 };

// Records stay at one address until mfreeall (or the discarding mcopy) frees them.
struct MFILE {
    std::string name;            // compared byte for byte; empty once removed
    int32_t state = kOpen;
    size_t index = 0;            // slot in the table
    std::vector<char> data;      // data.size() is the capacity
    size_t step = 1024;          // growth step
    size_t factor = 2;
    size_t size = 0;             // end of file
    int64_t position = 0;        // current read/write offset
    int64_t saved_position = 0;  // kept for a client; the layer never uses it
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
};

// One table: records in slot order (mlist's order) and a hashed index of the
// names in use. A removed record keeps its slot but leaves the index, so each
// name in the index belongs to exactly one record.
struct Space {
    std::vector<std::unique_ptr<MFILE>> files;
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> slots;
};

// Makes `space` (null: the caller's table) the table of this thread's memory
// files while it lives; scopes nest.
class SpaceScope {
public:
    explicit SpaceScope(Space* space);
    ~SpaceScope();
    SpaceScope(const SpaceScope&) = delete;
    SpaceScope& operator=(const SpaceScope&) = delete;

private:
    Space* previous_;
};

// Moves the memory file `name` of `from` into the caller's table, in place of
// a file of that name there; nothing when `from` has none.
void publish(Space& from, std::string_view name);

// Modes "rb", "wb", "ab"; names of 1 to 256 bytes without a NUL byte (else null,
// no message). "wb" empties a file of that name or adds one; "rb" and "ab" rewind
// a file of that name (content unchanged) or load the regular disk file of that
// name. Null on failure, with the reason in merror_text(); a failure adds no record.
MFILE* mopen(std::string_view name, std::string_view mode);
// Copies up to item_size * item_count bytes from the position; the bytes copied.
size_t mread(void* buffer, size_t item_size, size_t item_count, MFILE* file);
// Writes all items at the position, growing the buffer; item_count, or 0 with
// state -9 and "mwrite() malloc()" when memory ran out (the content unchanged).
size_t mwrite(const void* buffer, size_t item_size, size_t item_count, MFILE* file);
// Origin 0 start, 1 current, 2 end; the new position must lie within 0..capacity. 0 or -1.
int mseek(MFILE* file, int64_t offset, int origin);
int64_t mtell(MFILE* file);  // the position, or -1 when it lies outside 0..capacity
int mclose(MFILE* file);     // state closed, position 0; the content stays in the table
int meof(MFILE* file);       // 0 while position < size, else -1
int mremove(std::string_view name);  // frees the content and the name; the slot stays
int mempty(std::string_view name);   // frees the content, keeps the name
int mfreeall();                      // frees every record of the table
size_t mcount();                     // slots in the table, removed ones included
std::vector<std::string> mlist();    // names of the files not removed, in table order
size_t msize(std::string_view name);  // 0 when there is no such file
std::string_view merror_text();
// 0 moves the caller's table aside (replacing what was set aside before); any
// other direction discards the caller's table and brings the saved one back.
// Whole tables move, so it cannot fail; 0.
int mcopy(int direction);

// The file of that name in the table, or null; it is not rewound.
const MFILE* mfind(std::string_view name);

// Writes every memory file below `directory`, part names becoming relative
// paths ("/" or "\" separators, split in the given character set). Stops at the
// first failure: -1 for a name that is absolute, has a drive, an empty or ".."
// segment, or whose directories cannot be made; -2 no memory; -101 a file
// cannot be created; -103 a short write. 0 when all are written.
int tob_unload_mfile(int charset, const std::string& directory);

}  // namespace tova::mem
