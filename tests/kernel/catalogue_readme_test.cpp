// The README lists every message of the catalogue with its code, and nothing
// else, so the documentation cannot drift from the messages users see.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "kernel/messages.hpp"

namespace tova {
namespace {

// "| code | text |" of a catalogue message, as the README's table writes it
// (printed messages drop their line feed).
std::string table_row_start(Msg id) {
    std::string text(message_text_utf8(id));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t space = text.find(' ');
    return "| " + text.substr(0, space) + " | " + text.substr(space + 1) + " |";
}

// The rows of the table under "## Messages", without the header rows.
std::set<std::string> readme_rows() {
    std::ifstream in(std::string(TOVA_SOURCE_DIR) + "/README.md");
    std::set<std::string> rows;
    bool in_section = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) in_section = line == "## Messages";
        if (in_section && line.rfind("| TOVA-", 0) == 0) rows.insert(line);
    }
    return rows;
}

TEST(CatalogueReadme, ListsEveryMessageWithItsCause) {
    std::set<std::string> rows = readme_rows();
    ASSERT_FALSE(rows.empty()) << "README.md has no table under ## Messages";
    for (int i = 0; i < static_cast<int>(Msg::Count_); ++i) {
        const std::string start = table_row_start(static_cast<Msg>(i));
        auto row = std::find_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.rfind(start, 0) == 0; });
        ASSERT_NE(row, rows.end()) << "missing from README.md: " << start;
        EXPECT_GT(row->size(), start.size() + 3) << "no cause given: " << *row;
        rows.erase(row);
    }
    for (const std::string& row : rows) ADD_FAILURE() << "README.md lists a message the catalogue lacks: " << row;
}

}  // namespace
}  // namespace tova
