/*
 * Splits a member name into the stem, the run of digits just before its extension and the
 * extension, so numbered names compare by the value of their number and worksheet members are
 * known by the shape of their name.
 */
#include "reader/xlsx_member_order.hpp"

#include "platform/ascii.hpp"

namespace tova::reader {
namespace {

struct NumberedName {
    std::string_view stem;    // before the number
    std::string_view digits;  // without leading zeros, so the longer is the larger
    std::string_view rest;    // the extension
};

NumberedName split(std::string_view name) {
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a directory, so such a name is taken as having no
    // extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) dot = name.size();
    size_t start = dot;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    std::string_view digits = name.substr(start, dot - start);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return {name.substr(0, start), digits, name.substr(dot)};
}

}  // namespace

bool numeric_member_less(std::string_view a, std::string_view b) {
    NumberedName x = split(a), y = split(b);
    // Names fall back to byte order unless both have digits and the same stem and extension;
    // "sheet2.xml" against "sheet10.xml" compares digits "2" and "10" by length, so sheet2 comes
    // first.
    if (x.digits.empty() || y.digits.empty() || x.stem != y.stem || x.rest != y.rest) return a < b;
    if (x.digits.size() != y.digits.size()) return x.digits.size() < y.digits.size();
    return x.digits < y.digits;
}

bool is_numbered_worksheet_member(std::string_view name) {
    constexpr std::string_view kStem = "xl/worksheets/sheet";
    if (name.size() <= kStem.size() + 4 || !equals_ignoring_case(name.substr(0, kStem.size()), kStem)) return false;
    NumberedName parts = split(name);
    // The stem must be exactly the prefix, so "xl/worksheets/sheetA1.xml" is rejected.
    return !parts.digits.empty() && parts.stem.size() == kStem.size() && equals_ignoring_case(parts.rest, ".xml");
}

}  // namespace tova::reader
