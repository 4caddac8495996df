/*
 * Splits one line of a data source into views of its fields, dropping the pair of double quotes
 * around a field and collapsing doubled quotes inside it in place, while capping field size and
 * field count. tob_split_fields scans for separators, jumps over quoted sections, and hands each
 * span to add_field, which unquotes, checks the limits and appends.
 */
#include "load/field_splitter.hpp"

namespace tova::load {
namespace {

// Within a quoted field two double quotes stand for one, as every program that
// writes CSV escapes them; the field is rewritten in place, never longer.
size_t undouble_quotes(char* text, size_t size) {
    size_t kept = 0;
    for (size_t i = 0; i < size; ++i, ++kept) {
        text[kept] = text[i];
        // For the four bytes x""y the second quote is skipped, so kept ends at 3 and the text
        // reads x"y; a lone quote is copied unchanged.
        if (text[i] == '"' && i + 1 < size && text[i + 1] == '"') ++i;
    }
    return kept;
}

SplitResult add_field(char* begin, size_t size, std::vector<std::string_view>& fields) {
    std::string_view field(begin, size);
    if (size >= 2 && begin[0] == '"' && begin[size - 1] == '"') field = {begin + 1, undouble_quotes(begin + 1, size - 2)};
    // The size is checked after unquoting, so the limit counts the stored text, not the enclosing
    // quotes.
    if (field.size() > kMaxFieldBytes) return SplitResult::FieldTooLong;
    if (fields.size() == kMaxFields) return SplitResult::TooManyFields;
    fields.push_back(field);
    return SplitResult::Ok;
}

}  // namespace

SplitResult tob_split_fields(char separator, std::string& line, std::vector<std::string_view>& fields) {
    fields.clear();
    if (line.empty()) return SplitResult::Ok;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return SplitResult::UnclosedQuote;
            i = close;
        } else if (line[i] == separator) {
            if (SplitResult rc = add_field(line.data() + start, i - start, fields); rc != SplitResult::Ok) return rc;
            start = i + 1;
        }
    }
    // The text after the last separator is always added, so "a," gives two fields, the second
    // empty.
    return add_field(line.data() + start, line.size() - start, fields);
}

}  // namespace tova::load
