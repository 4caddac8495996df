/*
 * Builds the argument list for opening a named book and reduces the main library's result to the
 * values its callers report.
 */
#include "lite/open_calls.hpp"

#include <cstring>

namespace lumo {
namespace {

// Results passed on unchanged. Anything else becomes -1; for example -5 becomes -1.
constexpr int kPassedResults[] = {0, -1, -2, -3, -4, -8, -101, -910};

}  // namespace

std::string open_list(std::string_view keywords, const char* name) {
    std::string list(keywords);
    if (name == nullptr) return list;
    // The two extra bytes are the quotes.
    list.reserve(keywords.size() + std::strlen(name) + 2);
    list += '"';
    list += name;
    list += '"';
    return list;
}

bool quotable(const char* name) noexcept { return name == nullptr || std::strchr(name, '"') == nullptr; }

int open_result(int main_result) noexcept {
    for (int passed : kPassedResults)
        if (main_result == passed) return main_result;
    return -1;
}

}  // namespace lumo
