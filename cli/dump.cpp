// tova dump and tova type: reading a workbook back through the library's exports.
#include "dump.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "decompile/decompile.hpp"
#include "progress_meter.hpp"
#include "tova_api.h"

namespace {

constexpr int kCellBufferBytes = 98302;  // what TOVA_get_cells writes into each buffer
// Cells are fetched at most 16 per TOVA_get_cells call; the 16 buffers take 16 x 98,302 =
// 1,572,832 bytes in one vector.
constexpr int kCellsPerCall = 16;

struct DumpOptions {
    std::string file;
    std::string sheet;  // empty: every sheet, each after a [NAME] line
    bool formatted = false;
    bool csv = false;
    bool quiet = false;
    bool statements = false;  // the statement file that makes the book, instead of its cells
    tova::decompile::Language language = tova::decompile::Language::English;
};

// Only "en" and "ja" are known; any other name makes parsing fail, since "--lang" then matches no
// other branch.
bool language_named(const std::string& name, tova::decompile::Language& language) {
    if (name == "en") language = tova::decompile::Language::English;
    else if (name == "ja") language = tova::decompile::Language::Japanese;
    else return false;
    return true;
}

// Parsing starts at argv[2], after the command word. The first argument not starting with '-' is
// the file; a second such argument, an unknown flag, an empty argument, or --sheet or --lang
// without a value makes the parse fail.
bool parse_dump_options(int argc, char** argv, DumpOptions& options) {
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--sheet" && i + 1 < argc) options.sheet = argv[++i];
        else if (arg == "--formatted") options.formatted = true;
        else if (arg == "--csv") options.csv = true;
        else if (arg == "--quiet") options.quiet = true;
        else if (arg == "--statements") options.statements = true;
        else if (arg == "--lang" && i + 1 < argc && language_named(argv[i + 1], options.language)) ++i;
        else if (options.file.empty() && !arg.empty() && arg[0] != '-') options.file = arg;
        else return false;
    }
    // The statements make the whole book: no sheet of it alone, no cell texts.
    if (options.statements && (!options.sheet.empty() || options.formatted || options.csv)) return false;
    return !options.file.empty();
}

// A field holding the separator, a quote or a line end is quoted, its quotes doubled.
void write_field(const char* text, char separator) {
    // With separator ',' the text a,"b is written as "a,""b"; a text without any special character
    // is written unchanged.
    std::string field = text;
    if (field.find_first_of(std::string(1, separator) + "\"\r\n") == std::string::npos) {
        std::fputs(text, stdout);
        return;
    }
    std::string quoted = "\"";
    for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += '"';
    std::fputs(quoted.c_str(), stdout);
}

// Fetches cells in groups of kCellsPerCall into buffers owned by the reader and reused for every
// row and sheet.
class CellReader {
public:
    explicit CellReader(XLS_BOOK* book) : book_(book), storage_(kCellsPerCall * size_t{kCellBufferBytes}) {
        for (int i = 0; i < kCellsPerCall; ++i) buffers_.push_back(storage_.data() + i * size_t{kCellBufferBytes});
    }

    // Every cell of the row in use, as the book gives its value texts.
    bool write_row(int sheet, int row, int columns, char separator) {
        // A row of 40 columns takes three calls, starting at 0, 16 and 32 with counts 16, 16 and
        // 8.
        for (int first = 0; first < columns; first += kCellsPerCall) {
            const int count = std::min(kCellsPerCall, columns - first);
            int rc = TOVA_get_cells(book_, 0, sheet, row, first, count, buffers_.data());
            if (rc != 0) return false;
            for (int i = 0; i < count; ++i) {
                // The separator goes before every cell but the row's first, so n cells get n - 1
                // separators, and a row with no columns prints only its line end.
                if (first + i > 0) std::fputc(separator, stdout);
                write_field(buffers_[static_cast<size_t>(i)], separator);
            }
        }
        std::fputc('\n', stdout);
        return true;
    }

private:
    XLS_BOOK* book_;
    std::vector<char> storage_;
    std::vector<char*> buffers_;
};

// Rows read back, for the progress line of a long dump.
struct RowsRead {
    tova::cli::ProgressMeter* meter;  // null when no progress is wanted
    // Only rows_loaded is advanced here, and one RowsRead is shared by all sheets, so the count
    // runs on across them.
    tova::ProgressCounts counts;
};

// Makes the sheet current, then writes each row with that row's own column count, so rows of one
// sheet may differ in width; stops at the first failure with the error left in the book.
bool dump_sheet(XLS_BOOK* book, CellReader& reader, int sheet, char separator, RowsRead& read) {
    if (TOVA_open_sheet2(book, sheet) != 0) return false;
    const int rows = TOVA_row_num(book);
    for (int row = 0; row < rows; ++row) {
        if (!reader.write_row(sheet, row, TOVA_column_num(book, row), separator)) return false;
        ++read.counts.rows_loaded;
        if (read.meter != nullptr) read.meter->advanced(read.counts);
    }
    return true;
}

// Prints the library's code and message, and always returns 1 for use as the exit status.
int fail(XLS_BOOK* book, int rc, const std::string& what) {
    std::fprintf(stderr, "tova: %s: %d %s\n", what.c_str(), rc, TOVA_error_mesg(book));
    return 1;
}

// The whole statement text is built before anything is written, so a failure leaves standard
// output empty; a failed write or flush is reported as well.
int write_statements(XLS_BOOK* book, const DumpOptions& options) {
    std::string statements;
    if (int rc = tova::decompile::decompile_book(*book, options.language, statements); rc != 0)
        return fail(book, rc, options.file);
    if (std::fwrite(statements.data(), 1, statements.size(), stdout) != statements.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tova: %s: standard output cannot be written\n", options.file.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int dump_workbook(int argc, char** argv) {
    DumpOptions options;
    // A file name holding a double quote is refused, since the name is placed between quotes in
    // the keyword list.
    if (!parse_dump_options(argc, argv, options) || options.file.find('"') != std::string::npos) {
        std::fputs("usage: tova dump FILE [--sheet NAME] [--formatted] [--csv] [--quiet]\n"
                   "       tova dump --statements [--lang en|ja] FILE\n",
                   stderr);
        return 2;
    }
    XLS_BOOK* book = static_cast<XLS_BOOK*>(std::calloc(1, sizeof(XLS_BOOK)));
    if (book == nullptr) return 1;
    int status = 0;
    const std::string open = "MODE=READ CHARSET=UTF8 BOOK=\"" + options.file + "\"";
    if (int rc = TOVA_open_book(book, open.c_str()); rc != 0) {
        status = fail(book, rc, options.file);
    } else if (options.statements) {
        status = write_statements(book, options);
        // Whichever path succeeded in opening closes with DESTROY here or below; after a failed
        // open only TOVA_free_book runs.
        TOVA_close_book(book, "DESTROY");
    } else {
        // The unload option writes numbers and dates by each cell's own format.
        if (options.formatted) book->flags[XLS_FLAG_UNLOAD] = XLS_ON;
        const char separator = options.csv ? ',' : '\t';
        CellReader reader(book);
        tova::cli::ProgressMeter meter(stderr, std::chrono::steady_clock::now, tova::cli::ProgressMeter::Work::RowsRead);
        // The meter is always built but fed only when progress is wanted; finish prints nothing
        // when no line was shown.
        RowsRead read{tova::cli::progress_wanted(options.quiet) ? &meter : nullptr, {}};
        // found starts true when no sheet is named, so that case never reports a missing sheet.
        bool found = options.sheet.empty();
        for (int sheet = 0, sheets = TOVA_sheet_num(book); sheet < sheets && status == 0; ++sheet) {
            char name[94] = "";
            TOVA_sheet_name(book, sheet, name);
            // Names are compared exactly, case included, and every sheet of that name is dumped.
            if (!options.sheet.empty() && options.sheet != name) continue;
            found = true;
            if (options.sheet.empty()) std::printf("[%s]\n", name);
            // The loop condition stops at the first sheet that fails, with the error code and
            // message printed under the sheet's name.
            if (!dump_sheet(book, reader, sheet, separator, read)) status = fail(book, TOVA_error_code(book), name);
        }
        meter.finish(read.counts);
        // A named sheet absent from the book ends with status 1 once the loop has finished.
        if (!found) {
            std::fprintf(stderr, "tova: %s: no sheet named %s\n", options.file.c_str(), options.sheet.c_str());
            status = 1;
        }
        TOVA_close_book(book, "DESTROY");
    }
    TOVA_free_book(book);
    std::free(book);
    return status;
}

int print_file_type(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tova type FILE\n", stderr);
        return 2;
    }
    int type = -1;
    // The file's type is printed as the bare number pel_file_type sets; a non-zero return is
    // reported with its code and exit status 1.
    if (int rc = pel_file_type(1, argv[2], &type); rc != 0) {
        std::fprintf(stderr, "tova: %s: cannot be read (%d)\n", argv[2], rc);
        return 1;
    }
    std::printf("%d\n", type);
    return 0;
}
