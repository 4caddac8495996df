// Reading a 1,000,000 x 10 package written by libxlsxwriter (integers,
// decimals and shared strings) through this library, openpyxl in read-only
// mode and SheetJS, each in a child process so its time and peak memory are
// its own, every cell visited. SheetJS is looked for as the `xlsx` module
// under $TOVA_SHEETJS_DIR (default /tmp/tova-bench-node/node_modules).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tova_api.h"
#ifdef TOVA_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

// kRows and kColumns fix both what write_package writes and what every reader must reach:
// 1,000,000 x 10 gives the 10,000,000 cells that read_with_tova and both scripts check before
// exiting 0.
constexpr int kRows = 1000000;
constexpr int kColumns = 10;

// One reader's measurement: wall seconds from just before fork until the child is reaped, the
// child's peak resident size as wait4 reports it in ru_maxrss (printed divided by 1024), and
// whether it exited normally with status 0.
struct Run {
    double seconds = 0;
    long peak_kib = 0;
    bool ok = false;
};

// Seconds on the steady clock since its epoch; only the difference between two calls means
// anything.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

#ifdef TOVA_HAVE_XLSXWRITER
// Columns cycle by c % 3, so every cell gets a value: columns 0, 3, 6 and 9 hold r * 10 + c,
// columns 1, 4 and 7 the text "name" plus r % 1000 (only 1,000 distinct texts), and columns 2, 5
// and 8 hold r + c / 8 (row 5, column 2 holds 5.25); true only when workbook_close reports no
// error.
bool write_package(const std::string& path) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Data");
    std::string text;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (c % 3 == 0) {
                worksheet_write_number(sheet, r, c, r * 10.0 + c, nullptr);
            } else if (c % 3 == 1) {
                text = "name" + std::to_string(r % 1000);
                worksheet_write_string(sheet, r, c, text.c_str(), nullptr);
            } else {
                worksheet_write_number(sheet, r, c, r + c / 8.0, nullptr);
            }
        }
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}
#endif

// Opens the package as a caller does and reads every cell's value text with TOVA_get_cells.
void read_with_tova(const std::string& path) {
    // The book is zeroed with calloc before TOVA_open_book; an allocation or open failure ends the
    // child with status 1, which the parent reads as a failed run.
    XLS_BOOK* book = static_cast<XLS_BOOK*>(std::calloc(1, sizeof(XLS_BOOK)));
    if (book == nullptr || TOVA_open_book(book, ("MODE=READ BOOK=\"" + path + "\"").c_str()) != 0) std::exit(1);
    constexpr size_t kBufferBytes = 98302;  // what TOVA_get_cells writes into each buffer
    // One block holds kColumns buffers of kBufferBytes each, and values points at the start of
    // each, so a whole row is fetched in one call with no allocation per row.
    std::vector<char> storage(kColumns * kBufferBytes);
    std::vector<char*> values;
    for (int c = 0; c < kColumns; ++c) values.push_back(storage.data() + c * kBufferBytes);
    long cells = 0;
    size_t bytes = 0;
    // Sheets are taken in order; TOVA_open_sheet2 makes each one current before TOVA_row_num
    // reports its rows.
    for (int sheet = 0; sheet < TOVA_sheet_num(book); ++sheet) {
        if (TOVA_open_sheet2(book, sheet) != 0) std::exit(1);
        for (int row = 0, rows = TOVA_row_num(book); row < rows; ++row) {
            if (TOVA_get_cells(book, 0, sheet, row, 0, kColumns, values.data()) != 0) std::exit(1);
            for (const char* value : values) {
                const size_t length = std::strlen(value);
                // A cell counts only when its text is non-empty; bytes totals the text lengths.
                cells += length > 0;
                bytes += length;
            }
        }
    }
    // Exit 2 unless exactly 10,000,000 cells had text, the same rule the scripts apply, so a
    // reader that skips cells is reported as failed.
    if (cells != static_cast<long>(kRows) * kColumns) std::exit(2);
    std::printf("  tova_api read %ld cells (%zu bytes of values)\n", cells, bytes);
    // The reader ends the child process itself, so control never returns into measure_child in the
    // child.
    std::exit(0);
}

// The reader runs in a forked child and must end that process itself; the parent waits for it with
// wait4 to get its exit status and its own resource usage, apart from the parent's.
Run measure_child(void (*reader)(const std::string&), const std::string& path) {
    std::fflush(stdout);  // the child must not print the parent's pending output again
    double start = now();
    pid_t child = fork();
    if (child == 0) reader(path);
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    // ok is false after a signal or any non-zero exit, such as 1 for an open failure or 2 for a
    // wrong cell count.
    return {now() - start, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// Same measurement for an external program: the child builds a null-terminated argv with the
// program path as argv[0] and replaces itself with execv; if execv returns, _Exit(127) ends the
// child without flushing the stdio buffers it copied, and the run counts as failed.
Run measure_command(const std::string& program, const std::vector<std::string>& arguments) {
    std::fflush(stdout);  // the child must not print the parent's pending output again
    double start = now();
    pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        std::_Exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    return {now() - start, usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// Run by python3 with the package path as argv[1]: it counts non-None values across all sheets and
// exits 0 only at 10,000,000.
constexpr const char* kOpenpyxl = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
cells = 0
for sheet in book.worksheets:
    for row in sheet.iter_rows(values_only=True):
        cells += sum(1 for v in row if v is not None)
print("  openpyxl visited", cells, "cells")
sys.exit(0 if cells == 10000000 else 2)
)";

// Run by node with the module directory as argv[2], passed to require, and the package as argv[3];
// a cell counts when it exists and its v is defined, and the script exits 0 only at 10,000,000.
constexpr const char* kSheetJs = R"(
const XLSX = require(process.argv[2]);
const book = XLSX.readFile(process.argv[3], {dense: true});
let cells = 0;
for (const name of book.SheetNames) {
  // Dense sheets are arrays of rows in 0.18, hold them under "!data" from 0.19 on.
  const sheet = book.Sheets[name];
  const rows = sheet["!data"] || (Array.isArray(sheet) ? sheet : []);
  for (const row of rows) if (row) for (const cell of row) if (cell && cell.v !== undefined) cells++;
}
console.log("  SheetJS visited", cells, "cells");
process.exit(cells === 10000000 ? 0 : 2);
)";

// Peak KiB divided by 1024.0 gives MiB: 204,800 KiB prints 200.0; a failed run is still printed,
// marked "(failed)".
void report(const char* name, const Run& run) {
    std::printf("%-22s %7.2f s  peak %7.1f MiB  %s\n", name, run.seconds, run.peak_kib / 1024.0, run.ok ? "" : "(failed)");
}

}  // namespace

int main(int argc, char** argv) {
    // The optional first argument is the directory for the package and both scripts.
    std::string dir = argc > 1 ? argv[1] : "/tmp";
    std::string path = dir + "/bench_read_1m.xlsx";
#ifdef TOVA_HAVE_XLSXWRITER
    // A readable package already there is reused, so only the first run pays for writing it; a
    // failed write ends with 1.
    if (access(path.c_str(), R_OK) != 0 && !write_package(path)) return 1;
#else
    if (access(path.c_str(), R_OK) != 0) {
        std::printf("libxlsxwriter not available and %s missing\n", path.c_str());
        return 1;
    }
#endif
    std::printf("%d rows x %d columns: %s\n", kRows, kColumns, path.c_str());
    Run tova = measure_child(read_with_tova, path);
    report("tova_api", tova);

    std::string script = dir + "/bench_read_openpyxl.py";
    // If the script cannot be written, python3 exits non-zero on the missing file and the run is
    // reported as failed.
    if (std::FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs(kOpenpyxl, f);
        std::fclose(f);
    }
    Run openpyxl = measure_command("/usr/bin/python3", {script, path});
    report("openpyxl read-only", openpyxl);
    // Ratios above 1 mean the library did better: 30 s against 3 s prints time 10.0.
    if (openpyxl.ok) std::printf("ratio openpyxl/tova: time %.1f  memory %.2f\n", openpyxl.seconds / tova.seconds,
                                 static_cast<double>(openpyxl.peak_kib) / tova.peak_kib);

    // TOVA_SHEETJS_DIR, when set, replaces the default node_modules directory that holds the xlsx
    // module.
    const char* modules = std::getenv("TOVA_SHEETJS_DIR");
    std::string module = std::string(modules ? modules : "/tmp/tova-bench-node/node_modules") + "/xlsx";
    std::string js = dir + "/bench_read_sheetjs.js";
    if (std::FILE* f = std::fopen(js.c_str(), "w")) {
        std::fputs(kSheetJs, f);
        std::fclose(f);
    }
    // SheetJS holds the whole sheet as objects: its heap limit is raised so it can load at all.
    Run sheetjs = measure_command("/usr/bin/node", {"--max-old-space-size=16384", js, module, path});
    report("SheetJS", sheetjs);
    if (sheetjs.ok)
        std::printf("ratio SheetJS/tova: time %.1f  memory %.2f\n", sheetjs.seconds / tova.seconds,
                    static_cast<double>(sheetjs.peak_kib) / tova.peak_kib);
    else
        std::printf("SheetJS could not load the file: not comparable\n");
    // The exit status reflects only the library's run; the other readers' failures are printed and
    // nothing more.
    return tova.ok ? 0 : 1;
}
