// The lines of a statement file being written, and the things it cannot say.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "decompile/spelling.hpp"
#include "tova_api.h"

namespace tova::decompile {

// The most a line holds before the statements after go to the next one, well
// within what the statement file reader takes in one line.
constexpr size_t kLineBudget = 8000;

class StatementLines {
public:
    explicit StatementLines(const Spelling& spelling) : spelling_(spelling) {}
    const Spelling& spelling() const { return spelling_; }

    // One statement on a line of its own.
    void statement(std::string_view target, int32_t code, std::string_view value);
    // A line of statements as given.
    void line(std::string_view statements);
    // "! not kept: WHAT PLACE": what the statements leave out, once each.
    void not_kept(std::string_view what, std::string_view place);
    void not_kept(std::vector<std::string> notes);

    const std::string& body() const { return body_; }
    const std::vector<std::string>& unkept() const { return unkept_; }

private:
    const Spelling& spelling_;
    std::string body_;
    std::vector<std::string> unkept_;
    // The notes of unkept_, to tell a repeated one at once: a sheet may have a note for each of many cells.
    std::unordered_set<std::string> unkept_seen_;
};

// Targets: "A1", "A1:C3", whole rows "3:5", whole columns "C:E", and lists of them.
std::string cell_name(int32_t row, int32_t column);
std::string area_name(const XLS_RECT& area);
std::string areas_name(const std::vector<XLS_RECT>& areas);
// "A1:C3" whatever the rectangle's shape.
std::string corners_name(const XLS_RECT& area);
std::string rows_name(int32_t first, int32_t last);
std::string columns_name(int32_t first, int32_t last);
// "Sheet!A1" for the comment lines.
std::string place(std::string_view sheet, std::string_view target);

}  // namespace tova::decompile
