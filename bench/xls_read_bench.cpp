// Reading a 65,536 x 10 .xls (written by xlwt: numbers and shared strings)
// through this library and through xlrd in the same run; prints both times
// and the ratio (the aim is at least ten times xlrd's speed).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tova_api.h"

namespace {

const std::string kPeer = std::string(TOVA_BENCH_DIR) + "/xls_read_peer.py";
constexpr int kRuns = 5;

// Exit status and standard output of a shell command.
int run(const std::string& command, std::string& output) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Best of kRuns opening the book and releasing it; negative when the book does not open.
double library_seconds(const std::string& path) {
    double best = -1;
    const std::string list = "MODE=READ CHARSET=UTF8 BOOK=\"" + path + "\"";
    for (int i = 0; i < kRuns; ++i) {
        XLS_BOOK* book = static_cast<XLS_BOOK*>(std::calloc(1, sizeof(XLS_BOOK)));
        const auto start = std::chrono::steady_clock::now();
        const int rc = TOVA_open_book(book, list.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        TOVA_free_book(book);
        std::free(book);
        if (rc != 0) return -1;
        if (best < 0 || seconds < best) best = seconds;
    }
    return best;
}

}  // namespace

int main() {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("xls-read-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string book = (dir / "bench.xls").string();
    std::string output;
    int status = run("/usr/bin/python3 '" + kPeer + "' write '" + book + "'", output);
    if (status != 0) {
        std::printf("xls read bench skipped: xlwt is missing (status %d)\n", status);
        std::filesystem::remove_all(dir);
        return status == 77 ? 0 : 1;
    }
    const double ours = library_seconds(book);
    output.clear();
    status = run("/usr/bin/python3 '" + kPeer + "' time '" + book + "' " + std::to_string(kRuns), output);
    std::filesystem::remove_all(dir);
    if (ours < 0) {
        std::printf("the library failed to read the book\n");
        return 1;
    }
    std::printf("read 65,536 x 10 .xls   tova %9.3f ms", ours * 1e3);
    if (status != 0) {
        std::printf("   xlrd unavailable (status %d)\n", status);
        return status == 77 ? 0 : 1;
    }
    const double peer = std::strtod(output.c_str(), nullptr);
    std::printf("   xlrd %9.3f ms   tova is %.1fx faster (target 10x)\n", peer * 1e3, peer / ours);
    return 0;
}
