// What the cell store costs: a 1,000,000 x 10 book held in memory (not
// streamed; numbers and texts mixed) beside libxlsxwriter in its normal mode
// holding the same cells, 1,000 values in column XFD beside 1,000 in column A,
// and formats over whole rows, whole columns and the whole sheet. Each case
// runs in a child process, so its heap and peak are its own.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tova_api.h"
#ifdef TOVA_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 10;
constexpr double kCells = static_cast<double>(kRows) * kColumns;
constexpr double kMiB = 1048576.0;

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Bytes the heap hands out now, large blocks included.
double heap_bytes() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// What a child measured, passed back through a pipe.
struct Measure {
    double seconds = 0;
    double heap = 0;  // bytes the case added to the heap
    bool ok = false;
};

template <class Case>
Measure in_child(Case run) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        Measure m = run();
        ssize_t written = write(pipe_ends[1], &m, sizeof m);
        std::_Exit(written == sizeof m ? 0 : 1);
    }
    close(pipe_ends[1]);
    Measure m;
    if (read(pipe_ends[0], &m, sizeof m) != sizeof m) m.ok = false;
    close(pipe_ends[0]);
    waitpid(child, nullptr, 0);
    return m;
}

XLS_BOOK* open_book(const std::string& path) {
    XLS_BOOK* book = static_cast<XLS_BOOK*>(std::calloc(1, sizeof(XLS_BOOK)));
    std::string open = "CHARSET=UTF8 BOOK=\"" + path + "\"";
    if (TOVA_open_book(book, open.c_str()) != 0 || TOVA_open_sheet(book, "SHEET_NAME=Data") != 0) std::exit(1);
    return book;
}

// One row of the in-memory book: integers in the even columns, short texts in the odd ones.
void row_statements(int r, std::string& list) {
    list.clear();
    for (int c = 0; c < kColumns; ++c) {
        list += static_cast<char>('A' + c);
        list += std::to_string(r);
        list += '=';
        if (c % 2 == 0) list += std::to_string(r * 10 + c);
        else list += "name" + std::to_string(r % 1000);
        list += ' ';
    }
}

Measure tova_in_memory() {
    XLS_BOOK* book = open_book("/dev/null");
    const double heap = heap_bytes(), start = now();
    std::string list;
    for (int r = 1; r <= kRows; ++r) {
        row_statements(r, list);
        if (TOVA_put_values(book, list.c_str()) != 0) return {};
    }
    return {now() - start, heap_bytes() - heap, true};
}

#ifdef TOVA_HAVE_XLSXWRITER
Measure xlsxwriter_in_memory() {
    lxw_workbook* workbook = workbook_new("/dev/null");
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Data");
    const double heap = heap_bytes(), start = now();
    std::string text;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (c % 2 == 0) {
                worksheet_write_number(sheet, r, c, (r + 1) * 10 + c, nullptr);
            } else {
                text = "name" + std::to_string((r + 1) % 1000);
                worksheet_write_string(sheet, r, c, text.c_str(), nullptr);
            }
        }
    }
    return {now() - start, heap_bytes() - heap, true};
}
#endif

// 1,000 values down one column of a fresh sheet.
Measure thousand_values(const char* column) {
    XLS_BOOK* book = open_book("/dev/null");
    const double heap = heap_bytes(), start = now();
    for (int r = 1; r <= 1000; ++r) {
        std::string list = column + std::to_string(r) + "=" + std::to_string(r);
        if (TOVA_put_values(book, list.c_str()) != 0) return {};
    }
    return {now() - start, heap_bytes() - heap, true};
}

// One statement on a sheet that holds 10,000 cells.
Measure one_statement(const char* statement) {
    XLS_BOOK* book = open_book("/dev/null");
    std::string list;
    for (int r = 1; r <= 1000; ++r) {
        row_statements(r, list);
        if (TOVA_put_values(book, list.c_str()) != 0) return {};
    }
    const double heap = heap_bytes(), start = now();
    const bool ok = TOVA_put_values(book, statement) == 0;
    return {now() - start, heap_bytes() - heap, ok};
}

void print(const char* what, const Measure& m) {
    std::printf("%-44s %8.3f s  heap %+9.3f MiB%s\n", what, m.seconds, m.heap / kMiB, m.ok ? "" : "  FAILED");
}

}  // namespace

int main() {
    std::printf("%d rows x %d columns held in memory\n", kRows, kColumns);
    const Measure tova = in_child(tova_in_memory);
    print("tova_api", tova);
    std::printf("%-44s %8.1f bytes a cell\n", "tova_api", tova.heap / kCells);
#ifdef TOVA_HAVE_XLSXWRITER
    const Measure peer = in_child(xlsxwriter_in_memory);
    print("libxlsxwriter (normal mode)", peer);
    std::printf("%-44s %8.1f bytes a cell\n", "libxlsxwriter (normal mode)", peer.heap / kCells);
    std::printf("ratio tova/libxlsxwriter: time %.2f  memory %.2f\n", tova.seconds / peer.seconds, tova.heap / peer.heap);
#else
    std::printf("libxlsxwriter: not available\n");
#endif

    std::printf("\n1,000 values down one column\n");
    print("column A", in_child([] { return thousand_values("A"); }));
    print("column XFD", in_child([] { return thousand_values("XFD"); }));

    std::printf("\nformats over whole lines, on a sheet of 10,000 cells\n");
    for (const char* statement : {"(A1:XFD1048576).FONT.SIZE=12", "(A1:C1048576).FILL.COLOR=YELLOW",
                                  "(A1:XFD5).FONT.SIZE=12", "(A1:XFD1000).BORDER=thin"})
        print(statement, in_child([statement] { return one_statement(statement); }));
    return tova.ok ? 0 : 1;
}
