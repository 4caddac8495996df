/*
 * Quotes every name, plain or not, so Q1 becomes 'Q1' and it's becomes 'it''s'.
 */
#include "writer/sheet_reference.hpp"

namespace tova::writer {

std::string quoted_sheet_name(std::string_view name) {
    std::string out = "'";
    for (char c : name) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

}  // namespace tova::writer
