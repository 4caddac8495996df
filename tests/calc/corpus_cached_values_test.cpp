// The formulas of books the spreadsheet application saved, computed here
// again: wherever a value is computed, it is the value the application
// cached for the formula. The packages of the shared corpus by default;
// TOVA_CACHED_VALUES_DIR names other books, and TOVA_CACHED_VALUES_FILE a
// table of the values to expect in place of the cached ones (as
// scripts/legacy_cached_values.sh makes from legacy books the application
// saved, whose formulas LibreOffice writes out as packages).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "book/work_area.hpp"
#include "calc/recalc.hpp"
#include "decompile/shared_formulas.hpp"
#include "kernel/flags.hpp"
#include "model/cell_store.hpp"
#include "platform/ascii.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

namespace fs = std::filesystem;

// A value as a package caches it: its text and its type attribute (none for a number).
struct Cached {
    std::string text, type;
};

// Books whose cached values are not the application's, by the end of their path.
struct StaleBook {
    const char* file;
    const char* reason;
};
constexpr StaleBook kStaleBooks[] = {
    {"57003-FixedFunctionTestCaseData.xlsx", "FIXED computed in a locale of decimal commas"},
    {"FormulaEvalTestData.xlsx", "legacy: AND(\"1\",1) was TRUE to the edition that saved it; later editions refuse the text"},
    {"30978-deleted.xlsx", "legacy: a name On2 that is a cell of the larger sheets the package has"},
    {"46368.xlsx", "legacy: a text longer than a cell holds, cut when read"},
    {"IfFunctionTestCaseData.xlsx", "legacy: an error token as an argument, which LibreOffice writes as an empty one"},
    {"defined_names_simple.xlsx", "legacy: names LibreOffice writes as #NAME?"},
    {"31749.xlsx", "legacy: values a program rewrote, H195 caching #VALUE! where its first argument caches #REF!"},
    {"44861.xlsx", "legacy: values a program wrote as 0"},
    {"countifExamples.xlsx", "legacy: cells holding an empty text, which LibreOffice writes as empty cells"},
};

const StaleBook* stale_book(const std::string& path) {
    for (const StaleBook& b : kStaleBooks)
        if (path.ends_with(b.file)) return &b;
    return nullptr;
}

fs::path books_root() {
    const char* asked = std::getenv("TOVA_CACHED_VALUES_DIR");
    return asked != nullptr && *asked != '\0' ? fs::path(asked) : fs::path(TOVA_CORPUS_DIR);
}

// "FILE|SHEET NAME|ROW|COLUMN<tab>n, s, b or e<tab>VALUE" lines (zero-based rows and columns), by place.
std::map<std::string, Cached> expected_values() {
    std::map<std::string, Cached> values;
    const char* path = std::getenv("TOVA_CACHED_VALUES_FILE");
    if (path == nullptr || *path == '\0') return values;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t'), second = line.find('\t', tab + 1);
        if (second == std::string::npos) continue;
        const char kind = line[tab + 1];
        values[line.substr(0, tab)] = {line.substr(second + 1),
                                       kind == 'e' ? "t=\"e\"" : kind == 'b' ? "t=\"b\"" : kind == 's' ? "t=\"str\"" : ""};
    }
    return values;
}

bool same_value(const Cached& ours, const Cached& theirs) {
    if (ours.text == theirs.text && ours.type == theirs.type) return true;
    if (!ours.type.empty() || !theirs.type.empty() || ours.text.empty() || theirs.text.empty()) return false;
    char* end_ours = nullptr;
    char* end_theirs = nullptr;
    const double a = std::strtod(ours.text.c_str(), &end_ours), b = std::strtod(theirs.text.c_str(), &end_theirs);
    return *end_ours == '\0' && *end_theirs == '\0' && std::fabs(a - b) <= 1e-12 * std::fmax(std::fabs(a), std::fabs(b));
}

struct Place {
    int32_t sheet, row;
    uint16_t column;
    std::string formula;
    Cached cached;
};

struct Tally {
    size_t formulas = 0, computed = 0;
};

// Takes the cached values of the book's formulas away (or those `expected` gives), leaving the formulas to compute.
std::vector<Place> uncache(model::Workbook& book, const std::string& file, const std::map<std::string, Cached>& expected) {
    std::vector<Place> places;
    for (int32_t s = 0; s < static_cast<int32_t>(book.sheets.size()); ++s) {
        model::Sheet& sheet = book.sheets[static_cast<size_t>(s)];
        const decompile::SharedFormulas shared(sheet);
        for (int32_t r = 0; r < sheet.rows_in_use(); ++r)
            for (model::Cell& cell : sheet.rows[static_cast<size_t>(r)].cells) {
                if (cell.kind != model::kFormulaResult || cell.formula_tag_attributes().find("array") != std::string_view::npos)
                    continue;
                const std::optional<std::string> formula = shared.formula_of(r, cell);
                if (!formula) continue;
                Cached cached{std::string(cell.formula_result()), std::string(cell.formula_attributes())};
                if (!expected.empty()) {
                    auto found = expected.find(file + "|" + sheet.name + "|" + std::to_string(r) + "|" + std::to_string(cell.column));
                    if (found == expected.end()) continue;
                    cached = found->second;
                }
                if (cached.text.empty() && cached.type.empty()) continue;  // saved without a value
                places.push_back({s, r, cell.column, *formula, std::move(cached)});
                cell.texts.assign({*formula});
                cell.kind = model::kFormula;
            }
    }
    return places;
}

// What the book's formulas come to here beside what the application cached; false when there is nothing to judge.
bool judge_book(const std::string& path, const std::map<std::string, Cached>& expected, Tally& tally,
                std::vector<std::string>& differences) {
    auto book = test::make_zeroed_book();
    if (TOVA_open_book(book.get(), ("MODE=READ CHARSET=UTF8 BOOK=\"" + path + "\"").c_str()) != 0) return false;
    model::Workbook& workbook = work_area(*book)->book;
    const std::vector<Place> places = uncache(workbook, fs::path(path).filename().string(), expected);
    // What changes by the day was cached on another day.
    for (const Place& p : places) {
        std::string upper = p.formula;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper.find("TODAY(") != std::string::npos || upper.find("NOW(") != std::string::npos) return false;
    }
    set_flag(*book, XLS_FLAG_RECALC, true);
    if (calc::tob_recalculate(*book) != 0) return false;  // a circular reference
    for (const Place& p : places) {
        ++tally.formulas;
        const model::Cell* cell = model::find_cell(workbook.sheets[static_cast<size_t>(p.sheet)], p.row, p.column);
        if (cell == nullptr || cell->kind != model::kFormulaResult) continue;
        ++tally.computed;
        const Cached ours{std::string(cell->formula_result()), std::string(cell->formula_attributes())};
        if (same_value(ours, p.cached)) continue;
        char name[16];
        TOVA_cell_name(p.row + 1, p.column + 1, name);
        differences.push_back(workbook.sheets[static_cast<size_t>(p.sheet)].name + "!" + name + " =" + p.formula + ": cached " +
                              p.cached.text + " " + p.cached.type + ", computed " + ours.text + " " + ours.type);
    }
    return true;
}

TEST(CorpusCachedValues, EveryComputedFormulaGivesTheValueTheApplicationCached) {
    const fs::path root = books_root();
    if (!fs::is_directory(root)) GTEST_SKIP() << "no books at " << root;
    const std::map<std::string, Cached> expected = expected_values();
    std::vector<std::string> books;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() && (ends_with_ignoring_case(path, ".xlsx") || ends_with_ignoring_case(path, ".xlsm")))
            books.push_back(path);
    }
    std::sort(books.begin(), books.end());
    Tally tally;
    size_t judged = 0;
    std::map<const StaleBook*, bool> stale_differs;  // of the listed books judged, whether one of the name differed
    for (const std::string& path : books) {
        std::vector<std::string> differences;
        if (!judge_book(path, expected, tally, differences)) continue;
        ++judged;
        if (const StaleBook* stale = stale_book(path)) {
            stale_differs[stale] |= !differences.empty();
            continue;
        }
        for (const std::string& d : differences) ADD_FAILURE() << path << ": " << d;
    }
    for (const auto& [stale, differs] : stale_differs)
        EXPECT_TRUE(differs) << stale->file << " agrees now (" << stale->reason << "): drop it from the list";
    std::printf("[ cached values ] %zu books, %zu formulas with a cached value: %zu computed, %zu left uncached\n", judged,
                tally.formulas, tally.computed, tally.formulas - tally.computed);
}

}  // namespace
}  // namespace tova
