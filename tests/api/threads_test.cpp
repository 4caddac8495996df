// Distinct books used at the same time on distinct threads: each comes out as
// it does alone, saved on disk or into memory. Run it under ThreadSanitizer
// (the tsan preset) to see that nothing is shared unlocked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "platform/mfile.hpp"
#include "support/package_parts.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

namespace fs = std::filesystem;
using test::PackageParts;

constexpr int kBooks = 4;
constexpr int kRounds = 3;

class Threads : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::make_scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (int i = 0; i < kBooks; ++i) {
            const std::string n = std::to_string(i);
            std::ofstream(data_path(i)) << "支店" << n << ",1234," << i << "5.5%\n大阪,\"5,678\",2026/10/0" << i + 1
                                        << "\n";
            std::ofstream(statements_path(i))
                << "A1=見出し" << n << " A1.FONT.STYLE=bold\nA2.CSV=\"" << data_path(i) << "\"\nC2=\"=SUM(B2:B3)*"
                << n << "\" C2.FORMAT=カンマ\n";
        }
    }
    void TearDown() override {
        pel_zip_on_memory(-1);
        mem::mfreeall();
        fs::remove_all(dir_);
    }

    std::string data_path(int i) const { return dir_ + "/data" + std::to_string(i) + ".csv"; }
    std::string statements_path(int i) const { return dir_ + "/statements" + std::to_string(i) + ".txt"; }
    std::string output(int i) const { return dir_ + "/book" + std::to_string(i) + ".xlsx"; }

    // Fills and saves book i through every kind of call; the failures it
    // provokes on purpose must leave their own messages. Empty when all went as expected.
    std::string fill_and_save(int i) const {
        const std::string n = std::to_string(i);
        auto book = test::make_zeroed_book();
        XLS_BOOK* b = book.get();
        const std::string open = "CHARSET=UTF8 BOOK=\"" + output(i) + "\"";
        if (TOVA_open_book(b, open.c_str()) != 0) return "open";
        if (TOVA_open_sheet(b, ("SHEET_NAME=売上" + n).c_str()) != 0) return "sheet";
        if (TOVA_read_file(b, ("FILE=\"" + statements_path(i) + "\" CHARSET=UTF8").c_str()) != 0)
            return "statement file: " + test::utf8_of_sjis(b->log.error_info);
        for (int row = 5; row < 200; ++row) {
            const std::string r = std::to_string(row);
            const std::string list = "A" + r + "=名前" + n + "-" + r + " B" + r + "=" + std::to_string(row * (i + 1)) +
                                     " C" + r + "=\"=B" + r + "*2\" D" + r + "=2026/10/" + std::to_string(row % 28 + 1);
            if (TOVA_put_values(b, list.c_str()) != 0) return "row " + r + ": " + test::utf8_of_sjis(b->log.error_info);
        }
        if (TOVA_put_values(b, "A1.NO_SUCH_WORD=1") >= 0) return "a bad statement passed";
        if (std::string(TOVA_error_mesg(b)).rfind("TOVA-02200", 0) != 0) return "message: " + std::string(TOVA_error_mesg(b));
        if (TOVA_put_values(b, "(A5:D199).BORDER=thin A.WIDTH=14 SHEET.ZOOM=90") != 0) return "formats";
        int row = 0, column = 0;
        if (TOVA_is_cell(b, "C7", &row, &column) != 0 || row != 7 || column != 3) return "is_cell";
        if (TOVA_open_sheet(b, "SHEET_NAME=メモ") != 0) return "second sheet";
        if (TOVA_put_values(b, ("A1=\"本資料は\n会議用です。" + n + "\"").c_str()) != 0) return "memo";
        if (TOVA_close_book(b, "SAVE") != 0) return "save: " + test::utf8_of_sjis(b->log.error_info);
        return {};
    }

    // The parts of book i as saved; a package saved into memory is taken out first.
    PackageParts saved_parts(int i) const {
        if (const mem::MFILE* archive = mem::mfind(output(i))) {
            std::ofstream(output(i), std::ios::binary).write(archive->data.data(), static_cast<std::streamsize>(archive->size));
        }
        return test::package_parts(output(i));
    }

    // Each book alone, then all at once, kRounds times: the same packages.
    void run_together() {
        std::vector<PackageParts> alone(kBooks);
        for (int i = 0; i < kBooks; ++i) {
            ASSERT_EQ(fill_and_save(i), "") << "book " << i;
            alone[i] = saved_parts(i);
            ASSERT_GT(alone[i].size(), 5u);
            fs::remove(output(i));
        }
        for (int round = 0; round < kRounds; ++round) {
            mem::mfreeall();
            std::vector<std::string> failures(kBooks);
            std::latch start(kBooks);
            std::vector<std::thread> threads;
            for (int i = 0; i < kBooks; ++i) {
                threads.emplace_back([&, i] {
                    start.arrive_and_wait();
                    failures[i] = fill_and_save(i);
                });
            }
            for (std::thread& thread : threads) thread.join();
            for (int i = 0; i < kBooks; ++i) {
                EXPECT_EQ(failures[i], "") << "round " << round << " book " << i;
                EXPECT_EQ(test::first_difference(saved_parts(i), alone[i]), "") << "round " << round << " book " << i;
                fs::remove(output(i));
            }
        }
    }

    std::string dir_;
};

TEST_F(Threads, FourBooksSavedToDiskAtOnce) { run_together(); }

// The archive switch is the process's: every book saves into memory, and each
// package waits in the caller's table under its own name.
TEST_F(Threads, FourBooksSavedIntoMemoryAtOnce) {
    pel_zip_on_memory(0);
    run_together();
    for (int i = 0; i < kBooks; ++i) EXPECT_NE(mem::mfind(output(i)), nullptr) << "book " << i;
}

}  // namespace
}  // namespace tova
