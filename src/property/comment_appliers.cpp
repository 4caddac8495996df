// Comments: COMMENT gives each cell of its target a note; the font statements
// change the notes of their cells, giving a cell without one an empty note.
#include <cstdint>
#include <unordered_map>

#include "book/work_area.hpp"
#include "property/applier_support.hpp"
#include "property/statement_table.hpp"

namespace tova::property {
namespace {

constexpr size_t kMaxFontNameBytes = 80;

uint64_t cell_key(int32_t row, int32_t column) { return (uint64_t(uint32_t(row)) << 32) | uint32_t(column); }

// The change every comment of the rectangle gets, once the value is known to be good.
int apply_comment(StatementContext& c) {
    if (int rc = check_object_count(c.book, c.rect, c.shown_target)) return rc;
    model::Comment change;
    switch (c.code) {
        case stmt::kComment: change.text = c.value.utf8(); break;
        case stmt::kCommentFontSize: {
            auto size = font_size_of(c.value.sjis());
            if (!size) return refuse(c, kBadArgument, Msg::BadFont);
            change.font_size = *size;
            break;
        }
        default: {
            const vocab::FontNameValue name = vocab::font_name(c.value);
            if (name.name.size() > kMaxFontNameBytes) return refuse(c, kTooLong, Msg::BadFont);
            change.font_code = name.code;
            change.font_name = name.name;
            break;
        }
    }
    auto& comments = work_area(c.book)->book.comments;
    // The notes the rectangle has already, found once rather than once per cell.
    std::unordered_map<uint64_t, size_t> existing;
    for (size_t i = 0; i < comments.size(); ++i) {
        const model::Comment& comment = comments[i];
        if (comment.sheet == c.sheet && comment.row >= c.rect.first_row && comment.row <= c.rect.last_row &&
            comment.column >= c.rect.first_column && comment.column <= c.rect.last_column)
            existing.emplace(cell_key(comment.row, comment.column), i);
    }
    for (int32_t row = c.rect.first_row; row <= c.rect.last_row; ++row) {
        for (int32_t column = c.rect.first_column; column <= c.rect.last_column; ++column) {
            auto found = existing.find(cell_key(row, column));
            model::Comment& comment = found != existing.end() ? comments[found->second] : comments.emplace_back();
            comment.sheet = c.sheet;
            comment.row = row;
            comment.column = column;
            if (c.code == stmt::kComment) {
                comment.text = change.text;
            } else if (c.code == stmt::kCommentFontSize) {
                comment.font_size = change.font_size;
            } else {
                comment.font_code = change.font_code;
                comment.font_name = change.font_name;
            }
        }
    }
    return 0;
}

constexpr ApplierEntry kCommentAppliers[] = {
    {stmt::kComment, stmt::kComment, apply_comment},
    {stmt::kCommentFontSize, stmt::kCommentFontName, apply_comment},
};

}  // namespace

std::span<const ApplierEntry> comment_appliers() { return kCommentAppliers; }

}  // namespace tova::property
