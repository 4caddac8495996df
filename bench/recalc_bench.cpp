// Recalculation times of long chains and deep diamonds of formulas, in both
// orders, and of many lookups and conditional sums over one table, each
// beside its peers run in the same run: LibreOffice headless computing the
// same book (its convert time, which also reads the package and writes CSV,
// less that of an empty book) and a model of the work in plain Python.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <time.h>

#include "book/work_area.hpp"
#include "calc/recalc.hpp"
#include "model/cell_store.hpp"
#include "tova_api.h"

namespace {

struct Scenario {
    const char* title;
    std::function<bool(XLS_BOOK*)> fill;
    int row, column;  // a cell whose result is checked (zero-based)
    const char* expected;
    const char* peer;  // the Python model's workload, and its count
    int peer_count;
};

bool put(XLS_BOOK* book, const std::string& cell, const std::string& value) {
    return TOVA_put_cell(book, cell.c_str(), value.c_str(), 0) == 0;
}

// Each formula reads the one above (or below) it, once or twice (a diamond).
std::function<bool(XLS_BOOK*)> chain(int cells, bool reads_below, bool twice) {
    return [=](XLS_BOOK* book) {
        const int seed_row = reads_below ? cells : 1;
        for (int r = 1; r <= cells; ++r) {
            const std::string read = "A" + std::to_string(reads_below ? r + 1 : r - 1);
            if (!put(book, "A" + std::to_string(r), r == seed_row ? "1" : "=" + read + "+" + (twice ? read : "1")))
                return false;
        }
        return true;
    };
}

// A table of 10,000 keys and values, and 100,000 exact lookups into it.
bool vlookups(XLS_BOOK* book) {
    for (int r = 1; r <= 10000; ++r)
        if (!put(book, "A" + std::to_string(r), "K" + std::to_string(r - 1)) ||
            !put(book, "B" + std::to_string(r), std::to_string((r - 1) * 2.5)))
            return false;
    for (int j = 0; j < 100000; ++j)
        if (!put(book, "D" + std::to_string(j + 1), "=VLOOKUP(\"K" + std::to_string((j * 7) % 10000) + "\",$A$1:$B$10000,2,FALSE)"))
            return false;
    return true;
}

// A column of 10,000 group numbers beside amounts, and 100,000 sums of a group.
bool sumifs(XLS_BOOK* book) {
    for (int r = 1; r <= 10000; ++r)
        if (!put(book, "A" + std::to_string(r), std::to_string((r - 1) % 100)) ||
            !put(book, "B" + std::to_string(r), std::to_string(r - 1)))
            return false;
    for (int j = 0; j < 100000; ++j)
        if (!put(book, "D" + std::to_string(j + 1), "=SUMIF($A$1:$A$10000," + std::to_string(j % 100) + ",$B$1:$B$10000)"))
            return false;
    return true;
}

const Scenario kScenarios[] = {
    {"chain of 100000 formulas, each reading the one above", chain(100000, false, false), 99999, 0, "100000", "chain", 100000},
    {"chain of 100000 formulas, each reading the one below", chain(100000, true, false), 0, 0, "100000", "chain", 100000},
    {"diamond of 30 levels, each summing the one above twice", chain(31, false, true), 30, 0, "1073741824", "chain", 31},
    {"diamond of 30 levels, each summing the one below twice", chain(31, true, true), 0, 0, "1073741824", "chain", 31},
    {"100000 exact VLOOKUPs into a 10000-row table", vlookups, 99999, 3, "24982.5", "vlookup", 100000},
    {"100000 SUMIFs over a 10000-row column", sumifs, 99999, 3, "504900", "sumif", 100000},
};

// The recalculation's own processor time, which other work on a shared machine does not lengthen.
double thread_cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double peer_seconds(const Scenario& s, const char* peer) {
    const std::string command = "/usr/bin/python3 " TOVA_BENCH_DIR "/recalc_peer.py " + std::string(peer) + " " +
                                std::string(s.peer) + " " + std::to_string(s.peer_count);
    std::FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1;
    if (pipe == nullptr) return seconds;
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    pclose(pipe);
    return seconds;
}

int run(const Scenario& s) {
    XLS_BOOK* book = static_cast<XLS_BOOK*>(std::calloc(1, sizeof(XLS_BOOK)));
    if (book == nullptr || TOVA_open_book(book, "CHARSET=UTF8") != 0 || TOVA_open_sheet(book, "SHEET_NAME=Bench") != 0 ||
        !s.fill(book))
        return 1;
    const double cpu_start = thread_cpu_seconds();
    const auto start = std::chrono::steady_clock::now();
    const int rc = tova::calc::tob_recalculate(*book);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = thread_cpu_seconds() - cpu_start;

    const tova::model::Cell* checked = tova::model::find_cell(tova::work_area(*book)->book.sheets[0], s.row, s.column);
    const bool right = rc == 0 && checked != nullptr && checked->kind == tova::model::kFormulaResult &&
                       checked->formula_result() == s.expected;
    const double office = peer_seconds(s, "office");
    const double python = peer_seconds(s, "python");
    std::printf("%-58s %9.3f ms (cpu %9.3f ms)  LibreOffice %9.3f ms (ratio %6.3f)  Python model %9.3f ms %s\n",
                s.title, seconds * 1e3, cpu * 1e3, office * 1e3, office > 0 ? seconds / office : 0.0, python * 1e3,
                right ? "" : "WRONG RESULT");
    TOVA_free_book(book);
    std::free(book);
    return right ? 0 : 1;
}

}  // namespace

// An argument names the workloads to run (chain, vlookup or sumif); without one, all run.
int main(int argc, char** argv) {
    int failures = 0;
    for (const Scenario& s : kScenarios)
        if (argc < 2 || std::string(argv[1]) == s.peer) failures += run(s);
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
