// The public packages (.xlsx and .xlsm) of the shared corpus, decompiled and made again: the
// statements run, the book made again decompiles to the same statements, and
// openpyxl reads the same values, types, formats, links, page setups, rules
// and names in both books, but where a "!" line about that kind of difference
// names what the statements could not make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ascii.hpp"
#include "support/decompiled_book.hpp"
#include "support/readers.hpp"

namespace tova::decompile {
namespace {

namespace fs = std::filesystem;

// Larger files make the run long without exercising more.
constexpr uintmax_t kLargestFile = 300 * 1024;

struct ExpectedDifference {
    const char* file;
    const char* reason;
};
// Files that do not come back the same for a reason outside the decompiler, by the end of their path.
constexpr ExpectedDifference kExpectedDifferences[] = {
    {"57535.xlsx", "a circular reference: the book made again is refused at saving"},
    {"bug67784.xlsx", "a circular reference: the book made again is refused at saving"},
    {"has_x000D_inline.xlsx", "openpyxl leaves the _xHHHH_ escapes of inline strings as they are written"},
    {"header_image16.xlsx", "headers of a picture alone: the empty section statements left make no header"},
    {"60825.xlsx", "a sheet the workbook lists without a part, which openpyxl leaves out"},
    {"duplicate-filename.xlsx", "two members of one name, of which the reader and openpyxl read different ones"},
    {"60289.xlsx", "openpyxl leaves the _xHHHH_ escapes of inline strings as they are written"},
    {"sample-beta.xlsx", "worksheets of a namespace from before the standard, of which openpyxl reads no cell"},
    {"WithVariousData.xlsx", "a footer starting before any section code, which the application centres and openpyxl leaves out"},
    {"excel2003_style03.xlsx", "headers of no section code, which the application centres and openpyxl leaves out"},
};

// TOVA_DECOMPILE_DIR names another directory to take the packages from, such
// as packages other programs wrote that the suite has never seen.
fs::path packages_root() {
    const char* asked = std::getenv("TOVA_DECOMPILE_DIR");
    return asked != nullptr && *asked != '\0' ? fs::path(asked) : fs::path(TOVA_CORPUS_DIR);
}

// The list is the corpus's: the files of another directory are expected to come back the same.
const char* expected_difference(const std::string& path) {
    if (packages_root() != fs::path(TOVA_CORPUS_DIR)) return nullptr;
    for (const ExpectedDifference& d : kExpectedDifferences)
        if (path.ends_with(std::string("/") + d.file)) return d.reason;
    return nullptr;
}

// The files of the corpus with one of the endings.
std::vector<std::string> corpus_files(std::initializer_list<std::string_view> endings) {
    std::vector<std::string> files;
    const fs::path root = packages_root();
    if (!fs::is_directory(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() && entry.file_size() <= kLargestFile &&
            std::any_of(endings.begin(), endings.end(), [&](std::string_view e) { return ends_with_ignoring_case(path, e); }))
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

class DecompileCorpus : public ::testing::Test {
protected:
    void SetUp() override {
        files_ = corpus_files({".xlsx", ".xlsm"});
        if (files_.empty()) GTEST_SKIP() << "no packages at " << packages_root();
        dir_ = test::make_scratch_dir("decompile_corpus");
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::vector<std::string> files_;
    std::string dir_;
};

TEST_F(DecompileCorpus, EveryPackageIsMadeAgainWithTheSameValues) {
    std::vector<test::MadeAgain> made;
    std::map<std::string, std::vector<std::string>> problems;  // by file, what did not come back
    for (size_t n = 0; n < files_.size(); ++n) {
        const std::string problem = test::make_again(files_[n], dir_ + "/" + std::to_string(n), made);
        if (!problem.empty()) problems[files_[n]].push_back(problem);
    }
    std::printf("decompiled corpus: %zu of %zu packages made again and decompiled to the same statements\n",
                made.size(), files_.size());
    const bool judged = !made.empty() && test::run_command("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null").status == 0;
    std::map<std::string, int> named_differences;
    size_t differing = 0;
    if (judged) {
        for (const auto& [pair, differences] : test::openpyxl_differences(made, test::Judged::Deeply)) {
            const std::vector<std::string> notes = test::comment_lines(made[pair].statements);
            if (!differences.empty()) ++differing;
            for (const std::string& difference : differences) {
                const std::string kind = difference.substr(0, difference.find('\t'));
                if (kind == "unreadable") continue;
                if (test::named_by(difference, notes)) ++named_differences[kind];
                else problems[made[pair].original].push_back(difference);
            }
        }
    }
    for (const std::string& file : files_) {
        const auto found = problems.find(file);
        if (expected_difference(file) == nullptr) {
            if (found != problems.end())
                for (const std::string& problem : found->second) ADD_FAILURE() << file << ": " << problem;
        } else if (found == problems.end() && judged) {
            ADD_FAILURE() << file << " comes back the same now: drop it from the list";
        }
    }
    if (judged) std::printf("decompiled corpus: %zu of them read by openpyxl as the original\n", made.size() - differing);
    for (const auto& [kind, count] : named_differences)
        std::printf("decompiled corpus: %d differences of %s, each named by a \"!\" line\n", count, kind.c_str());
}

// Legacy books, which openpyxl does not read, are judged by their statements:
// those of the book made again are the same.
TEST_F(DecompileCorpus, EveryLegacyBookIsMadeAgainToTheSameStatements) {
    const std::vector<std::string> books = corpus_files({".xls"});
    std::vector<test::MadeAgain> made;
    for (size_t n = 0; n < books.size(); ++n) {
        const std::string problem = test::make_again(books[n], dir_ + "/legacy" + std::to_string(n), made);
        EXPECT_EQ(problem, "") << books[n];
    }
    std::printf("decompiled corpus: %zu of %zu legacy books made again and decompiled to the same statements\n",
                made.size(), books.size());
}

}  // namespace
}  // namespace tova::decompile
