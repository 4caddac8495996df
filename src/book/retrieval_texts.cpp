/*
 * Turns a stored cell value into the text retrieval hands back. text_of chooses by the value's
 * kind: stored texts converted from UTF-8, numbers and dates through model::format_for_display
 * under the format's codes, formulas by their stored result; bounded_text_of then cuts that to a
 * retrieval buffer in whole characters. value_text_format decides which codes apply, the cell's
 * own only when unloading. type_name gives the kind's name, with the formula appended for
 * formulas.
 */
#include "book/retrieval_texts.hpp"

#include <algorithm>
#include <string_view>
#include <variant>

#include "model/display_codes.hpp"
#include "platform/encoding.hpp"

namespace tova {
namespace {

// The store keeps texts in UTF-8; stored texts go out through this conversion to the requested
// set.
std::string in_charset(int charset, std::string_view utf8) { return enc::conv_charset(enc::kUtf8, charset, utf8); }

// A shared string is kept to max_string_bytes, cut where a character ends.
std::string shared_string(const model::Workbook& book, int32_t index, int32_t max_bytes, int charset) {
    std::string_view text = book.strings.at(index);
    // The cut happens before conversion, so the limit counts UTF-8 bytes; a negative limit is
    // clamped to 0 and gives an empty text.
    text = text.substr(0, enc::char_boundary(enc::kUtf8, text, static_cast<size_t>(std::max(max_bytes, 0))));
    return in_charset(charset, text);
}

// A date cell whose format writes no date or time (a number format put on
// it later) is written by its kind's default rather than as nothing.
std::string date_text(const StoredValue& value, int code, int charset, bool date1904) {
    const model::DisplayFormat format{.date_code = code, .charset = charset, .date1904 = date1904};
    std::string text = model::format_for_display(value.kind, value.number, format);
    // The fallback formats again with no date code given, so the kind's default is used.
    if (text.empty() && code != model::display::kNone)
        text = model::format_for_display(value.kind, value.number, {.charset = charset, .date1904 = date1904});
    return text;
}

std::string text_of(const model::Workbook& book, const StoredValue& value, const RetrievalFormat& format,
                    int charset) {
    switch (value.kind) {
        case model::kLiteralText:
            return in_charset(charset, value.text);
        case model::kSharedString:
            return shared_string(book, value.string_index, format.max_string_bytes, charset);
        case model::kInteger:
        case model::kDecimal:
        case model::kPercent:
            return model::format_for_display(
                value.kind, value.number,
                {.number_code = format.number_code, .decimals = format.decimals, .charset = charset});
        case model::kDate:
        case model::kDateTime:
        case model::kTime:
        case model::kTimeSeconds:
            return date_text(value, format.date_code, charset, book.date1904);
        case model::kBoolean:
            return std::get<int64_t>(value.number) != 0 ? "TRUE" : "FALSE";
        case model::kError:
            return in_charset(charset, value.text);
        case model::kFormula:
        case model::kFormulaResult:
            // Formulas give their stored result; the formula itself appears only in type_name.
            return in_charset(charset, value.result);
        default:
            return {};
    }
}

// The text as the work buffer holds it: within kRetrievalBufferBytes with its NUL, in whole characters.
std::string bounded_text_of(const model::Workbook& book, const StoredValue& value, const RetrievalFormat& format,
                            int charset) {
    std::string text = text_of(book, value, format, charset);
    // Cut to the buffer size minus 1 at a character boundary, leaving room for the caller's NUL.
    text.resize(enc::char_boundary(charset, text, kRetrievalBufferBytes - 1));
    return text;
}

}  // namespace

bool is_date_kind(model::CellKind kind) {
    return kind == model::kDate || kind == model::kDateTime || kind == model::kTime || kind == model::kTimeSeconds;
}

RetrievalFormat value_text_format(const StoredValue& value, bool unload, int32_t max_string_bytes) {
    // The shared-string limit is kept in every case; the codes stay at their defaults unless
    // unloading.
    RetrievalFormat format{.max_string_bytes = max_string_bytes};
    if (!unload) return format;
    if (is_date_kind(value.kind)) format.date_code = value.display_code;
    // kPercent is not listed, so percentages keep the default number code even when unloading.
    if (value.kind == model::kInteger || value.kind == model::kDecimal) format.number_code = value.display_code;
    return format;
}

std::string retrieved_text(const model::Workbook& book, const StoredValue& value, const RetrievalFormat& format) {
    return bounded_text_of(book, value, format, book.charset);
}

// Bounded by the same buffer size, counted in UTF-8 bytes.
std::string retrieved_utf8_text(const model::Workbook& book, const StoredValue& value, const RetrievalFormat& format) {
    return bounded_text_of(book, value, format, enc::kUtf8);
}

std::string type_name(const model::Workbook& book, const StoredValue& value) {
    switch (value.kind) {
        case model::kLiteralText:
        case model::kSharedString:
            return "CHARACTER";
        case model::kInteger:
            return "INTEGER";
        case model::kDecimal:
            return "FLOAT";
        case model::kPercent:
            return "PERCENT";
        case model::kDate:
            return "DATE";
        case model::kDateTime:
            return "DATE_TIME";
        case model::kBoolean:
            return "BOOLEAN";
        case model::kError:
            return "ERROR";
        case model::kFormula:
        case model::kFormulaResult:
            // The formula text is converted to the book's set after the ASCII prefix.
            return "FORMULA:" + in_charset(book.charset, value.text);
        // Time kinds and any other kind give an empty name.
        default:
            return {};
    }
}

}  // namespace tova
