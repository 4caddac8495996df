// Makes the n-th allocation of the current thread fail, through replacements
// of the global operator new and delete that every allocation of the
// library passes (zlib's included) and, outside the sanitizer builds, of
// malloc, calloc and realloc, so that glibc's own allocations (iconv's
// descriptors, directory streams, thread-exit records) fail too. Disarmed
// they are plain malloc and free.
#pragma once

namespace tova::test {

class AllocationFailure {
public:
    enum class Mode { Once, FromThenOn };

    // The `nth` allocation from now (1 for the next) fails; with FromThenOn
    // every later one too, until this goes.
    AllocationFailure(long nth, Mode mode);
    ~AllocationFailure();
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;

    // Whether an allocation was made to fail.
    bool struck() const;
    // Whether glibc's own allocations are counted (not in the sanitizer builds).
    static bool counts_malloc();
};

}  // namespace tova::test
