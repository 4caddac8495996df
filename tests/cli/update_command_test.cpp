// tova run into a copy of a template or into a workbook in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/readers.hpp"
#include "support/test_support.hpp"

namespace tova {
namespace {

using test::tova_command;

// Each test starts from a fresh scratch directory holding book.xlsx, made from make.txt. That book
// has cells of text, of values and of a formula, so updates can be checked against all three.
class UpdateCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests are skipped rather than failed when the command is not an executable file. A
        // failed check would then mean a wrong result, not a missing build.
        if (::access(tova_command().c_str(), X_OK) != 0) GTEST_SKIP() << "the tova command is not built";
        dir_ = test::make_scratch_dir("UpdateCommand");
        // Sheet1 gets A1=1, a text in A2 and in A3 a formula on Notes!B2, which holds 5. The dumps
        // below therefore show A3 as 10 (5*2).
        write("make.txt", "A1=1 A2=\"kept text\" A3=\"=Notes!B2*2\"\nSHEET=Notes\nB2=5\n");
        ASSERT_EQ(tova("run make.txt -o book.xlsx").status, 0);
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ + "/" + name, std::ios::binary) << text; }
    std::string read(const std::string& name) {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every command runs inside the scratch directory, so relative names such as fill.txt resolve
    // there. Its standard error is folded into the output so that messages can be compared whole.
    test::CommandResult tova(const std::string& arguments) {
        return test::run_command("cd " + test::shell_quote(dir_) + " && " + test::shell_quote(tova_command()) + " " +
                                 arguments + " --quiet 2>&1");
    }
    std::string dump(const std::string& name) { return tova("dump " + name).output; }

    std::string dir_;
};

TEST_F(UpdateCommand, TemplateCopyAndUpdateInPlace) {
    write("fill.txt", "A1=10\nSHEET=Notes\nC3=\"new\"\n");
    // The template's bytes are kept so that the check below proves the run only read it.
    const std::string original = read("book.xlsx");
    test::CommandResult run = tova("run fill.txt --template book.xlsx -o filled.xlsx");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(read("book.xlsx"), original) << "the template stays as it was";
    // In the Notes part of the dump, the empty first row is an empty line, and each leading tab
    // moves one column right. So "\t5" is B2 and "\t\tnew" is C3.
    EXPECT_EQ(dump("filled.xlsx"), "[Sheet1]\n10\nkept text\n10\n[Notes]\n\n\t5\n\t\tnew\n");

    // Filling the book in place must give the same dump as filling a copy of it.
    run = tova("run fill.txt --update book.xlsx");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(dump("book.xlsx"), "[Sheet1]\n10\nkept text\n10\n[Notes]\n\n\t5\n\t\tnew\n");
}

// Each refused statement must end the run with status 1 and its file:line message, and leave
// book.xlsx byte for byte unchanged.
TEST_F(UpdateCommand, RefusedStatementsSaveNothing) {
    const std::string original = read("book.xlsx");
    struct Case {
        const char* statements;
        const char* message;
    };
    const Case cases[] = {
        {"A1.FONT.SIZE=12\n", "fill.txt:1: TOVA-02209 テンプレートモードではサポート外のキーワードです(\"A1.FONT.SIZE\")。\n"},
        {"A3=5\n", "fill.txt:1: TOVA-03203 テンプレートモードでは式の含まれたセル(\"A3\")を上書きすることはできません。\n"},
    };
    for (const Case& c : cases) {
        write("fill.txt", c.statements);
        test::CommandResult run = tova("run fill.txt --update book.xlsx");
        EXPECT_EQ(run.status, 1) << c.statements;
        EXPECT_EQ(run.output, c.message);
        EXPECT_EQ(read("book.xlsx"), original) << c.statements;
    }
    // Asking for both --update and -o is refused with status 2, apart from the status 1 of refused
    // statements.
    EXPECT_EQ(tova("run fill.txt --update book.xlsx -o other.xlsx").status, 2);
    EXPECT_EQ(tova("run fill.txt --update missing.xlsx").status, 1);
}

}  // namespace
}  // namespace tova
