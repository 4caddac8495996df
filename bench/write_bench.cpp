// Writing reports through this library and through libxlsxwriter, case by
// case, with the ratios of time, peak memory and file size:
//   - 1,000,000 x 10 streamed, half integers, half texts from a set of 50,
//     against libxlsxwriter in constant-memory mode;
//   - the same with every text distinct (5,000,000 texts);
//   - 200,000 x 8 streamed with one border statement per row, against
//     libxlsxwriter writing the same bordered cells, and against this
//     library writing the book without the statements;
//   - 1,000,000 x 10 held in memory (not streamed), half integers, half
//     distinct texts, against libxlsxwriter in normal mode.
// Each writer runs in a child process so its peak memory is its own.
// An argument names the directory for the files (default /tmp).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tova_api.h"
#ifdef TOVA_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

struct Run {
    double seconds = 0;
    long peak_kib = 0;
    bool ok = false;
    double file_mib = 0;
    double cpu_seconds = 0;  // user and system: steadier than the wall clock on a shared machine
};

// What one case writes: rows x columns, even columns integers, odd ones texts.
struct Shape {
    int rows;
    int columns;
    bool streamed;
    int text_set;  // distinct texts; 0 = every text distinct
    bool bordered;
};

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string text_of(const Shape& shape, int row, int column) {
    if (shape.text_set > 0) return "name" + std::to_string(row % shape.text_set);
    return "r" + std::to_string(row) + "c" + std::to_string(column);
}

void write_with_tova(const Shape& shape, const std::string& path) {
    XLS_BOOK* book = static_cast<XLS_BOOK*>(std::calloc(1, sizeof(XLS_BOOK)));
    std::string open = "BOOK=\"" + path + "\"";
    if (TOVA_open_book(book, open.c_str()) != 0 || TOVA_open_sheet(book, "SHEET_NAME=Data") != 0) std::exit(1);
    if (shape.streamed) book->streamed_row = 1;
    const std::string last_column(1, static_cast<char>('A' + shape.columns - 1));
    std::string list;
    for (int r = 1; r <= shape.rows; ++r) {
        list.clear();
        for (int c = 0; c < shape.columns; ++c) {
            list += static_cast<char>('A' + c);
            list += std::to_string(r);
            list += '=';
            list += c % 2 == 0 ? std::to_string(r * 10 + c) : text_of(shape, r, c);
            list += ' ';
        }
        if (shape.bordered) list += "A" + std::to_string(r) + ":" + last_column + std::to_string(r) + ".BORDER=thin";
        if (TOVA_put_values(book, list.c_str()) != 0) std::exit(2);
        if (shape.streamed && TOVA_write_row(book, r) != 0) std::exit(2);
    }
    if (TOVA_close_book(book, "SAVE") != 0) std::exit(3);
    std::free(book);
}

#ifdef TOVA_HAVE_XLSXWRITER
void write_with_xlsxwriter(const Shape& shape, const std::string& path) {
    lxw_workbook_options options = {};
    options.constant_memory = shape.streamed ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Data");
    lxw_format* border = nullptr;
    if (shape.bordered) {
        border = workbook_add_format(workbook);
        format_set_border(border, LXW_BORDER_THIN);
    }
    std::string text;
    for (int r = 1; r <= shape.rows; ++r) {
        for (int c = 0; c < shape.columns; ++c) {
            if (c % 2 == 0) {
                worksheet_write_number(sheet, r - 1, c, r * 10 + c, border);
            } else {
                text = text_of(shape, r, c);
                worksheet_write_string(sheet, r - 1, c, text.c_str(), border);
            }
        }
    }
    if (workbook_close(workbook) != LXW_NO_ERROR) std::exit(4);
}
#endif

Run measure(const std::function<void()>& writer, const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    double start = now();
    pid_t child = fork();
    if (child == 0) {
        writer();
        std::_Exit(0);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    const double seconds = now() - start;
    const double file_mib = static_cast<double>(std::filesystem::file_size(path, ignored)) / 1048576.0;
    const double cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::filesystem::remove(path, ignored);
    return {seconds, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0, file_mib, cpu_seconds};
}

void print(const char* who, const Run& run, const Shape& shape) {
    const double cells = static_cast<double>(shape.rows) * shape.columns;
    std::printf("  %-28s %6.2f s (cpu %6.2f s)  peak %7.1f MiB (%5.1f B/cell)  file %6.1f MiB  %s\n", who,
                run.seconds, run.cpu_seconds, run.peak_kib / 1024.0, run.peak_kib * 1024.0 / cells, run.file_mib,
                run.ok ? "" : "FAILED");
}

void print_ratio(const char* against, const Run& ours, const Run& theirs) {
    std::printf("  ratio against %-20s time %.2f  cpu %.2f  memory %.2f  file %.2f\n", against,
                ours.seconds / theirs.seconds, ours.cpu_seconds / theirs.cpu_seconds,
                static_cast<double>(ours.peak_kib) / theirs.peak_kib, ours.file_mib / theirs.file_mib);
}

struct Case {
    const char* what;
    Shape shape;
    const char* peer;        // how libxlsxwriter runs for it
    bool against_unbordered;  // also against this library writing the book without the statements
};

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    const Case kCases[] = {
        {"1,000,000 x 10 streamed, texts from a set of 50", {1000000, 10, true, 50, false}, "constant memory", false},
        {"1,000,000 x 10 streamed, every text distinct", {1000000, 10, true, 0, false}, "constant memory", false},
        {"200,000 x 8 streamed, a border statement per row", {200000, 8, true, 50, true}, "constant memory", true},
        {"1,000,000 x 10 in memory, every text distinct", {1000000, 10, false, 0, false}, "normal mode", false},
    };
    bool ok = true;
    for (const Case& c : kCases) {
        std::printf("%s\n", c.what);
        const std::string ours_path = dir + "/bench_tova.xlsx";
        const Run ours = measure([&] { write_with_tova(c.shape, ours_path); }, ours_path);
        print("tova_api", ours, c.shape);
        ok = ok && ours.ok;
        if (c.against_unbordered) {
            Shape plain = c.shape;
            plain.bordered = false;
            const Run unbordered = measure([&] { write_with_tova(plain, ours_path); }, ours_path);
            print("tova_api without statements", unbordered, plain);
            print_ratio("tova_api unbordered", ours, unbordered);
        }
#ifdef TOVA_HAVE_XLSXWRITER
        const std::string peer_path = dir + "/bench_lxw.xlsx";
        const Run peer = measure([&] { write_with_xlsxwriter(c.shape, peer_path); }, peer_path);
        print("libxlsxwriter", peer, c.shape);
        print_ratio(c.peer, ours, peer);
#else
        std::printf("  libxlsxwriter: not available\n");
#endif
    }
    return ok ? 0 : 1;
}
