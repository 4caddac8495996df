// The tova command as a user meets it: usage, failing lines named by file and
// line, checking a file without saving, standard input as a statement file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tova {
namespace {

using test::tova_command;

class TovaCommand : public ::testing::Test {
protected:
    void SetUp() override {
        if (::access(tova_command().c_str(), X_OK) != 0) GTEST_SKIP() << "the tova command is not built";
        dir_ = test::make_scratch_dir("TovaCommand");
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    // Binary mode writes the bytes unchanged, which the Shift-JIS case needs, and adds no newline
    // translation.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    }
    // Standard error joins standard output; `input` is fed to standard input.
    test::CommandResult tova(const std::string& arguments, const std::string& input = "") {
        // printf %s passes the input verbatim, with no added newline and no escape handling, and
        // an empty input still gives tova an empty pipe rather than the terminal. Appending 2>&1
        // merges errors into output.
        return test::run_command("cd " + test::shell_quote(dir_) + " && printf %s " + test::shell_quote(input) +
                                 " | " + test::shell_quote(tova_command()) + " " + arguments + " 2>&1");
    }
    bool exists(const std::string& name) { return std::filesystem::exists(dir_ + "/" + name); }

    std::string dir_;
};

TEST_F(TovaCommand, UsageNamesEverySubcommand) {
    // Both an empty argument list and --help print the usage text and exit with 0.
    for (const char* arguments : {"", "--help"}) {
        test::CommandResult usage = tova(arguments);
        EXPECT_EQ(usage.status, 0) << arguments;
        for (const char* command : {"tova run FILE", "tova check FILE", "tova new -o OUT", "tova help", "tova version"})
            EXPECT_NE(usage.output.find(command), std::string::npos) << arguments << ": " << command;
    }
    test::CommandResult keywords = tova("help");
    EXPECT_EQ(keywords.status, 0);
    EXPECT_NE(keywords.output.find("■色"), std::string::npos);  // the keyword overview, in UTF-8
    // An unknown subcommand, or run without a file, is a usage error with status 2.
    EXPECT_EQ(tova("frobnicate").status, 2);
    EXPECT_EQ(tova("run").status, 2);
}

TEST_F(TovaCommand, RunNamesTheFailingLineAndSavesNothing) {
    write("report.txt", "! totals\nA1=1\n\nA3.FONT.SIZ=12\nA4=4\n");
    test::CommandResult run = tova("run report.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "report.txt:4: TOVA-02200 サポート外のキーワードです(\"SIZ\")。\n");
    EXPECT_FALSE(exists("report.xlsx"));
}

TEST_F(TovaCommand, OutputsAreWorkbookNames) {
    write("report.txt", "A1=1\n");
    // Each of these names is refused with status 1 before anything is written. Further down, .xlsm
    // and an upper-case .XLSX are accepted, so the extension check ignores case.
    for (const char* output : {"x.csv", "x", "x.xlsx.bak"}) {
        test::CommandResult run = tova(std::string("run report.txt -o ") + output);
        EXPECT_EQ(run.status, 1) << output;
        EXPECT_EQ(run.output, std::string("tova: ") + output + ": the output must end in .xlsx or .xlsm\n");
        EXPECT_FALSE(exists(output)) << output;
    }
    EXPECT_EQ(tova("new -o x.csv A1=1").status, 1);
    EXPECT_FALSE(exists("x.csv"));
    for (const char* output : {"macro.xlsm", "upper.XLSX"}) {
        test::CommandResult run = tova(std::string("run report.txt -o ") + output);
        EXPECT_EQ(run.status, 0) << output << ": " << run.output;
        EXPECT_TRUE(exists(output)) << output;
    }
}

TEST_F(TovaCommand, CheckNamesEveryFailingLineAndWritesNothing) {
    write("draft.txt", "A1=1\nA0=2\nA3=\"two\nlines\"\nA5.FONT.COLOR=REDD\nA6=\"=SUM(A1\"\n");
    test::CommandResult check = tova("check draft.txt");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.output,
              "draft.txt:2: TOVA-02300 セル指定値が不正です(\"A0\")。\n"
              "draft.txt:5: TOVA-02401 色(COLOR)の指定内容が不正です(\"REDD\")。\n"
              "draft.txt:6: TOVA-02304 式の括弧の対応が不正です(\"=SUM(A1\")。5文字目の括弧が対応していません。\n");
    EXPECT_FALSE(exists("draft.xlsx"));

    // A clean file prints "no failures" and exits with 0, and check still writes no workbook.
    write("fine.txt", "SHEET=売上 A1=1\nA2=\"=A1*2\"\n");
    test::CommandResult fine = tova("check fine.txt");
    EXPECT_EQ(fine.status, 0) << fine.output;
    EXPECT_EQ(fine.output, "fine.txt: no failures\n");
    EXPECT_FALSE(exists("fine.xlsx"));
}

TEST_F(TovaCommand, CheckReadsTheNamedCharacterSet) {
    write("sjis.txt", std::string("A1=\x8E\x78\x93\x58\n"));  // 支店 in Shift-JIS
    // The SJIS character set reads the bytes; KOI8 is refused as a usage error.
    EXPECT_EQ(tova("check sjis.txt --charset SJIS").status, 0);
    EXPECT_EQ(tova("check sjis.txt --charset KOI8").status, 2);
}

TEST_F(TovaCommand, NewReadsStandardInputAsAStatementFile) {
    // Two SHEET statements give two sheets. The summary line names the output by its full path in
    // dir_.
    test::CommandResult made = tova("new -o book.xlsx", "! sheets are opened by statements\nSHEET=売上 A1=1\nSHEET=Notes A1=x\n");
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_EQ(made.output, "wrote " + dir_ + "/book.xlsx (2 sheets)\n");

    test::CommandResult failed = tova("new -o bad.xlsx", "A1=1\nA2=\"open\n");
    EXPECT_EQ(failed.status, 1);
    // Failures in standard input are attributed to the name <stdin>, with their line number.
    EXPECT_NE(failed.output.find("<stdin>:2: TOVA-02306"), std::string::npos) << failed.output;
    EXPECT_FALSE(exists("bad.xlsx"));
}

// Standard error is a pipe here: no progress line, however long the load.
TEST_F(TovaCommand, NoProgressWhenStandardErrorIsNoTerminal) {
    std::string rows;
    for (int i = 0; i < 20000; ++i) rows += std::to_string(i) + ",x\n";
    write("rows.csv", rows);
    // The statement loads the 20,000-row CSV, and the output defaults to load.xlsx.
    write("load.txt", "A1.CSV=\"rows.csv\"\n");
    test::CommandResult run = tova("run load.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    // Since standard error is merged into the output, any progress text would break this exact
    // match with the summary line alone.
    EXPECT_EQ(run.output, "wrote " + dir_ + "/load.xlsx (1 sheet)\n");
}

}  // namespace
}  // namespace tova
