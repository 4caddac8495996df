// The tables of memory files and the file operations on their records.
#include "platform/mfile.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/qfs.hpp"

namespace tova::mem {
namespace {

// Capacity of a fresh "wb" buffer, and the first growth step that rewind_content resets to.
constexpr size_t kNewFileBytes = 1024;
constexpr size_t kLargeFileBytes = 104857600;  // 100 MiB: from here on the step stops doubling
constexpr size_t kLargeStepBytes = 10485760;   // 10 MiB
constexpr size_t kMessageRoom = 260;

constexpr std::string_view kTooManyFiles = "mopen() Mfile_ct >= MFILE_MAX_OPEN_FILES";
constexpr std::string_view kOpenNoMemory = "mopen() malloc()";
constexpr std::string_view kOpenReadFailed = "mopen() fread()";
constexpr std::string_view kWriteNoMemory = "mwrite() malloc()";

// Adds a record holding `data` as its content of `size` bytes; nothing changes when this throws.
MFILE* add(Space& table, std::string_view name, std::vector<char> data, size_t size) {
    auto record = std::make_unique<MFILE>();
    record->name.assign(name);
    // The index is the slot the record is about to take at the back of files.
    record->index = table.files.size();
    record->data = std::move(data);
    record->size = size;
    // The slot is pushed as null before the name enters the index, so if emplace throws, pop_back
    // leaves both containers as they were. The record is stored only once both insertions have
    // succeeded. Callers add a name only after find missed it, so emplace always inserts.
    table.files.push_back(nullptr);
    try {
        table.slots.emplace(record->name, record->index);
    } catch (...) {
        table.files.pop_back();
        throw;
    }
    table.files.back() = std::move(record);
    return table.files.back().get();
}

MFILE* find(const Space& table, std::string_view name) {
    auto found = table.slots.find(name);
    // Removed records have left the index, so a name found here maps to a record that is still
    // live.
    return found == table.slots.end() ? nullptr : table.files[found->second].get();
}

void clear(Space& table) noexcept {
    // Destroys every record, so any MFILE pointer handed out for this table is dangling
    // afterwards.
    table.slots.clear();
    table.files.clear();
}

// The caller's table, the one set aside, and the lock over both.
struct CallerTables {
    std::mutex lock;
    Space active;
    Space saved;
};

CallerTables& caller_tables() {
    static CallerTables tables;
    return tables;
}

// The table set by the innermost SpaceScope on this thread; null means the caller's shared table.
thread_local Space* t_scope = nullptr;

// Runs `body` on this thread's table: its scope's, or the caller's under the lock.
template <class Body>
auto on_table(Body&& body) {
    // A scoped table is used by this thread alone, so no lock is taken.
    if (t_scope != nullptr) return body(*t_scope);
    CallerTables& tables = caller_tables();
    // The lock is held for the whole of body, so the caller's table is changed by one thread at a
    // time.
    std::lock_guard<std::mutex> guard(tables.lock);
    return body(tables.active);
}

// The calling thread's message; recording a failure never needs memory.
thread_local char t_message[kMessageRoom];

void set_message(std::string_view text) noexcept {
    // Longer texts are cut at 259 bytes, so the terminator always fits.
    const size_t length = std::min(text.size(), kMessageRoom - 1);
    if (length > 0) std::memcpy(t_message, text.data(), length);
    t_message[length] = '\0';
}

bool valid_name(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameBytes && name.find('\0') == std::string_view::npos;
}

void rewind_content(MFILE& file, std::vector<char> data, size_t size) {
    file.data = std::move(data);
    // Reopening for writing resets growth to a 1024-byte step with factor 2, so the next grow
    // starts from small steps again.
    file.step = kNewFileBytes;
    file.factor = 2;
    file.size = size;
    file.position = 0;
    file.state = kOpen;
}

void free_content(MFILE& file) {
    // Swapping with an empty vector releases the capacity, which clear() would keep.
    std::vector<char>().swap(file.data);
    file.size = 0;
    file.position = 0;
}

MFILE* open_for_writing(Space& table, std::string_view name) {
    MFILE* existing = find(table, name);
    // The limit applies only when a record would be added; reopening an existing name is not
    // refused by it.
    if (existing == nullptr && table.files.size() >= MFILE_MAX_OPEN_FILES) {
        set_message(kTooManyFiles);
        return nullptr;
    }
    try {
        // The new buffer is allocated before the existing record is touched, so a failed
        // allocation leaves its content as it was.
        std::vector<char> data(kNewFileBytes);
        if (existing == nullptr) return add(table, name, std::move(data), 0);
        rewind_content(*existing, std::move(data), 0);
        return existing;
    } catch (...) {
        set_message(kOpenNoMemory);
        return nullptr;
    }
}

// The content a book reads of a file only the caller's table holds: a copy,
// so that the caller's record is never shared between threads. `found` tells
// whether the caller's table has such a file; false when memory ran out.
bool copy_from_caller(std::string_view name, std::vector<char>& content, size_t& size, bool& found) {
    CallerTables& tables = caller_tables();
    std::lock_guard<std::mutex> guard(tables.lock);
    const MFILE* file = find(tables.active, name);
    found = file != nullptr;
    if (!found) return true;
    try {
        // Size is capped at the capacity, so the copy never reads past data.
        size = std::min(file->size, file->data.size());
        content.assign(file->data.begin(), file->data.begin() + static_cast<ptrdiff_t>(size));
        return true;
    } catch (...) {
        return false;
    }
}

// Loads the disk file of that name (a book's table: first the caller's memory
// file of that name) into a new record whose capacity is its size.
MFILE* load(Space& table, std::string_view name) {
    if (table.files.size() >= MFILE_MAX_OPEN_FILES) {
        set_message(kTooManyFiles);
        return nullptr;
    }
    try {
        std::vector<char> content;
        size_t size = 0;
        bool found = false;
        // Only a book's table consults the caller's table. For the caller's own table, on_table
        // already holds this lock and find has already missed there.
        if (&table != &caller_tables().active && !copy_from_caller(name, content, size, found)) {
            set_message(kOpenNoMemory);
            return nullptr;
        }
        if (!found) {
            // -2 means allocation failed and -102 a short read; other codes, such as -101 (not
            // opened) or -1 (not a regular file), go into the message with their number.
            switch (int rc = qfs::qfs_read_file(std::string(name), content)) {
                case 0: break;
                case -2: set_message(kOpenNoMemory); return nullptr;
                case -102: set_message(kOpenReadFailed); return nullptr;
                default: {
                    char text[64];
                    std::snprintf(text, sizeof text, "mopen() qfs_fsze() rc=%d", rc);
                    set_message(text);
                    return nullptr;
                }
            }
            // A loaded file's capacity equals its size, so its first write grows it.
            size = content.size();
        }
        return add(table, name, std::move(content), size);
    } catch (...) {
        set_message(kOpenNoMemory);
        return nullptr;
    }
}

MFILE* open_for_reading(Space& table, std::string_view name) {
    if (MFILE* file = find(table, name)) {
        // Reopening keeps content and size; only the position and state are reset.
        file->position = 0;
        file->state = kOpen;
        return file;
    }
    return load(table, name);
}

// Makes room for a write that ends at `end`, so that the end stays below
// capacity − 1 (a spare byte after the content). The step is multiplied by the factor while the file is
// under 100 MiB and is 10 MiB beyond; the increase is the smallest multiple of
// the step that suffices and becomes the next step. False when memory ran out.
bool grow(MFILE& file, size_t end) {
    size_t capacity = file.data.size();
    size_t step = kLargeStepBytes;
    // Below 100 MiB of capacity the step is the last increase times the factor, each taken as at
    // least 1; from 100 MiB on it stays at 10 MiB.
    if (capacity < kLargeFileBytes &&
        __builtin_mul_overflow(std::max<size_t>(file.step, 1), std::max<size_t>(file.factor, 1), &step))
        return false;
    size_t needed, rounded, new_capacity;
    if (__builtin_add_overflow(end, 2, &needed)) return false;
    // mwrite calls this only when end + 1 >= capacity, so needed exceeds capacity and this
    // subtraction cannot wrap.
    size_t shortfall = needed - capacity;
    if (__builtin_add_overflow(shortfall, step - 1, &rounded)) return false;
    // Rounds the shortfall up to a whole step. Example: capacity 1024, step 1024, factor 2 gives
    // step 2048. A write ending at 1500 needs 1502, so the shortfall is 478, rounded is 2525 and
    // the increase 2048: capacity becomes 3072.
    size_t increase = rounded / step * step;
    if (__builtin_add_overflow(capacity, increase, &new_capacity)) return false;
    try {
        // The content is copied into a new zeroed buffer and swapped in, so on failure the file
        // keeps its old buffer and content.
        std::vector<char> grown(new_capacity);
        if (capacity > 0) std::memcpy(grown.data(), file.data.data(), capacity);
        file.data.swap(grown);
    } catch (...) {
        return false;
    }
    // The increase becomes the base of the next step: 2048, then 4096 times the factor, and so on.
    file.step = increase;
    return true;
}

size_t write_failed(MFILE& file) {
    file.state = kWriteFailed;
    set_message(kWriteNoMemory);
    return 0;
}

}  // namespace

// Remembers the table it replaces, so nested scopes restore the outer one as they end in reverse
// order.
SpaceScope::SpaceScope(Space* space) : previous_(t_scope) { t_scope = space; }

SpaceScope::~SpaceScope() { t_scope = previous_; }

void publish(Space& from, std::string_view name) {
    MFILE* file = find(from, name);
    if (file == nullptr) return;
    std::string kept(name);
    CallerTables& tables = caller_tables();
    std::lock_guard<std::mutex> guard(tables.lock);
    MFILE* target = find(tables.active, kept);
    if (target == nullptr) target = add(tables.active, kept, {}, 0);
    // The buffers are swapped, not copied, and the source record is then emptied. Its name stays
    // in from's table with size 0.
    target->data.swap(file->data);
    target->size = file->size;
    target->step = file->step;
    target->factor = file->factor;
    target->position = 0;
    // The published file is closed and rewound; the next mopen of it rewinds it again.
    target->state = kClosed;
    free_content(*file);
}

MFILE* mopen(std::string_view name, std::string_view mode) {
    // Clearing the message first means a null result with an empty message came from the name or
    // the mode.
    set_message({});
    if (!valid_name(name)) return nullptr;
    if (mode == "wb") return on_table([&](Space& table) { return open_for_writing(table, name); });
    // "ab" opens exactly like "rb", at position 0, so a caller that appends must seek to the end
    // itself.
    if (mode == "rb" || mode == "ab") return on_table([&](Space& table) { return open_for_reading(table, name); });
    return nullptr;
}

size_t mread(void* buffer, size_t item_size, size_t item_count, MFILE* file) {
    // A negative position, which mseek never sets, reads nothing.
    if (file == nullptr || buffer == nullptr || file->position < 0) return 0;
    size_t position = static_cast<size_t>(file->position);
    size_t size = std::min(file->size, file->data.size());
    if (position >= size) return 0;
    size_t wanted;
    // An overflowing request is treated as unlimited, so it reads to the end of the file.
    if (__builtin_mul_overflow(item_size, item_count, &wanted)) wanted = SIZE_MAX;
    size_t copied = std::min(wanted, size - position);
    std::memcpy(buffer, file->data.data() + position, copied);
    file->position += static_cast<int64_t>(copied);
    return copied;
}

size_t mwrite(const void* buffer, size_t item_size, size_t item_count, MFILE* file) {
    if (file == nullptr || file->position < 0) return 0;
    size_t total, end;
    if (__builtin_mul_overflow(item_size, item_count, &total)) return write_failed(*file);
    // A zero-length write succeeds without touching the file, even with a null buffer.
    if (total == 0) return item_count;
    if (buffer == nullptr) return 0;
    size_t position = static_cast<size_t>(file->position);
    if (__builtin_add_overflow(position, total, &end)) return write_failed(*file);
    // The end must stay below capacity − 1. Example: with capacity 1024, a write ending at 1023
    // already grows the buffer.
    if (end + 1 >= file->data.size() && !grow(*file, end)) return write_failed(*file);
    std::memcpy(file->data.data() + position, buffer, total);
    file->position = static_cast<int64_t>(end);
    // Writing after a seek back does not shrink the size.
    file->size = std::max(file->size, end);
    return item_count;
}

int mseek(MFILE* file, int64_t offset, int origin) {
    if (file == nullptr) return -1;
    int64_t base;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = file->position; break;
        case 2: base = static_cast<int64_t>(file->size); break;
        default: return -1;
    }
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target)) return -1;
    // Positions past size but within capacity are accepted; a write there makes the bytes in
    // between part of the content.
    if (target < 0 || static_cast<uint64_t>(target) > file->data.size()) return -1;
    file->position = target;
    return 0;
}

int64_t mtell(MFILE* file) {
    if (file == nullptr || file->position < 0 || static_cast<uint64_t>(file->position) > file->data.size())
        return -1;
    return file->position;
}

int mclose(MFILE* file) {
    // A null file is not an error here.
    if (file == nullptr) return 0;
    file->state = kClosed;
    file->position = 0;
    return 0;
}

int meof(MFILE* file) {
    if (file == nullptr || file->position < 0) return -1;
    // 0 while bytes remain before size; a position past size also counts as the end.
    return static_cast<uint64_t>(file->position) < file->size ? 0 : -1;
}

int mremove(std::string_view name) {
    return on_table([&](Space& table) {
        auto found = table.slots.find(name);
        if (found == table.slots.end()) return 0;
        // The record keeps its slot, so later records' indexes stay valid and mcount still counts
        // it.
        MFILE& file = *table.files[found->second];
        table.slots.erase(found);
        free_content(file);
        file.name.clear();
        file.state = kRemoved;
        return 0;
    });
}

int mempty(std::string_view name) {
    return on_table([&](Space& table) {
        if (MFILE* file = find(table, name)) free_content(*file);
        return 0;
    });
}

int mfreeall() {
    return on_table([](Space& table) {
        // Destroys every record of this table; any MFILE pointer from it is dangling afterwards.
        clear(table);
        return 0;
    });
}

size_t mcount() {
    // Counts slots, removed records included.
    return on_table([](Space& table) { return table.files.size(); });
}

std::vector<std::string> mlist() {
    return on_table([](Space& table) {
        std::vector<std::string> names;
        for (const auto& file : table.files) {
            // Emptied files are still listed; only removed ones are skipped.
            if (file->state != kRemoved) names.push_back(file->name);
        }
        return names;
    });
}

size_t msize(std::string_view name) {
    return on_table([&](Space& table) {
        const MFILE* file = find(table, name);
        return file ? file->size : size_t{0};
    });
}

// The view stays valid for the thread, but the next routine of this layer may overwrite its text.
std::string_view merror_text() { return t_message; }

int mcopy(int direction) {
    // Always works on the caller's tables, even while a SpaceScope is active.
    CallerTables& tables = caller_tables();
    std::lock_guard<std::mutex> guard(tables.lock);
    Space& source = direction == 0 ? tables.active : tables.saved;
    Space& target = direction == 0 ? tables.saved : tables.active;
    // Clearing first frees whatever the target held; after the two swaps the source table is left
    // empty.
    clear(target);
    target.files.swap(source.files);
    target.slots.swap(source.slots);
    return 0;
}

const MFILE* mfind(std::string_view name) {
    // On the caller's table the lock is released before the returned pointer is used.
    return on_table([&](Space& table) -> const MFILE* { return find(table, name); });
}

}  // namespace tova::mem
