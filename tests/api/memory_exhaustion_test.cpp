// Whole runs through the exports, walked over every allocation they make, each
// made to fail once and from then on: every call returns 0 or -2 with the
// memory message, nothing crashes or aborts, a book still open saves once
// memory is back, a failed save leaves the earlier file as it was, a run whose
// calls all returned 0 saved exactly the book of a run without failures, and
// nothing is left behind once the book is freed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "kernel/messages.hpp"
#include "platform/allocation_failure.hpp"
#include "platform/mfile.hpp"
#include "support/package_parts.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

namespace fs = std::filesystem;
using test::AllocationFailure;
using test::first_difference;
using test::package_parts;
using test::PackageParts;

// Text written over the output before each run, so that a save that did not happen can be told
// from one that did by comparing the file byte for byte.
constexpr const char* kEarlier = "the earlier file";

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string, which
// never equals the earlier text.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates or truncates the file and writes the text unchanged, so the earlier-file comparison is
// exact.
void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A call of the script; it allocates nothing of its own, so that every
// allocation counted is the library's.
using Call = std::function<int(XLS_BOOK*)>;

// A named list of calls, each replayed against a fresh book. unarmed_calls lets a prefix run
// normally so that only the remaining calls are walked.
struct Script {
    const char* what;
    std::vector<Call> calls;
    size_t unarmed_calls = 0;  // the first calls run before the failures are armed
};

class MemoryExhaustion : public ::testing::Test {
protected:
    // Each test gets its own scratch directory, named after the test. TEMP points at an empty
    // subdirectory so that each run can check nothing is left in it. The CSV and a statement file
    // that loads it are written here for statement_file.
    void SetUp() override {
        dir_ = test::make_scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        temp_ = dir_ + "/temp";
        fs::create_directory(temp_);
        const char* previous = std::getenv("TEMP");
        if (previous != nullptr) previous_temp_ = previous;
        ::setenv("TEMP", temp_.c_str(), 1);
        output_ = dir_ + "/out/book.xlsx";
        fs::create_directory(dir_ + "/out");
        write_file(dir_ + "/data.csv", "東京,1234,2026/10/01\n大阪,\"5,678\",12.5%\n\"名古屋\",=1+2,\n");
        write_file(dir_ + "/statements.txt",
                   "A1=支店 B1=売上高 A1:B1.FONT.STYLE=bold\n! a comment\nA2.CSV=\"" + dir_ +
                       "/data.csv\"\nC2=\"=SUM(B2:B3)\" C2.FORMAT=カンマ\n");
    }
    // An empty saved value means TEMP was unset or empty before SetUp; either way it ends unset.
    void TearDown() override {
        if (previous_temp_.empty()) ::unsetenv("TEMP");
        else ::setenv("TEMP", previous_temp_.c_str(), 1);
        fs::remove_all(dir_);
    }

    // Opens a new book whose output is the single file that the out directory is allowed to hold.
    std::string open_list() const { return "CHARSET=UTF8 BOOK=\"" + output_ + "\""; }

    Script fill_and_save() const {
        return {"fill and save",
                {[list = open_list()](XLS_BOOK* b) { return TOVA_open_book(b, list.c_str()); },
                 [](XLS_BOOK* b) { return TOVA_open_sheet(b, "SHEET_NAME=売上"); },
                 [](XLS_BOOK* b) {
                     return TOVA_put_values(b, "A1=支店 B1=売上高 A2=東京 B2=1,234,500 A3=大阪 B3=12.5% "
                                               "B4=\"=SUM(B2:B3)\" A5=2026/10/01 A1.FONT.SIZE=14 "
                                               "A1:B1.FILL.COLOR=YELLOW B2.FORMAT=カンマ A.WIDTH=12");
                 },
                 [](XLS_BOOK* b) { return TOVA_put_cell(b, "C1", "'00123", 0); },
                 [](XLS_BOOK* b) { return TOVA_open_sheet(b, "SHEET_NAME=メモ"); },
                 [](XLS_BOOK* b) { return TOVA_put_values(b, "A1=\"本資料は\n会議用です。\" A1.FONT.COLOR=RED"); },
                 [](XLS_BOOK* b) { return TOVA_close_book(b, "SAVE"); }}};
    }

    // The same seven calls as fill_and_save, with the first six run unarmed (7 - 1 = 6). Only the
    // allocations of the closing save are made to fail.
    Script save_only() const {
        Script script = fill_and_save();
        script.what = "save";
        script.unarmed_calls = script.calls.size() - 1;
        return script;
    }

    // The statement file itself loads data.csv, so the walk covers the reading of both files.
    Script statement_file() const {
        return {"statement file with a data load",
                {[list = open_list()](XLS_BOOK* b) { return TOVA_open_book(b, list.c_str()); },
                 [](XLS_BOOK* b) { return TOVA_open_sheet(b, "SHEET_NAME=Data"); },
                 [list = "FILE=\"" + dir_ + "/statements.txt\" CHARSET=UTF8"](XLS_BOOK* b) {
                     return TOVA_read_file(b, list.c_str());
                 },
                 [](XLS_BOOK* b) { return TOVA_close_book(b, "SAVE"); }}};
    }

    // The script has 3 opening calls, a put and a row write for each of rows 2 to 6, and a closing
    // save: 3 + 10 + 1 = 14 calls.
    Script streamed() const {
        Script script{"streamed book",
                      {[list = open_list()](XLS_BOOK* b) { return TOVA_open_book(b, list.c_str()); },
                       [](XLS_BOOK* b) { return TOVA_open_sheet(b, "SHEET_NAME=Rows"); },
                       [](XLS_BOOK* b) {
                           b->streamed_row = 2;
                           return TOVA_put_values(b, "A1=番号 B1=名前");
                       }}};
        for (int row = 2; row <= 6; ++row) {
            // For row 3 this builds "A3=33 B3=名前3".
            const std::string list = "A" + std::to_string(row) + "=" + std::to_string(row * 11) + " B" +
                                     std::to_string(row) + "=名前" + std::to_string(row);
            script.calls.push_back([list](XLS_BOOK* b) { return TOVA_put_values(b, list.c_str()); });
            script.calls.push_back([row](XLS_BOOK* b) { return TOVA_write_row(b, row); });
        }
        script.calls.push_back([](XLS_BOOK* b) { return TOVA_close_book(b, "SAVE"); });
        return script;
    }

    // The script without failures: the parts of what it saves.
    PackageParts reference(const Script& script) {
        // The earlier text is written first so that the reference starts from the same file as
        // every failing run.
        write_file(output_, kEarlier);
        auto book = test::make_zeroed_book();
        for (const Call& call : script.calls) EXPECT_EQ(call(book.get()), 0) << script.what;
        auto parts = package_parts(output_);
        // Every failing run is compared with this package, so a reference with five parts or fewer
        // is itself reported.
        EXPECT_GT(parts.size(), 5u) << script.what;
        return parts;
    }

    // One run with the nth allocation failing; false once no allocation was made to fail.
    bool run_once(const Script& script, long nth, AllocationFailure::Mode mode,
                  const PackageParts& expected) {
        write_file(output_, kEarlier);
        auto book = test::make_zeroed_book();
        size_t call = 0;
        // The unarmed prefix must succeed, or the walked calls would start from a different book
        // than in the reference.
        for (; call < script.unarmed_calls; ++call) EXPECT_EQ(script.calls[call](book.get()), 0);
        int rc = 0;
        bool struck;
        {
            // The armed failure is confined to this block, and struck is read inside it, before
            // the block ends.
            AllocationFailure failure(nth, mode);
            // The loop stops at the first nonzero return, so no later call runs on a book that has
            // already reported a failure.
            for (; call < script.calls.size() && rc == 0; ++call) rc = script.calls[call](book.get());
            struck = failure.struck();
        }
        // When nth is beyond the last allocation the calls make, nothing failed. The run must then
        // succeed, and false ends the walk for this mode.
        if (!struck) {
            EXPECT_EQ(rc, 0);
            return false;
        }
        const std::string where = std::string(script.what) + ", allocation " + std::to_string(nth) +
                                  (mode == AllocationFailure::Mode::Once ? " once" : " from then on");
        // A zero return despite the failure means the library recovered; what it saved must then
        // match the reference part for part.
        if (rc == 0) {
            EXPECT_EQ(first_difference(package_parts(output_), expected), "") << where;
        } else {
            // The failing call must return -2, with the book's error code and the memory message.
            // The output must still hold the earlier text.
            EXPECT_EQ(rc, -2) << where << ": " << test::utf8_of_sjis(book->log.error_info);
            EXPECT_EQ(TOVA_error_code(book.get()), -2) << where;
            EXPECT_EQ(test::utf8_of_sjis(book->log.error_info), "TOVA-00002 メモリ不足です。処理を中断します。") << where;
            EXPECT_EQ(file_text(output_), kEarlier) << where;
            // While the book is still open, memory is available again here, so saving now must
            // succeed and write a package.
            if (book->handle != nullptr) {
                EXPECT_EQ(TOVA_close_book(book.get(), "SAVE"), 0)
                    << where << ": " << test::utf8_of_sjis(book->log.error_info);
                EXPECT_FALSE(package_parts(output_).empty()) << where;
            }
        }
        // Freeing the book must release every counted allocation.
        book.reset();
        EXPECT_EQ(mem::mcount(), 0u) << where;
        // Only the output itself may remain in the out directory, so any partial or temporary file
        // fails this check.
        for (const auto& entry : fs::directory_iterator(dir_ + "/out"))
            EXPECT_EQ(entry.path().string(), output_) << where;
        EXPECT_TRUE(fs::is_empty(temp_)) << where;
        return true;
    }

    void walk(const Script& script) {
        // For each mode, nth rises from 1 until a run strikes nothing, or until the test has
        // recorded a failure. If the calls make 40 allocations, runs 1 to 40 strike, run 41
        // returns false, and nth ends at 41, which passes the check below.
        const auto expected = reference(script);
        for (AllocationFailure::Mode mode : {AllocationFailure::Mode::Once, AllocationFailure::Mode::FromThenOn}) {
            long nth = 1;
            while (run_once(script, nth, mode, expected) && !HasFailure()) ++nth;
            EXPECT_GT(nth, 10) << script.what;
        }
    }

    std::string dir_, temp_, output_, previous_temp_;
};

TEST_F(MemoryExhaustion, FillAndSave) { walk(fill_and_save()); }

TEST_F(MemoryExhaustion, Save) { walk(save_only()); }

TEST_F(MemoryExhaustion, StatementFileWithDataLoad) { walk(statement_file()); }

TEST_F(MemoryExhaustion, StreamedBook) { walk(streamed()); }

TEST_F(MemoryExhaustion, FillAndSaveOnASecondThread) {
    // Repeats the walk on another thread. The join keeps the fixture alive until the walk ends.
    std::thread second([this] { walk(fill_and_save()); });
    second.join();
}

// A process whose first text conversion meets exhaustion: each allocation of
// it fails in a process of its own (forked before anything was converted), and
// the process ends normally with -2 or 0, never by a signal or an abort.
TEST(FirstConversion, ExhaustionGivesMinusTwo) {
    if (!AllocationFailure::counts_malloc()) GTEST_SKIP() << "glibc's allocations are counted outside the sanitizer builds only";
    long nth = 1;
    // Each nth gets a fresh fork, so the child's first text conversion happens with the failure
    // already armed.
    for (;; ++nth) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // calloc gives a zeroed book, as make_zeroed_book does in the other tests.
            XLS_BOOK* book = static_cast<XLS_BOOK*>(std::calloc(1, sizeof(XLS_BOOK)));
            int rc;
            bool struck;
            {
                AllocationFailure failure(nth, AllocationFailure::Mode::FromThenOn);
                rc = TOVA_open_book(book, "CHARSET=UTF8 BOOK=first.xlsx");
                if (rc == 0) rc = TOVA_open_sheet(book, "SHEET_NAME=売上");
                if (rc == 0) rc = TOVA_put_values(book, "A1=東京 A1.塗りつぶし.色=YELLOW");
                struck = failure.struck();
            }
            // Exit 10 means nothing was struck and ends the loop. Exit 0 means success, or -2 with
            // the memory message. Exit 1 is any other outcome.
            const bool message = rc == 0 || kOutOfMemorySjis == book->log.error_info;
            ::_exit(!struck ? 10 : rc == -2 && message ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child ended by a signal, such as an abort, fails here and reports its nth.
        ASSERT_TRUE(WIFEXITED(status)) << "allocation " << nth << " ended the process by signal " << WTERMSIG(status);
        if (WEXITSTATUS(status) == 10) break;
        ASSERT_EQ(WEXITSTATUS(status), 0) << "allocation " << nth;
    }
    // More than 20 allocations must have been made to fail before the walk ran out.
    EXPECT_GT(nth, 20);
}

}  // namespace
}  // namespace tova
