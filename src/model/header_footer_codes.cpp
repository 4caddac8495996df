#include "model/header_footer_codes.hpp"

#include <algorithm>

namespace tova::model {

std::optional<FormatCode> format_code_at(std::string_view text, size_t at) {
    if (at + 1 >= text.size() || text[at] != '&') return std::nullopt;
    const char c = text[at + 1];
    if (c == '"') {
        const size_t close = text.find('"', at + 2);
        if (close == std::string_view::npos) return std::nullopt;
        return FormatCode{close + 1 - at, false};
    }
    if (c >= '0' && c <= '9') {
        size_t end = at + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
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
