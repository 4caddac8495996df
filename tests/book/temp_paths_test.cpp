/*
 * Tests how tob_tempfile_path gives each book a private work directory and names the files inside
 * it. Each test points TEMP at the fixture's scratch area, then builds a zeroed book with a work
 * area, a charset and a file name. The first call with any kind creates the directory, and later
 * calls reuse it from the book. Other tests cover removal on TOVA_open_book and TOVA_free_book,
 * remaking a directory that was deleted, cutting long names to fit, and the internal-error message
 * left on failure.
 */
#include "book/temp_paths.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "kernel/failure.hpp"
#include "kernel/messages.hpp"
#include "book/work_area.hpp"
#include "platform/encoding.hpp"
#include "platform/platform_fixture.hpp"
#include "platform/qfs.hpp"
#include "support/test_support.hpp"
#include "support/test_support.hpp"
#include "tova_api.h"

namespace tova {
namespace {

using test::BookPtr;
using test::ScopedEnv;

// Argument formatted into the Msg::InternalError text that a failed call is expected to leave in
// the book's log.
constexpr std::string_view kWhat = "tob_tempfile_path() tob_tempfile_path()";

class TempPath : public test::PlatformTest {
protected:
    // Sets TEMP only after the base fixture has set up, because scratch_ is used as the value; the
    // optional keeps the ScopedEnv alive until teardown.
    void SetUp() override {
        PlatformTest::SetUp();
        temp_.emplace("TEMP", scratch_);
    }

    // The work area is created before the name is copied, so books from this helper always have
    // one unless a test destroys it.
    static BookPtr open_book(const std::string& file_name, int charset = enc::kShiftJis) {
        BookPtr book = test::make_zeroed_book();
        create_work_area(*book).book.charset = charset;
        // The last byte is not written, so termination relies on the book's zero fill; longer
        // names are cut to fit.
        std::strncpy(book->file_name, file_name.c_str(), sizeof book->file_name - 1);
        return book;
    }

    // The directory's path up to the six characters mkdtemp chose.
    std::string expected_prefix(const std::string& stem) const {
        // Directory names follow "tova-<pid>-<stem>-" and then six characters, resolved through
        // path(); with pid 4242 and stem "report" the prefix ends in "tova-4242-report-".
        return path("tova-" + std::to_string(::getpid()) + "-" + stem + "-");
    }

    // Checks that `dir` is the prefix followed by six letters or digits.
    static void expect_named(const std::string& dir, const std::string& prefix) {
        // A wrong length stops the check here, before the character loop reads a bad suffix.
        ASSERT_EQ(dir.size(), prefix.size() + 6) << dir;
        EXPECT_EQ(dir.compare(0, prefix.size(), prefix), 0) << dir;
        for (char c : dir.substr(prefix.size())) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << dir;
    }

    std::optional<ScopedEnv> temp_;
};

TEST_F(TempPath, KindsNameTheFilesOfTheBooksDirectory) {
    BookPtr book = open_book("/data/report.xlsx");
    // cur_sheet 1 is expected to name the row file Sheet2, so the number in the name is cur_sheet
    // plus one.
    book->cur_sheet = 1;
    std::string dir;
    // The first call creates the directory; later cases only reuse it.
    ASSERT_EQ(tob_tempfile_path(*book, kTempDirectory, dir), 0);
    expect_named(dir, expected_prefix("report"));
    struct Case {
        int kind;
        int rc;
        const char* suffix;
    };
    // Any kind other than the three named kinds is refused, including 2, 7 and -1, with
    // kBadArgument and an untouched output string.
    constexpr Case kCases[] = {
        {kTempStrings, 0, "/SST.tmp"}, {kTempRows, 0, "/Sheet2.tmp"}, {kTempDirectory, 0, ""},
        {7, kBadArgument, nullptr},    {-1, kBadArgument, nullptr},   {2, kBadArgument, nullptr},
    };
    for (const Case& c : kCases) {
        std::string out = "unchanged";
        EXPECT_EQ(tob_tempfile_path(*book, c.kind, out), c.rc) << c.kind;
        EXPECT_EQ(out, c.suffix ? dir + c.suffix : "unchanged") << c.kind;
    }
    // The directory is recorded in both the book record and the work area.
    EXPECT_STREQ(book->temp_dir, dir.c_str());
    EXPECT_EQ(work_area(*book)->temp_directory, dir);
    struct stat status {};
    ASSERT_EQ(::lstat(dir.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // The directory is made with mode 0700.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(book->log.error_code, 0);
}

TEST_F(TempPath, StemIsTheFileNameWithoutDirectoryAndExtension) {
    struct Case {
        const char* file_name;
        const char* stem;
    };
    // Only the last extension is dropped ("archive.tar.gz" gives "archive.tar"), and a name that
    // is only a dot part, or that ends in a slash, gives an empty stem.
    constexpr Case kCases[] = {
        {"Book1.xlsx", "Book1"},         {"/a.b/c/report.xlsx", "report"}, {"/dir/noext", "noext"},
        {"/d/archive.tar.gz", "archive.tar"}, {"", ""},                    {"/dir/.hidden", ""},
        {"/dir/", ""},
    };
    for (const Case& c : kCases) {
        BookPtr book = open_book(c.file_name);
        std::string out;
        ASSERT_EQ(tob_tempfile_path(*book, kTempStrings, out), 0) << c.file_name;
        ASSERT_TRUE(out.ends_with("/SST.tmp")) << out;
        // Strips the eight bytes of "/SST.tmp" to recover the directory.
        expect_named(out.substr(0, out.size() - 8), expected_prefix(c.stem));
    }
}

TEST_F(TempPath, EachBookHasItsOwnDirectory) {
    BookPtr first = open_book("Book1.xlsx");
    // Two books with the same file name still get different directories, because the six-character
    // tail is different.
    BookPtr second = open_book("Book1.xlsx");
    std::string a, b;
    ASSERT_EQ(tob_tempfile_path(*first, kTempDirectory, a), 0);
    ASSERT_EQ(tob_tempfile_path(*second, kTempDirectory, b), 0);
    EXPECT_NE(a, b);
    // The first directory is kept even when the file name changes later.
    std::strcpy(first->file_name, "Other.xlsx");
    std::string again;
    ASSERT_EQ(tob_tempfile_path(*first, kTempDirectory, again), 0);
    EXPECT_EQ(again, a);
}

// A record opened again without TOVA_free_book gives up the book it held, and that book's directory.
TEST_F(TempPath, OpeningARecordAgainRemovesItsBooksDirectory) {
    BookPtr book = test::make_zeroed_book();
    // TOVA_open_book on a zeroed record gives it the book that the second open must release.
    ASSERT_EQ(TOVA_open_book(book.get(), "BOOK=first.xlsx"), 0);
    std::string first;
    ASSERT_EQ(tob_tempfile_path(*book, kTempDirectory, first), 0);
    ASSERT_TRUE(std::filesystem::is_directory(first));
    ASSERT_EQ(TOVA_open_book(book.get(), "BOOK=second.xlsx"), 0);
    // Reopening the same record removed the first book's directory, and the next call creates a
    // new one.
    EXPECT_FALSE(std::filesystem::exists(first));
    std::string second;
    ASSERT_EQ(tob_tempfile_path(*book, kTempDirectory, second), 0);
    EXPECT_NE(second, first);
}

TEST_F(TempPath, LongNamesAreCutToFit) {
    struct Case {
        int charset;
        std::string unit;  // repeated to make the file name
    };
    // Each file name is built from one multibyte unit, either a three-byte UTF-8 or a two-byte
    // Shift_JIS sequence, or from one ASCII byte, so a cut in mid-character shows as a length that
    // is not a multiple of the unit.
    const Case cases[] = {{enc::kUtf8, "\xE3\x81\x82"}, {enc::kShiftJis, "\x82\xA0"}, {enc::kUtf8, "x"}};
    for (const Case& c : cases) {
        std::string name = "/";
        while (name.size() + c.unit.size() + 5 < 259) name += c.unit;
        BookPtr book = open_book(name + ".xlsx", c.charset);
        // -INT_MAX plus one gives the widest sheet number in the file name, -2147483646, so the
        // length check covers the longest row-file name.
        book->cur_sheet = -INT_MAX;
        std::string dir, rows;
        ASSERT_EQ(tob_tempfile_path(*book, kTempDirectory, dir), 0);
        ASSERT_EQ(tob_tempfile_path(*book, kTempRows, rows), 0);
        EXPECT_LE(rows.size(), qfs::kMaxPathBytes);
        EXPECT_EQ(rows, dir + "/Sheet-2147483646.tmp");
        // The stem was cut on a character boundary.
        std::string prefix = expected_prefix("");
        // Drops the trailing dash so that an empty cut stem can still be measured.
        prefix.pop_back();
        ASSERT_EQ(dir.compare(0, prefix.size(), prefix), 0);
        // The directory is prefix, stem, "-" and six characters, so the stem length is what
        // remains after those seven bytes.
        const size_t stem = dir.size() - prefix.size() - 7;  // "-" and six characters follow it
        EXPECT_EQ(stem % c.unit.size(), 0u);
        EXPECT_GT(stem, 0u);
    }
}

TEST_F(TempPath, DirectoryThatWentIsMadeAgain) {
    BookPtr book = open_book("Book1.xlsx");
    std::string dir;
    ASSERT_EQ(tob_tempfile_path(*book, kTempDirectory, dir), 0);
    // Deleting the directory while the book still records it must not break the next call.
    qfs::qfs_rmtree(dir);
    std::string again;
    // A later call with another kind makes the directory again at the same path.
    ASSERT_EQ(tob_tempfile_path(*book, kTempStrings, again), 0);
    EXPECT_EQ(again, dir + "/SST.tmp");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST_F(TempPath, FailureLeavesTheInternalErrorMessage) {
    const std::string expected = format_message(Msg::InternalError, {kWhat});
    struct Case {
        const char* what;
        bool plant_link;
        bool work_area;
    };
    constexpr Case kCases[] = {
        {"a link sits at the path of the directory that went", true, true},
        {"no work area", false, false},
    };
    for (const Case& c : kCases) {
        BookPtr book = open_book("Book1.xlsx");
        if (c.plant_link) {
            std::string dir;
            ASSERT_EQ(tob_tempfile_path(*book, kTempDirectory, dir), 0);
            qfs::qfs_rmtree(dir);
            // A symlink now sits where the removed directory was.
            ASSERT_EQ(::symlink(scratch_.c_str(), dir.c_str()), 0);
            // Clearing the recorded name makes the next call create a directory, with the link
            // still in place.
            book->temp_dir[0] = '\0';
        }
        // Without a work area the call is expected to fail the same way.
        if (!c.work_area) destroy_work_area(*book);
        std::string out = "unchanged";
        EXPECT_EQ(tob_tempfile_path(*book, kTempRows, out), kFailed) << c.what;
        EXPECT_EQ(out, "unchanged") << c.what;
        EXPECT_EQ(std::string(book->log.error_info), expected) << c.what;
        EXPECT_EQ(book->log.error_code, kFailed) << c.what;
        // After a failure no directory name is left recorded in the book.
        EXPECT_STREQ(book->temp_dir, "") << c.what;
    }
}

TEST_F(TempPath, MissingBaseFails) {
    // A TEMP that names a directory that does not exist fails, and leaves the work area without a
    // directory name.
    ScopedEnv missing("TEMP", path("missing"));
    BookPtr book = open_book("Book1.xlsx");
    std::string out;
    EXPECT_EQ(tob_tempfile_path(*book, kTempStrings, out), kFailed);
    EXPECT_EQ(work_area(*book)->temp_directory, "");
}

TEST_F(TempPath, FreeingTheBookRemovesItsDirectory) {
    BookPtr book = open_book("Book1.xlsx");
    std::string rows;
    ASSERT_EQ(tob_tempfile_path(*book, kTempRows, rows), 0);
    // A file inside the directory shows that freeing the book removes the directory together with
    // its contents.
    test::write_disk_file(rows, "rows");
    std::string dir = book->temp_dir;
    EXPECT_EQ(TOVA_free_book(book.get()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST_F(TempPath, OpeningABookRemovesTheWorkDirectoriesOfEndedProcesses) {
    const std::string ended = std::to_string(test::ended_process());
    struct Case {
        std::string name;
        bool another_user;
        bool stays;
    };
    // Only a name with the "tova-" prefix, a pid of an ended process and a tail after it, owned by
    // this user, is removed; dashes inside the stem still match.
    const Case kCases[] = {
        {"tova-" + ended + "-Book1-aB3dE6", false, false},
        {"tova-" + ended + "-with-dashes-Zz9Zz9", false, false},
        {"tova-" + std::to_string(::getpid()) + "-Book1-aB3dE6", false, true},  // a book of this process
        {"tova-1-Book1-aB3dE6", false, true},                                   // a live process
        {"tova-" + ended + "-Book1-Q1w2E3", true, true},                        // another user's
        {"tova-" + ended, false, true},
        {"other-" + ended + "-Book1-aB3dE6", false, true},
    };
    for (const Case& c : kCases) {
        ASSERT_EQ(::mkdir(path(c.name).c_str(), 0700), 0) << c.name;
        test::write_disk_file(path(c.name) + "/Sheet1.tmp", "rows");
        // Only root can hand a directory to another owner, so for other runs the directory stays
        // owned by this user.
        if (c.another_user && ::geteuid() == 0) ASSERT_EQ(::chown(path(c.name).c_str(), 65534, 65534), 0);
    }
    BookPtr book = test::make_zeroed_book();
    ASSERT_EQ(TOVA_open_book(book.get(), "BOOK=Book1.xlsx"), 0);
    for (const Case& c : kCases) {
        // Without root the chown is skipped, and the expected result is still that the file stays.
        const bool stays = c.stays || (c.another_user && ::geteuid() != 0);
        EXPECT_EQ(std::filesystem::exists(path(c.name) + "/Sheet1.tmp"), stays) << c.name;
    }
}

}  // namespace
}  // namespace tova
