// Decompiling a 100,000 x 10 formatted workbook into its statements and
// making it again from them, beside reading and writing the same book:
//   write      the book made through statements and saved;
//   read       the saved package opened for reading;
//   decompile  the open book turned into its statement file;
//   rebuild    the statement file run into a new book and saved.
// Prints each time, the statement file's size and lines, and the ratios of
// decompiling to reading and of rebuilding to writing. An argument names the
// directory for the files (default /tmp).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "decompile/decompile.hpp"
#include "tova_api.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

XLS_BOOK* new_record() { return static_cast<XLS_BOOK*>(std::calloc(1, sizeof(XLS_BOOK))); }

void check(XLS_BOOK* book, int rc, const char* what) {
    if (rc == 0) return;
    std::fprintf(stderr, "%s failed: %d %s\n", what, rc, book->log.error_info);
    std::exit(1);
}

void release(XLS_BOOK* book) {
    TOVA_free_book(book);
    std::free(book);
}

// A report: a bold, filled heading row, then rows of a date, a code, a name,
// amounts with separators, a rate in percent and a formula, every column bordered.
void write_report(const std::string& path) {
    XLS_BOOK* book = new_record();
    const std::string open = "CHARSET=UTF8 BOOK=\"" + path + "\"";
    check(book, TOVA_open_book(book, open.c_str()), "open");
    check(book, TOVA_open_sheet(book, "SHEET_NAME=Report"), "sheet");
    check(book, TOVA_put_values(book, "A1=Date B1=Code C1=Name D1=Sales E1=Cost F1=Profit G1=Rate H1=Units "
                                      "I1=Region J1=Total A1:J1.FONT.STYLE=bold A1:J1.FILL.COLOR=LIGHT_BLUE"),
          "heading");
    const std::string last = std::to_string(kRows + 1);
    const std::string formats = "A2:A" + last + ".FORMAT.CODE=\"yyyy/mm/dd\" D2:F" + last +
                                ".FORMAT.CODE=\"#,##0.00\" G2:G" + last + ".FORMAT.CODE=\"0.0%\" A1:J" + last +
                                ".BORDER=thin C2:C" + last + ".FONT.COLOR=NAVY";
    std::string row;
    for (int r = 2; r <= kRows + 1; ++r) {
        const std::string n = std::to_string(r);
        row = "A" + n + "=2024/" + std::to_string(1 + r % 12) + "/" + std::to_string(1 + r % 28) + " B" + n + "=C" +
              std::to_string(r % 977) + " C" + n + "=\"Customer " + std::to_string(r % 313) + "\" D" + n + "=" +
              std::to_string(r % 10007) + ".25 E" + n + "=" + std::to_string(r % 7001) + ".5 F" + n + "=\"=D" + n +
              "-E" + n + "\" G" + n + "=0." + std::to_string(r % 1000) + " H" + n + "=" + std::to_string(r % 97) +
              " I" + n + "=Region" + std::to_string(r % 9) + " J" + n + "=\"=F" + n + "*H" + n + "\"";
        check(book, TOVA_put_values(book, row.c_str()), "row");
    }
    check(book, TOVA_put_values(book, formats.c_str()), "formats");
    check(book, TOVA_close_book(book, "SAVE"), "save");
    release(book);
}

XLS_BOOK* read_report(const std::string& path) {
    XLS_BOOK* book = new_record();
    const std::string open = "MODE=READ CHARSET=UTF8 BOOK=\"" + path + "\"";
    check(book, TOVA_open_book(book, open.c_str()), "read");
    return book;
}

void rebuild(const std::string& statements, const std::string& path) {
    XLS_BOOK* book = new_record();
    const std::string open = "CHARSET=UTF8 BOOK=\"" + path + "\"";
    check(book, TOVA_open_book(book, open.c_str()), "open");
    const std::string read = "FILE=\"" + statements + "\" CHARSET=UTF8";
    check(book, TOVA_read_file(book, read.c_str()), "statements");
    check(book, TOVA_close_book(book, "SAVE"), "save");
    release(book);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    const std::string original = dir + "/decompile_bench.xlsx";
    const std::string statements = dir + "/decompile_bench.txt";
    const std::string rebuilt = dir + "/decompile_bench_again.xlsx";

    double start = now();
    write_report(original);
    const double write = now() - start;

    start = now();
    XLS_BOOK* book = read_report(original);
    const double read = now() - start;

    start = now();
    std::string file;
    check(book, tova::decompile::decompile_book(*book, tova::decompile::Language::English, file), "decompile");
    std::ofstream(statements, std::ios::binary) << file;
    const double decompile = now() - start;
    TOVA_close_book(book, "DESTROY");
    release(book);

    start = now();
    rebuild(statements, rebuilt);
    const double rebuild_time = now() - start;

    long lines = 0;
    for (char c : file) lines += c == '\n';
    std::printf("%d x %d formatted cells\n", kRows, kColumns);
    std::printf("  write      %7.2f s\n", write);
    std::printf("  read       %7.2f s\n", read);
    std::printf("  decompile  %7.2f s  (%.1f MB of statements, %ld lines)  %.2f x read\n", decompile,
                static_cast<double>(file.size()) / 1e6, lines, decompile / read);
    std::printf("  rebuild    %7.2f s  %.2f x write\n", rebuild_time, rebuild_time / write);
    for (const std::string& path : {original, statements, rebuilt}) std::filesystem::remove(path);
    return 0;
}
