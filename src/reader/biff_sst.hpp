// The shared string table of a workbook stream: an SST record and the
// CONTINUE records after it, decoded into UTF-8 texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tova::reader {

enum class SstStatus {
    kOk,
    kMalformed,  // a text runs past the gathered records, or a continuation's option byte is neither 0 nor 1
    kTooLong,    // a text of more characters than a cell holds
};

constexpr size_t kMaxSharedStringChars = 32767;

// `pieces` are the data of the SST record and of each CONTINUE record, in
// stream order. A text may break between pieces anywhere: inside its
// characters (the next piece then opens with an option byte that may switch
// between 8- and 16-bit characters) or inside the rich-text runs and phonetic
// data that follow it, which may span several pieces. Non-breaking spaces
// become plain spaces. Appends the texts to `strings`, also those decoded
// before a failure.
SstStatus decode_shared_strings(std::span<const std::span<const uint8_t>> pieces, std::vector<std::string>& strings);

// One text that a record and the CONTINUE records after it hold (a
// formula's long string result), in the same form as a shared string but
// keeping its non-breaking spaces.
SstStatus decode_continued_text(std::span<const std::span<const uint8_t>> pieces, std::string& text);

}  // namespace tova::reader
