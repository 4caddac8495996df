// The bundled examples run with tova run as their comments say, and the
// monthly report keeps what it shows: the double rule above the totals, the
// frozen headings, amounts with separators and ratios with one decimal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tova {
namespace {

using test::tova_command;

class Examples : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access(tova_command().c_str(), X_OK) != 0) GTEST_SKIP() << "the tova command is not built";
        dir_ = test::make_scratch_dir("Examples");
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // Runs an example from the top of the checkout, as its comments say; the saved book.
    std::string run(const std::filesystem::path& example) {
        const std::string out = dir_ + "/" + example.stem().string() + ".xlsx";
        auto result = test::run_command("cd " + test::shell_quote(TOVA_SOURCE_DIR) + " && " +
                                        test::shell_quote(tova_command()) + " run examples/" +
                                        test::shell_quote(example.filename().string()) + " -o " +
                                        test::shell_quote(out) + " --quiet 2>&1");
        EXPECT_EQ(result.status, 0) << example << ": " << result.output;
        return out;
    }

    std::string dir_;
};

TEST_F(Examples, EveryExampleRunsAndSavesAValidBook) {
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TOVA_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() != ".txt") continue;
        ++examples;
        const std::string book = run(entry.path());
        auto verdict = test::check_schemas({book});
        if (verdict.status != 77) EXPECT_EQ(verdict.status, 0) << entry.path();
    }
    EXPECT_GE(examples, 2);
}

TEST_F(Examples, TheMonthlyReportShowsWhatItClaims) {
    const std::string book = run(std::string(TOVA_SOURCE_DIR) + "/examples/monthly_report.txt");
    auto formats = test::openpyxl_formats(book);
    if (formats.status == 77) GTEST_SKIP() << "openpyxl is not available";
    ASSERT_EQ(formats.status, 0) << formats.output;
    std::map<std::string, std::string> read;  // "CELL ATTRIBUTE" -> value
    std::istringstream lines(formats.output);
    for (std::string line; std::getline(lines, line);) {
        const size_t first_tab = line.find('\t'), second_tab = line.find('\t', first_tab + 1);
        if (second_tab != std::string::npos) read[line.substr(0, second_tab)] = line.substr(second_tab + 1);
    }
    const std::pair<const char*, const char*> expected[] = {
        {"月次報告!A7\tborder.bottom", "double/FF808080"},  // the grid after it leaves the double rule
        {"月次報告!E7\tborder.bottom", "double/FF808080"},
        {"月次報告!A8\tborder.top", "double/FF808080"},
        {"月次報告!C3\tnumber_format", "#,##0_ "},
        {"月次報告!C8\tnumber_format", "#,##0_ "},
        {"月次報告!D3\tnumber_format", "0.0%"},
        {"月次報告!A1\tfont.size", "16.0"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(read[key], value) << key;

    auto properties = test::openpyxl_properties(book);
    ASSERT_EQ(properties.status, 0) << properties.output;
    auto settings = test::key_values(properties.output);
    EXPECT_EQ(settings["sheet1.title"], "月次報告");
    EXPECT_EQ(settings["sheet1.pane"], "None 2.0 A3 bottomLeft frozen");  // the headings stay in view
}

}  // namespace
}  // namespace tova
