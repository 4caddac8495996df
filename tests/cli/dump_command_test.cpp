// The tova command's dump and type: a workbook's cells as text, a file's type code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tova {
namespace {

using test::tova_command;

class DumpCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Checking for an executable binary first lets the whole suite skip, rather than fail, in
        // a build that has no tova command.
        if (::access(tova_command().c_str(), X_OK) != 0) GTEST_SKIP() << "the tova command is not built";
        dir_ = test::make_scratch_dir("dump_command");
        // A Python helper writes values.xls into the scratch directory; its exit status 77 is read
        // as the xlwt module being absent and skips the test, while any other nonzero status fails
        // setup.
        test::CommandResult made = test::run_command(
            "/usr/bin/python3 " + test::shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/xlwt_values.py") +
            " " + test::shell_quote(dir_ + "/values.xls"));
        if (made.status == 77) GTEST_SKIP() << "xlwt is missing";
        ASSERT_EQ(made.status, 0);
    }
    void TearDown() override {
        // dir_ stays empty when SetUp skipped before making the scratch directory, so nothing is
        // removed then.
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    // Runs from inside dir_ so names like values.xls resolve there. The arguments are appended
    // unquoted, so callers can pass options together with shell redirections such as 2>/dev/null.
    test::CommandResult tova(const std::string& arguments) {
        return test::run_command("cd " + test::shell_quote(dir_) + " && " + test::shell_quote(tova_command()) + " " +
                                 arguments);
    }
    std::string dir_;
};

// Pairs one argument string with the exact standard output it must produce.
struct DumpCase {
    const char* arguments;
    const char* output;
};

TEST_F(DumpCommand, PrintsEveryCellRawOrAsShown) {
    // A raw dump heads each sheet with [Name], separates cells with tabs and doubles inner quotes.
    // With --sheet, only that sheet is printed, with no heading. With --formatted, 1234.996 shows
    // as 1,234.996, which CSV then quotes because of its comma. Options work before or after the
    // file name.
    const DumpCase kCases[] = {
        {"dump values.xls",
         "[Kinds]\n42\t\"say \"\"hi\"\", then\"\n0.1234567\n1234.996\n12.5%\n2023/3/5\n2023/3/5 14:07\n"
         "日本語のテキスト\n9007199254740994.0\n-0.5\n[Other]\nx\n"},
        {"dump values.xls --sheet Other --csv", "x\n"},
        {"dump --csv --formatted --sheet Kinds values.xls",
         "42,\"say \"\"hi\"\", then\"\n0.1234567\n\"1,234.996\"\n12.5%\n2023/3/5\n2023/3/5 14:07\n"
         "日本語のテキスト\n9007199254740994.0\n-0.5\n"},
    };
    for (const DumpCase& c : kCases) {
        test::CommandResult run = tova(c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments;
        EXPECT_EQ(run.output, c.output) << c.arguments;
    }
}

TEST_F(DumpCommand, RefusesWhatItCannotDump) {
    // A missing sheet or file exits with 1, while a missing file argument or an unknown option
    // exits with 2, the usage status.
    EXPECT_EQ(tova("dump values.xls --sheet Missing 2>/dev/null").status, 1);
    EXPECT_EQ(tova("dump no_such.xls 2>/dev/null").status, 1);
    EXPECT_EQ(tova("dump 2>/dev/null").status, 2);
    EXPECT_EQ(tova("dump values.xls --bogus 2>/dev/null").status, 2);
}

TEST_F(DumpCommand, StatementsMakeTheWorkbookAgainInEitherLanguage) {
    // Builds made.xlsx with a bold font and a number format, so the dump has attributes as well as
    // values to express.
    ASSERT_EQ(tova("new -o made.xlsx --sheet 売上 'A1=\"Amount\" A2=1234.5 A1.FONT.STYLE=bold A2.FORMAT.CODE=\"#,##0.00\"' "
                   "--quiet > /dev/null")
                  .status,
              0);
    for (const char* language : {"en", "ja"}) {
        const std::string lang = language;
        test::CommandResult dumped = tova("dump --statements --lang " + lang + " made.xlsx");
        ASSERT_EQ(dumped.status, 0) << lang;
        // Each statement dump starts with the UTF-8 byte order mark.
        EXPECT_TRUE(dumped.output.starts_with("\xEF\xBB\xBF")) << lang;
        EXPECT_NE(dumped.output.find(lang == "en" ? "A1.FONT.STYLE=bold" : "A1.フォント.スタイル=強調"), std::string::npos)
            << dumped.output;
        // The quoted 'EOF' keeps the shell from expanding the statements, and the dump's final
        // newline puts the terminator on a line of its own.
        test::run_command("cat > " + test::shell_quote(dir_ + "/made-" + lang + ".txt") + " <<'EOF'\n" + dumped.output +
                          "EOF");
        ASSERT_EQ(tova("run made-" + lang + ".txt -o again-" + lang + ".xlsx --quiet > /dev/null").status, 0) << lang;
        // This is the round trip: re-running the dumped statements must rebuild a workbook whose
        // dump is byte-for-byte the same.
        EXPECT_EQ(tova("dump --statements --lang " + lang + " again-" + lang + ".xlsx").output, dumped.output) << lang;
    }
    // --statements cannot be combined with --csv, and fr is not an accepted language; both are
    // usage errors.
    EXPECT_EQ(tova("dump --statements --csv made.xlsx 2>/dev/null").status, 2);
    EXPECT_EQ(tova("dump --statements --lang fr made.xlsx 2>/dev/null").status, 2);
}

TEST_F(DumpCommand, TypeSaysWhatTheFileIs) {
    test::run_command("printf 'name,count\\nfirst,1\\nsecond,2\\n' > " + test::shell_quote(dir_ + "/data.csv"));
    // Type prints a numeric code per file: 11 for the xls workbook and 0 for the plain CSV.
    const DumpCase kCases[] = {{"type values.xls", "11\n"}, {"type data.csv", "0\n"}};
    for (const DumpCase& c : kCases) {
        test::CommandResult run = tova(c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments;
        EXPECT_EQ(run.output, c.output) << c.arguments;
    }
    // Asking for the type of a file that does not exist exits with 1, not the usage status 2.
    EXPECT_EQ(tova("type no_such.xls 2>/dev/null").status, 1);
}

}  // namespace
}  // namespace tova
