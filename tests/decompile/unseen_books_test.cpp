// Books of every feature the decompiler lists, made by openpyxl and saved
// again by LibreOffice (tests/tools/unseen_books.py), decompiled and made
// again: the statements run, the book made again decompiles to the same
// statements, and openpyxl reads it as the original but where a "!" line names
// what differs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/decompiled_book.hpp"
#include "support/readers.hpp"

namespace tova::decompile {
namespace {

constexpr int kSkipped = 77;  // the generator's status without openpyxl

class UnseenBooks : public ::testing::Test {
protected:
    void SetUp() override { dir_ = test::make_scratch_dir("unseen_books"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The books the generator wrote, or none when it could not run.
    std::vector<std::string> made_books() {
        const test::CommandResult run = test::run_command(
            "/usr/bin/python3 " + test::shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/unseen_books.py") + " " +
            test::shell_quote(dir_) + " 2>/dev/null");
        status_ = run.status;
        std::vector<std::string> books;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) books.push_back(line);
        return books;
    }

    std::string dir_;
    int status_ = 0;
};

TEST_F(UnseenBooks, ComeBackAsTheyWereButForWhatIsNamed) {
    const std::vector<std::string> books = made_books();
    if (status_ == kSkipped || (books.empty() && status_ != 0)) GTEST_SKIP() << "python3-openpyxl is missing";
    ASSERT_FALSE(books.empty());
    std::vector<test::MadeAgain> made;
    for (size_t n = 0; n < books.size(); ++n) {
        const std::string problem = test::make_again(books[n], dir_ + "/again" + std::to_string(n), made);
        EXPECT_EQ(problem, "") << books[n];
    }
    ASSERT_EQ(made.size(), books.size());
    for (const auto& [pair, differences] : test::openpyxl_differences(made, test::Judged::Deeply))
        for (const std::string& difference : differences)
            EXPECT_TRUE(test::named_by(difference, test::comment_lines(made[pair].statements)))
                << made[pair].original << ": " << difference;
}

}  // namespace
}  // namespace tova::decompile
