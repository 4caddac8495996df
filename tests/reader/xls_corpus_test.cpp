// Every .xls of the shared corpus opens with a clean result: read, refused as
// unsupported or password protected, or failed with a read error. Nothing
// crashes, hangs or (under the sanitizers) reads outside its memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/test_support.hpp"

namespace tova {
namespace {

bool is_xls(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return extension == ".xls";
}

TEST(XlsCorpus, EveryFileOpensCleanly) {
    const std::filesystem::path corpus = TOVA_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus))
        if (entry.is_regular_file() && is_xls(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::map<int, int> results;
    for (const auto& file : files) {
        test::BookPtr book = test::make_zeroed_book();
        const std::string list = "MODE=READ CHARSET=UTF8 BOOK=\"" + file.string() + "\"";
        const int rc = TOVA_open_book(book.get(), list.c_str());
        ++results[rc];
        EXPECT_TRUE(rc == 0 || rc == -1 || rc == -4 || rc == -910) << file << " gave " << rc;
        if (rc != 0) EXPECT_EQ(book->handle, nullptr) << file;
    }
    for (const auto& [rc, count] : results) std::printf("result %d: %d files\n", rc, count);
    EXPECT_GT(results[0], 0);
}

}  // namespace
}  // namespace tova
