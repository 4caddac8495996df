// Every public package of the shared corpus is read without a crash, and the
// values of those openpyxl reads agree with it, but for the differences listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/cell_store.hpp"
#include "model/cell_ref.hpp"
#include "platform/ascii.hpp"
#include "reader/xlsx_package.hpp"
#include "support/readers.hpp"

namespace tova::reader {
namespace {

namespace fs = std::filesystem;

// Files whose values differ from openpyxl's for a reason we keep, by the end of their path.
struct ExpectedDifference {
    // The end of a corpus path, and why that file's values are expected to differ.
    const char* file;
    const char* reason;
};
constexpr ExpectedDifference kExpectedDifferences[] = {
#include "reader/xlsx_corpus_differences.inc"
};

// Returns the reason of the first entry whose file ends the path, or nullptr if none does. A short
// entry could match several paths.
const char* expected_difference(const std::string& path) {
    for (const ExpectedDifference& d : kExpectedDifferences)
        if (path.ends_with(d.file)) return d.reason;
    return nullptr;
}

// Collects .xlsx and .xlsm files under the corpus root at any depth, matching the extension
// without regard to case. A missing root gives an empty list, which both tests treat as a skip.
// Sorting fixes the order whatever order the directory walk yields.
std::vector<std::string> corpus_packages() {
    std::vector<std::string> files;
    const fs::path root(TOVA_CORPUS_DIR);
    if (!fs::is_directory(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string path = entry.path().string();
        if (ends_with_ignoring_case(path, ".xlsx") || ends_with_ignoring_case(path, ".xlsm")) files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Returns read_package's status, where 0 means the book was read. The log is local and dropped
// after the call.
int read_corpus_file(const std::string& path, model::Workbook& book) {
    PackageOptions options;
    options.load_mode = true;  // cached results as values, as openpyxl's data_only reads them
    options.keep_members = false;
    PackageOutcome outcome;
    XLS_LOG log{};
    return read_package(path, false, book, options, outcome, log);
}

// One cell as the script reports it: sheet, reference, a one-letter type and its value as text.
// our_value reuses ref to carry "date".
struct PeerCell {
    std::string sheet, ref;
    char type;
    std::string value;
};

struct PeerFile {
    bool readable = false;
    std::vector<PeerCell> cells;
};

// Runs the script once over all files and parses its tab-separated lines. An "F" line of three
// fields starts a file, with a readable flag of "1" or not. A "C" line of five fields adds a cell
// to the current file. Lines of any other shape, and cell lines before any file line, are ignored.
std::map<std::string, PeerFile> openpyxl_values(const std::vector<std::string>& files) {
    std::string command = "/usr/bin/python3 " + test::shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/xlsx_values.py");
    for (const std::string& f : files) command += " " + test::shell_quote(f);
    std::map<std::string, PeerFile> peers;
    std::istringstream lines(test::run_command(command).output);
    PeerFile* current = nullptr;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string_view> fields;
        std::string_view rest = line;
        // Each pass takes the text before the next tab. The text after the last tab is pushed
        // below, so a line without tabs still gives one field.
        for (size_t tab; (tab = rest.find('\t')) != std::string_view::npos; rest.remove_prefix(tab + 1))
            fields.push_back(rest.substr(0, tab));
        fields.push_back(rest);
        if (fields[0] == "F" && fields.size() == 3) {
            current = &peers[std::string(fields[1])];
            current->readable = fields[2] == "1";
        } else if (fields[0] == "C" && fields.size() == 5 && current != nullptr) {
            current->cells.push_back({test::unescaped_field(fields[1]), std::string(fields[2]), fields[3][0],
                                      test::unescaped_field(fields[4])});
        }
    }
    return peers;
}

// What our cell holds, in the peer's terms; type 0 for no value.
PeerCell our_value(const model::Workbook& book, const model::Cell& cell) {
    // A type of 0 means the cell holds nothing openpyxl would call a value.
    PeerCell ours{};
    switch (cell.kind) {
        case model::kInteger: case model::kDecimal: case model::kPercent: case model::kDate:
        case model::kDateTime: case model::kTime: case model::kTimeSeconds: {
            const double number = model::holds_number(cell.kind) ? cell.value.number
                                                                  : static_cast<double>(cell.value.integer);
            ours.type = 'n';
            // Every kind ordered at or after kDate is tagged "date", so same_value compares it
            // with the time tolerance.
            ours.ref = cell.kind >= model::kDate ? "date" : "";
            char exact[64];
            // to_chars writes the shortest text that parses back to the same double, so no
            // precision is lost before same_value parses it.
            auto [end, ec] = std::to_chars(exact, exact + sizeof exact, number);
            ours.value.assign(exact, end);
            return ours;
        }
        case model::kSharedString: ours.type = 's'; ours.value = book.strings.at(cell.value.string_index); return ours;
        case model::kLiteralText: ours.type = 's'; ours.value = model::cell_value_text(cell); return ours;
        case model::kBoolean: ours.type = 'b'; ours.value = cell.value.integer != 0 ? "1" : "0"; return ours;
        case model::kError: ours.type = 'e'; ours.value = model::cell_value_text(cell); return ours;
        default: return ours;
    }
}

bool same_value(const PeerCell& peer, const PeerCell& ours) {
    if (peer.type != ours.type) return false;
    if (peer.type != 'n') return peer.value == ours.value;
    double a = 0, b = 0;
    std::from_chars(peer.value.data(), peer.value.data() + peer.value.size(), a);
    std::from_chars(ours.value.data(), ours.value.data() + ours.value.size(), b);
    // Times are kept to the second's sixth decimal of a day; numbers exactly.
    double tolerance = ours.ref == "date" ? 1e-5 : 1e-12 * std::max(1.0, std::fabs(a));
    return std::fabs(a - b) <= tolerance;
}

// The first few differences of one file, or empty when it agrees.
std::string differences(const std::string& path, const PeerFile& peer) {
    // Each file is read fresh. A nonzero status is reported as "not read: rc" with no cells
    // compared. A cell on a missing sheet, with an unparsable reference or absent from the sheet
    // keeps type 0, so it counts as a difference.
    model::Workbook book;
    if (int rc = read_corpus_file(path, book)) return "not read: " + std::to_string(rc);
    std::map<std::string, const model::Sheet*> sheets;
    for (const model::Sheet& sheet : book.sheets) sheets[sheet.name] = &sheet;
    std::string out;
    int count = 0;
    for (const PeerCell& cell : peer.cells) {
        auto sheet = sheets.find(cell.sheet);
        PeerCell ours{};
        int32_t row = 0, column = 0;
        if (sheet != sheets.end() && model::parse_cell_simple(cell.ref, row, column) == 0)
            if (const model::Cell* found = model::find_cell(*sheet->second, row, column)) ours = our_value(book, *found);
        if (same_value(cell, ours)) continue;
        // Every difference is counted, but only the first three are described. A typical result is
        // "5 differ: " followed by three described cells.
        if (++count <= 3)
            out += cell.sheet + "!" + cell.ref + " openpyxl " + cell.type + ":" + cell.value + " ours " +
                   (ours.type ? std::string(1, ours.type) : "-") + ":" + ours.value + "; ";
    }
    return count == 0 ? "" : std::to_string(count) + " differ: " + out;
}

TEST(XlsxCorpus, EveryPackageIsReadWithoutACrash) {
    const std::vector<std::string> files = corpus_packages();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << TOVA_CORPUS_DIR;
    int read = 0;
    for (const std::string& path : files) {
        model::Workbook book;
        read += read_corpus_file(path, book) == 0;
    }
    // Needs strictly more than three quarters read. With 100 files, 100 * 3 / 4 = 75, so at least
    // 76 must read.
    EXPECT_GT(read, static_cast<int>(files.size()) * 3 / 4) << read << " of " << files.size();
}

TEST(XlsxCorpus, ValuesAgreeWithOpenpyxlButForTheListedDifferences) {
    std::vector<std::string> files;
    for (const std::string& path : corpus_packages())
        if (fs::file_size(path) < (size_t{2} << 20)) files.push_back(path);
    if (files.empty()) GTEST_SKIP() << "no corpus at " << TOVA_CORPUS_DIR;
    // Skips when python cannot import openpyxl, since the comparison would have nothing to compare
    // against.
    if (test::run_command("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null").status != 0) GTEST_SKIP() << "no openpyxl";
    const std::map<std::string, PeerFile> peers = openpyxl_values(files);
    int compared = 0;
    for (const auto& [path, peer] : peers) {
        // Files openpyxl could not read give nothing to compare with and are passed over.
        if (!peer.readable) continue;
        ++compared;
        const std::string found = differences(path, peer);
        const char* reason = expected_difference(path);
        // A listed file that now agrees fails the test, so the list of differences cannot keep
        // stale entries.
        if (reason == nullptr) EXPECT_EQ(found, "") << path;
        else EXPECT_NE(found, "") << path << " agrees now; drop it from the differences (" << reason << ")";
    }
    // Guards against a script or corpus that quietly compares almost nothing.
    EXPECT_GT(compared, 300);
}

}  // namespace
}  // namespace tova::reader
