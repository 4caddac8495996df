// Sheet prefixes, ranges, column ranges and lists of ranges.
#include <cstring>

#include "kernel/arglist.hpp"
#include "kernel/failure.hpp"
#include "model/cell_ref.hpp"
#include "model/cell_ref_expression.hpp"
#include "model/sheet_names.hpp"

namespace tova::model {
namespace {

// Length limits checked before any name lookup: a longer text, or a longer name before the "!", is
// treated as having no sheet prefix.
constexpr size_t kExactPrefixTextMax = 173;
constexpr size_t kExactPrefixNameMax = 90;
constexpr size_t kStatementPrefixNameMax = 93;

// Leaves nothing of an earlier or partial result in the fields the range parsers own.
void clear_ranges(XLS_RANGE_LIST& list) {
    list.sheet = 0;
    // Every slot is zeroed, not only those below count, so no rectangle from an earlier parse
    // survives.
    std::memset(list.ranges, 0, sizeof list.ranges);
    list.count = 0;
}

// The sheet a range text names by an exact prefix, else the current sheet;
// `body` is the text past the prefix.
int32_t sheet_of_range(const RefContext& context, std::string_view text, std::string_view& body) {
    size_t after_prefix = 0;
    int32_t sheet = find_sheet_prefix(context.book, text, after_prefix);
    body = text.substr(after_prefix);
    return sheet >= 0 ? sheet : context.current_sheet;
}

// Two full cell references joined by the first ":".
int parse_corners(const RefContext& context, int32_t sheet, std::string_view text, XLS_RECT& rect) {
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) return -1;
    XLS_RECT parsed{};
    if (parse_cell_ref(context, sheet, text.substr(0, colon), parsed.first_row, parsed.first_column) != 0 ||
        parse_cell_ref(context, sheet, text.substr(colon + 1), parsed.last_row, parsed.last_column) != 0)
        return -1;
    rect = parsed;
    return 0;
}

// A column side names its column by letters or a column expression; a digit
// elsewhere would make A1:C3 (or A:C3) read as whole columns.
bool has_row_digits(std::string_view side) {
    if (!side.empty() && side.front() == '$') side.remove_prefix(1);
    // A leading parenthesised column expression is skipped, so digits inside "(3+$CLMNUM)" do not
    // count as row digits.
    if (!side.empty() && side.front() == '(') {
        size_t close = matching_parenthesis(side, 0);
        if (close != std::string_view::npos) side.remove_prefix(close + 1);
    }
    return side.find_first_of("0123456789") != std::string_view::npos;
}

// The side gets a "1" appended and is parsed as a cell, so "C" becomes "C1"; the row that parse
// gives is what the rectangle keeps as its row.
int parse_column_side(const RefContext& context, int32_t sheet, std::string_view side, int32_t& row, int32_t& column) {
    if (has_row_digits(side)) return -1;
    return parse_cell_ref(context, sheet, std::string(side) + "1", row, column);
}

}  // namespace

// A negative sheet means the current sheet; any index outside the workbook's sheets gives null.
const Sheet* referenced_sheet(const RefContext& context, int32_t sheet) {
    int32_t index = sheet < 0 ? context.current_sheet : sheet;
    if (index < 0 || static_cast<size_t>(index) >= context.book.sheets.size()) return nullptr;
    return &context.book.sheets[index];
}

// The name is everything before the first "!". after_prefix moves past the "!" only when
// find_sheet matches, so on any miss the caller reads the whole text.
int32_t find_sheet_prefix(const Workbook& book, std::string_view text, size_t& after_prefix) {
    after_prefix = 0;
    if (text.size() > kExactPrefixTextMax) return -1;
    size_t bang = text.find('!');
    if (bang == std::string_view::npos || bang < 1 || bang > kExactPrefixNameMax) return -1;
    int32_t sheet = find_sheet(book, text.substr(0, bang));
    if (sheet >= 0) after_prefix = bang + 1;
    return sheet;
}

// A quoted name ends at its closing quote and the "!" must come right after it, so "'My.Sheet'!A1"
// finds the sheet My.Sheet. Unquoted, "A1.x!y" stops at "." and is not a prefix, and an unclosed
// quote gives npos and fails.
int32_t strip_sheet_prefix(const Workbook& book, std::string& text) {
    // A quoted name may hold "." itself; otherwise a "." or ":" comes after the
    // reference, so a "!" behind it belongs to something else.
    size_t bang;
    if (!text.empty() && text.front() == '\'') {
        size_t close = text.find('\'', 1);
        bang = close == std::string::npos ? close : close + 1;
    } else {
        bang = text.find_first_of(".:!");
    }
    if (bang >= text.size() || text[bang] != '!' || bang > kStatementPrefixNameMax) return -1;
    std::string_view name(text.data(), bang);
    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') name = name.substr(1, name.size() - 2);
    int32_t sheet = find_sheet(book, name);
    // The text loses its prefix only when the sheet exists; otherwise it is left as it was.
    if (sheet >= 0) text.erase(0, bang + 1);
    return sheet;
}

// Returns -3 when the text is too long and -1 when it is not two cell references joined by ":"; on
// success the list holds one rectangle.
int parse_range_ref(const RefContext& context, std::string_view text, XLS_RANGE_LIST& list) {
    clear_ranges(list);
    if (text.size() > kRangeRefMax) return -3;
    std::string_view body;
    int32_t sheet = sheet_of_range(context, text, body);
    XLS_RECT rect{};
    if (parse_corners(context, sheet, body, rect) != 0) return -1;
    list.sheet = sheet;
    list.ranges[0] = rect;
    list.count = 1;
    return 0;
}

// "A:C" parses as "A1" and "C1", giving columns A through C; a side with row digits, such as
// "A1:C3", is refused with -1.
int parse_column_range(const RefContext& context, std::string_view text, XLS_RANGE_LIST& list) {
    clear_ranges(list);
    if (text.size() > kRangeRefMax) return -3;
    std::string_view body;
    int32_t sheet = sheet_of_range(context, text, body);
    size_t colon = body.find(':');
    if (colon == std::string_view::npos) return -1;
    XLS_RECT rect{};
    if (parse_column_side(context, sheet, body.substr(0, colon), rect.first_row, rect.first_column) != 0 ||
        parse_column_side(context, sheet, body.substr(colon + 1), rect.last_row, rect.last_column) != 0)
        return -1;
    list.sheet = sheet;
    list.ranges[0] = rect;
    list.count = 1;
    return 0;
}

// Returns kNothing when there is no comma or no item; each item may carry its own sheet prefix,
// but list.sheet records only the first item's sheet.
int parse_range_list(const RefContext& context, std::string_view text, XLS_RANGE_LIST& list) {
    clear_ranges(list);
    // Clears the rectangles already parsed, so a rejected list never leaves a partial result
    // behind.
    auto reject = [&list](int code) {
        clear_ranges(list);
        return code;
    };
    if (text.find(',') == std::string_view::npos) return kNothing;
    int32_t first_sheet = 0;
    int32_t count = 0;
    std::string item;
    for (size_t position = 0;;) {
        int rc = args::next_list_item(text, position, item);
        if (rc == kNothing) break;
        // Checked when one more item turns up after the list is full, so exactly
        // XLS_RANGE_LIST_MAX items are still accepted.
        if (count == XLS_RANGE_LIST_MAX) return reject(-1);
        if (rc != 0 || item.size() > kRangeRefMax) return reject(kNothing);
        std::string_view body;
        int32_t sheet = sheet_of_range(context, item, body);
        if (parse_corners(context, sheet, body, list.ranges[count]) != 0) return reject(kNothing);
        if (count++ == 0) first_sheet = sheet;
    }
    if (count == 0) return kNothing;
    list.sheet = first_sheet;
    list.count = count;
    return 0;
}

}  // namespace tova::model
