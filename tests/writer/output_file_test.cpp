// Saving over an existing file: permission bits kept, a file the process's
// user could not have written left alone, the temporary files of ended
// processes cleared away.
#include "writer/output_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;

std::string content_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int mode_of(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

// Runs as another user while it lives (the effective user only, so root can come back).
class AsOtherUser {
public:
    AsOtherUser() { ok_ = ::setegid(kOtherUser) == 0 && ::seteuid(kOtherUser) == 0; }
    ~AsOtherUser() {
        if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

class OutputFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::make_scratch_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory everybody may write in, with the sticky bit, as /tmp is.
        ASSERT_EQ(::chmod(dir_.c_str(), 01777), 0);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes `text` through write_replacing.
    int save(const std::string& output, const std::string& text) {
        return writer::write_replacing(output, [&](const std::string& partial) {
            std::ofstream(partial, std::ios::binary) << text;
            return 0;
        });
    }

    void existing(const std::string& path, int mode, uid_t owner = 0) {
        std::ofstream(path) << "earlier";
        ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
        if (owner != 0) ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    }

    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
        return names;
    }

    std::string dir_;
};

TEST_F(OutputFile, ReplacedFilesKeepTheirPermissionBits) {
    std::set<std::string> saved = {"fresh.xlsx"};
    for (int mode : {0600, 0640, 0644, 0444, 0755}) {
        const std::string name = "kept" + std::to_string(mode) + ".xlsx";
        saved.insert(name);
        const std::string path = dir_ + "/" + name;
        existing(path, mode);
        ASSERT_EQ(save(path, "package"), 0) << mode;
        EXPECT_EQ(content_of(path), "package");
        EXPECT_EQ(mode_of(path), mode);
    }
    const std::string fresh = dir_ + "/fresh.xlsx";
    const mode_t mask = ::umask(022);
    ASSERT_EQ(save(fresh, "package"), 0);
    ::umask(mask);
    EXPECT_EQ(mode_of(fresh), 0644);  // a new file: what the process's file mode mask gives
    EXPECT_EQ(entries(), saved);
}

// Decided for the process's own user: another user's read-only file in a
// shared directory is refused, the user's own read-only file is replaced
// (its owner could change the mode), and root replaces anything.
TEST_F(OutputFile, AFileTheUserCouldNotHaveWrittenIsNotReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    const std::string roots = dir_ + "/roots.xlsx";
    const std::string own = dir_ + "/own.xlsx";
    // Without the sticky bit, a file others may write may be replaced by them too.
    const std::string open_dir = dir_ + "/open";
    ASSERT_EQ(::mkdir(open_dir.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(open_dir.c_str(), 0777), 0);
    const std::string writable = open_dir + "/writable.xlsx";
    existing(roots, 0444);
    existing(own, 0444, kOtherUser);
    existing(writable, 0666);
    {
        AsOtherUser other;
        ASSERT_TRUE(other.ok());
        EXPECT_EQ(save(roots, "package"), -103);
        EXPECT_EQ(save(own, "package"), 0);
        EXPECT_EQ(save(writable, "package"), 0);
    }
    EXPECT_EQ(content_of(roots), "earlier");
    EXPECT_EQ(mode_of(roots), 0444);
    EXPECT_EQ(content_of(own), "package");
    EXPECT_EQ(mode_of(own), 0444);
    EXPECT_EQ(content_of(writable), "package");
    EXPECT_EQ(mode_of(writable), 0666);
    EXPECT_EQ(entries(), (std::set<std::string>{"roots.xlsx", "own.xlsx", "open"}));

    existing(own, 0400, kOtherUser);
    EXPECT_EQ(save(own, "root's"), 0);
    EXPECT_EQ(content_of(own), "root's");
    EXPECT_EQ(mode_of(own), 0400);
}

// The same through the exports: the save is refused with -103 and the book stays open.
TEST_F(OutputFile, TheExportRefusesWithItsMessage) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    const std::string roots = dir_ + "/roots.xlsx";
    existing(roots, 0444);
    AsOtherUser other;
    ASSERT_TRUE(other.ok());
    auto book = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(book.get(), ("BOOK=\"" + roots + "\"").c_str()), 0);
    EXPECT_EQ(TOVA_close_book(book.get(), "SAVE"), -103);
    EXPECT_EQ(test::utf8_of_sjis(book->log.error_info), "TOVA-03121 Excelファイル書込みエラー(\"" + roots + "\")。");
    EXPECT_NE(book->handle, nullptr);
    EXPECT_EQ(content_of(roots), "earlier");
}

TEST_F(OutputFile, TemporaryFilesOfEndedProcessesAreRemoved) {
    const std::string ended = std::to_string(test::ended_process());
    struct Case {
        std::string name;
        bool another_user;
        bool stays;
    };
    const Case kCases[] = {
        {"book.xlsx.tova-" + ended + "-aB3dE6.part", false, false},
        {"other.xlsx.tova-" + ended + "-Zz9Zz9.part", false, false},
        {"book.xlsx.tova-" + std::to_string(::getpid()) + "-aB3dE6.part", false, true},  // a save under way here
        {"book.xlsx.tova-1-aB3dE6.part", false, true},                                   // a live process
        {"book.xlsx.tova-" + ended + "-Q1w2E3.part", true, true},                        // another user's
        {"book.xlsx.tova-" + ended + ".part", false, true},
        {"book.xlsx", false, true},
    };
    std::set<std::string> staying;
    for (const Case& c : kCases) {
        std::ofstream(dir_ + "/" + c.name) << "partial";
        if (c.another_user && ::geteuid() == 0) ASSERT_EQ(::chown((dir_ + "/" + c.name).c_str(), kOtherUser, kOtherUser), 0);
        if (c.stays || (c.another_user && ::geteuid() != 0)) staying.insert(c.name);
    }
    ASSERT_EQ(save(dir_ + "/book.xlsx", "package"), 0);
    EXPECT_EQ(entries(), staying);
}

}  // namespace
}  // namespace tova
