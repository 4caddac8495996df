// Reports repeat one style statement row after row (A5:H5.BORDER=thin,
// A6:H6.BORDER=thin...). A statement that only restyles cells teaches the
// book's memo of format changes what it made of each style it met; the same
// words and value on another small rectangle, all of whose cells exist with
// styles the memo knows, then restyle those cells from the memo, without
// reading the words or building a single format again. Any other statement,
// or one the memo cannot answer for every cell, runs the ordinary way, and
// both ways leave the same book.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "book/work_area.hpp"
#include "model/format_change_memo.hpp"
#include "property/parser.hpp"
#include "tova_api.h"

namespace tova::property {

// The name a statement's change is known by in the memo: the book's
// character set, the key's words after its target and the value, as written.
class ChangeName {
public:
    ChangeName(int charset, std::string_view words, std::string_view value) noexcept;
    // Empty when the words and value are too long to be remembered.
    std::string_view view() const noexcept { return {bytes_.data(), size_}; }

private:
    std::array<char, model::FormatChangeMemo::kNameMax> bytes_;  // the first size_ hold the name
    size_t size_ = 0;
};

// Restyles the cells of `key`'s target on the current sheet from the memo
// when it can answer for every one of them: true when the statement is done.
bool replayed(XLS_BOOK& book, WorkArea& area, std::string_view key, std::string_view value);

// Watches a statement run the ordinary way and, when it succeeded, teaches
// the memo what it made of the styles its cells had.
class RestyleLesson {
public:
    RestyleLesson(XLS_BOOK& book, const PropertyKey& parsed, std::string_view key, std::string_view value);
    void learn_from_success();

    static constexpr int64_t kMaxCells = 64;

private:
    XLS_BOOK& book_;
    bool watching_ = false;
    XLS_RECT rect_{};
    ChangeName name_;
    std::array<int32_t, kMaxCells> styles_before_{};  // -1 where no cell was
};

}  // namespace tova::property
