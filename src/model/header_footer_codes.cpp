#include "model/header_footer_codes.hpp"

#include <algorithm>

namespace tova::model {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t digits_end(std::string_view text, size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}

}  // namespace

std::optional<FormatCode> format_code_at(std::string_view text, size_t at) {
    if (at + 1 >= text.size() || text[at] != '&') return std::nullopt;
    const char c = text[at + 1];
    if (c == '"') {
        const size_t close = text.find('"', at + 2);
        if (close == std::string_view::npos) return std::nullopt;
        return FormatCode{close + 1 - at, false};
    }
    if (is_digit(c)) {
        size_t end = digits_end(text, at + 1);
        // A size between whole points comes with its fraction: "&10.5".
        if (end + 1 < text.size() && text[end] == '.' && is_digit(text[end + 1])) end = digits_end(text, end + 1);
        // A space may part the size from digits that follow it.
        if (end < text.size() && text[end] == ' ') ++end;
        return FormatCode{end - at, false};
    }
    // Six hexadecimal digits, or a colour of the theme with its shade ("01+000").
    if (c == 'K') return FormatCode{std::min<size_t>(8, text.size() - at), false};
    if (c == 'B' || c == 'I' || c == 'U' || c == 'E') return FormatCode{2, false};
    if (c == 'S' || c == 'X' || c == 'Y') return FormatCode{2, true};
    return std::nullopt;
}

}  // namespace tova::model
