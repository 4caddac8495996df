/*
 * Looks sheets up by exact name, builds the next free default name and checks a new name against
 * the naming rules. Failures report the name quoted through fail().
 */
#include "model/sheet_names.hpp"

#include "kernel/failure.hpp"
#include "platform/ascii.hpp"
#include "platform/encoding.hpp"

namespace tova {

int32_t find_sheet(const model::Workbook& book, std::string_view name) {
    for (size_t i = 0; i < book.sheets.size(); ++i)
        if (book.sheets[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

std::string next_free_sheet_name(const model::Workbook& book) {
    // Counting starts at the sheet count plus one: with Sheet1, Sheet4 and Other it tries Sheet4,
    // finds it taken, and returns Sheet5.
    for (size_t n = book.sheets.size() + 1;; ++n) {
        std::string name = "Sheet" + std::to_string(n);
        if (find_sheet(book, name) < 0) return name;
    }
}

int check_new_sheet_name(const model::Workbook& book, std::string_view name, XLS_LOG& log) {
    const std::string shown = quoted(enc::kUtf8, name);
    size_t characters = enc::utf8_char_count(name);
    // Length is counted in characters, not bytes; the empty test comes first, so front() and
    // back() never see an empty name.
    if (characters == 0 || characters > 31 || name.find_first_of("[]:*?/\\") != std::string_view::npos ||
        name.front() == '\'' || name.back() == '\'')
        return fail(log, kBadArgument, Msg::BadSheetName, {std::string_view(shown)});
    for (const model::Sheet& sheet : book.sheets)
        if (equals_ignoring_case(sheet.name, name))
            return fail(log, kBadArgument, Msg::DuplicateSheetName, {std::string_view(shown)});
    return 0;
}

}  // namespace tova
