// A test that opens books in a scratch directory of its own and runs python
// scripts there (openpyxl writing or reading the books).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "support/readers.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova::test {

class PythonBookTest : public ::testing::Test {
protected:
    explicit PythonBookTest(std::string scratch_name) : scratch_name_(std::move(scratch_name)) {}
    void SetUp() override { dir_ = make_scratch_dir(scratch_name_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A book of the UTF-8 character set in the given mode.
    BookPtr open(const std::string& path, const char* mode) {
        auto book = make_zeroed_book();
        EXPECT_EQ(TOVA_open_book(book.get(), ("CHARSET=UTF8 MODE=" + std::string(mode) + " BOOK=\"" + path + "\"").c_str()), 0)
            << utf8_of_sjis(book->log.error_info);
        return book;
    }

    // Runs python on the script with the arguments; its output, or nullopt when it failed (its output in failure_).
    std::optional<std::string> python(const std::string& script, const std::string& arguments) {
        const std::string script_path = dir_ + "/script.py";
        std::FILE* out = std::fopen(script_path.c_str(), "w");
        if (out == nullptr) return std::nullopt;
        std::fputs(script.c_str(), out);
        std::fclose(out);
        auto run = run_command("/usr/bin/python3 " + shell_quote(script_path) + " " + arguments + " 2>&1");
        if (run.status != 0) {
            failure_ = run.output;
            return std::nullopt;
        }
        return run.output;
    }

    std::string dir_;
    std::string failure_;

private:
    std::string scratch_name_;
};

}  // namespace tova::test
