// The book's shared string table read in index order: the strings held in
// memory, then those a streaming table appended to its strings file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "kernel/failure.hpp"
#include "model/shared_strings.hpp"

namespace tova::writer {

// The streamed strings, rewound to the first; null (with the failure left in
// `log`) when a streaming table has no strings file.
std::FILE* rewound_strings_file(const model::SharedStrings& strings, XLS_LOG& log);

// The next streamed string: a 4-byte little-endian length, then the bytes.
bool read_streamed_string(std::FILE* file, std::string& text);

// Calls visit(index, text) for every string of the table; 0, or a failure left
// in `log` (-1 without a strings file, -102 when it reads short).
template <class Visit>
int for_each_string(const model::SharedStrings& strings, bool streamed, XLS_LOG& log, Visit&& visit) {
    std::FILE* file = nullptr;
    if (streamed && (file = rewound_strings_file(strings, log)) == nullptr) return kFailed;
    std::string text;
    for (int32_t i = 0; i < strings.count(); ++i) {
        if (!streamed || i < strings.in_memory()) {
            visit(i, strings.at(i));
        } else if (read_streamed_string(file, text)) {
            visit(i, std::string_view(text));
        } else {
            return fail(log, kReadFailed, Msg::InternalError, {std::string_view("tob_xml_sst() read tempfile")});
        }
    }
    return 0;
}

}  // namespace tova::writer
