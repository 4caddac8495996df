// What a change of cell format, named by its caller, made of the formats it
// met. A report gives row after row the same change (a border, a bold font),
// and a format the change met before becomes what it became then, without
// building and interning the record again. That holds while the registry the
// memo belongs to only grows, so the memo lives in the registry: a registry
// replaced or copied carries its own, and a change of an entry in place
// forgets it. Fixed in size, so that remembering never allocates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tova::model {

class FormatChangeMemo {
public:
    static constexpr size_t kNameMax = 120;
    static constexpr size_t kFormatsPerChange = 16;

    // One change and the formats (1-based, 0 none) it turned into others.
    class Change {
    public:
        // What `style` became, or -1 when the change has not met it.
        int32_t becomes(int32_t style) const noexcept;

    private:
        friend class FormatChangeMemo;
        std::array<char, kNameMax> name_{};
        size_t name_size_ = 0;
        std::array<int32_t, kFormatsPerChange> from_{};
        std::array<int32_t, kFormatsPerChange> to_{};
        size_t met_ = 0;  // formats learned; past the array, the oldest give way
    };

    // The change of that name, or null when none is remembered.
    const Change* find(std::string_view name) const noexcept;

    // Remembers that the named change turned `from` into `to`. A name longer
    // than kNameMax is not remembered; a new name takes the place of the
    // change learned longest ago.
    void learn(std::string_view name, int32_t from, int32_t to) noexcept;

    void forget() noexcept;

private:
    static constexpr size_t kChanges = 4;
    // The change's place in changes_, or kChanges.
    size_t index_of(std::string_view name) const noexcept;

    std::array<Change, kChanges> changes_{};
    size_t named_ = 0;  // changes named so far; past the array, the oldest give way
};

}  // namespace tova::model
