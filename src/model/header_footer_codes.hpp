// The codes of a header or footer text that format the text after them, as
// packages write them: &"name,style", &size (&10 or &10.5), &Kcolour and the toggles &B &I
// &U &E (the font), &S &X &Y (strikethrough, superscript, subscript).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tova::model {

struct FormatCode {
    size_t length;  // the code's bytes from its "&"
    bool effect;    // strikethrough, superscript or subscript, which no font record holds
};

// The formatting code starting at `at` (an "&"), or nullopt when the code there formats nothing.
std::optional<FormatCode> format_code_at(std::string_view text, size_t at);

}  // namespace tova::model
