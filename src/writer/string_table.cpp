/*
 * Reads the streamed part of the shared string table: for_each_string calls rewound_strings_file
 * once, then read_streamed_string for each string past those held in memory.
 */
#include "writer/string_table.hpp"

namespace tova::writer {

std::FILE* rewound_strings_file(const model::SharedStrings& strings, XLS_LOG& log) {
    std::FILE* file = strings.file().stream();
    if (file == nullptr) {
        fail(log, kFailed, Msg::InternalError, {std::string_view("tob_xml_sst() tempfile pointer is NULL")});
        return nullptr;
    }
    // Flushing makes strings still buffered from writing readable, and rewinding starts the read
    // at the first streamed string.
    std::fflush(file);
    std::rewind(file);
    return file;
}

bool read_streamed_string(std::FILE* file, std::string& text) {
    unsigned char prefix[4];
    if (std::fread(prefix, 1, 4, file) != 4) return false;
    // The top byte is widened before the shift, so a length with its high bit set does not shift
    // into the sign of an int.
    uint32_t length = prefix[0] | (prefix[1] << 8) | (prefix[2] << 16) | (static_cast<uint32_t>(prefix[3]) << 24);
    // A length over 1 << 26 bytes (64 MiB) is refused as a failed read.
    if (length > (1u << 26)) return false;
    text.resize(length);
    return length == 0 || std::fread(text.data(), 1, length, file) == length;
}

}  // namespace tova::writer
