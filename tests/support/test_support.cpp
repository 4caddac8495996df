/*
 * Creates heap book records for the tests, each freed by a deleter that releases the library's
 * contents before the block itself. It also provides scratch directories, the id of a child
 * process that has ended, and the path of the built tova command.
 */
#include "support/test_support.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "book/book_lifecycle.hpp"
#include "book/work_area.hpp"
#include "model/cell_store.hpp"
#include "platform/encoding.hpp"

namespace tova::test {

// TOVA_free_book releases what the record holds, then std::free releases the record's own block,
// which make_zeroed_book took from calloc.
void BookDeleter::operator()(XLS_BOOK* book) const {
    TOVA_free_book(book);
    std::free(book);
}

BookPtr make_zeroed_book() { return BookPtr(static_cast<XLS_BOOK*>(std::calloc(1, sizeof(XLS_BOOK)))); }

BookPtr make_open_book(int sheets, int charset) {
    BookPtr book = make_zeroed_book();
    WorkArea& area = create_work_area(*book);
    area.book.charset = charset;
    initialise_book(*book, kFileTypeXlsx);
    for (int i = 0; i < sheets; ++i) model::ensure_sheet(area.book, i).name = "Sheet" + std::to_string(i + 1);
    return book;
}

std::string utf8_of_sjis(const std::string& sjis) { return enc::conv_charset(enc::kShiftJis, enc::kUtf8, sjis); }

std::string make_scratch_dir(const std::string& name) {
    // The process id in the name keeps test programs running at the same time apart; removing the
    // directory first clears anything an earlier run with the same id left there.
    auto dir = std::filesystem::temp_directory_path() / ("tova-test-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

pid_t ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::string tova_command() {
    if (const char* build = std::getenv("TOVA_BUILD_DIR")) return std::string(build) + "/tova";
    // Without the variable, the command is looked up two levels above the running test program,
    // e.g. /build/tests/runner gives /build/tova.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tova").string();
}

}  // namespace tova::test
