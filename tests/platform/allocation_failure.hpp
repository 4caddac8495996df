// Makes the n-th allocation of the current thread fail, through replacements
// of the global operator new and delete that every allocation of the
// library passes (zlib's included). Disarmed they are plain malloc and free.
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
};

}  // namespace tova::test
