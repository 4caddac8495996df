#include "statement_commands.hpp"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "book_session.hpp"
#include "calc/recalc.hpp"
#include "kernel/arglist.hpp"
#include "platform/encoding.hpp"
#include "platform/qfs.hpp"
#include "progress_meter.hpp"
#include "property/statement_file.hpp"
#include "usage.hpp"

namespace tova::cli {
namespace {

struct FileOptions {
    std::string file;
    std::string output;
    std::string template_book;  // --template: the statements update a copy of it saved as the output
    std::string updated_book;   // --update: the statements update it in place
    int charset = enc::kUtf8;
    bool quiet = false;
};

// FILE [-o OUT | --template BOOK [-o OUT] | --update BOOK] [--charset WORD]
// [--quiet]; false (after printing why) for anything else.
bool parse_file_options(int argc, char** argv, bool takes_output, FileOptions& options) {
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (takes_output && (arg == "-o" || arg == "--output") && i + 1 < argc) {
            options.output = argv[++i];
        } else if (takes_output && arg == "--template" && i + 1 < argc) {
            options.template_book = argv[++i];
        } else if (takes_output && arg == "--update" && i + 1 < argc) {
            options.updated_book = argv[++i];
        } else if (arg == "--charset" && i + 1 < argc) {
            options.charset = args::charset_named(argv[++i]);
            if (options.charset < 0) {
                std::fprintf(stderr, "tova: unknown character set '%s' (SJIS, EUC or UTF8)\n", argv[i]);
                return false;
            }
        } else if (arg == "--quiet" || arg == "-q") {
            options.quiet = true;
        } else if (options.file.empty() && (arg == "-" || arg.empty() || arg[0] != '-')) {
            options.file = arg;
        } else {
            return false;
        }
    }
    if (!options.updated_book.empty() && (!options.output.empty() || !options.template_book.empty())) {
        std::fputs("tova: --update saves the book it names; it takes no -o nor --template\n", stderr);
        return false;
    }
    return !options.file.empty();
}

// Whether the file's first statement names its sheet (SHEET= or シート= in any of
// the character sets), so that no Sheet1 of our own needs to stand before it.
bool starts_by_naming_a_sheet(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '!') continue;
        const std::string_view first = std::string_view(line).substr(start);
        for (std::string_view word : {"\xE3\x82\xB7\xE3\x83\xBC\xE3\x83\x88", "\x83\x56\x81\x5B\x83\x67",
                                      "\xA5\xB7\xA1\xBC\xA5\xC8"})
            if (first.rfind(word, 0) == 0) return true;
        std::string upper;
        for (char c : first.substr(0, 5)) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper == "SHEET" && first.size() > 5 && (first[5] == '=' || first[5] == ' ' || first[5] == '.');
    }
    return false;
}

// Runs the statement file `path` (shown as `shown`) into the open book and
// prints each failing line as "FILE:LINE: message"; true when every line ran.
bool run_file(BookSession& session, const std::string& path, const std::string& shown, const FileOptions& options,
              bool keep_going) {
    if (!starts_by_naming_a_sheet(path) && !session.ensure_sheet()) return false;
    ProgressMeter meter(stderr);
    if (progress_wanted(options.quiet)) session.watch(&meter);
    property::StatementRun run;
    run.keep_going = keep_going;
    const int rc = property::run_statement_lines(session.book(), {path, options.charset}, run);
    session.watch(nullptr);
    meter.finish(session.progress());
    for (const property::LineFailure& failure : run.failures)
        std::fprintf(stderr, "%s:%lld: %s\n", shown.c_str(), static_cast<long long>(failure.line),
                     failure.message.c_str());
    if (rc != 0 && run.failures.empty()) session.report(rc, shown);
    return rc == 0;
}

// Formulas are checked when they are computed, which a save does; a check does it here.
bool formulas_compute(BookSession& session, const std::string& shown) {
    return !session.report(calc::tob_recalculate(session.book()), shown);
}

// Standard input as a file, so that it reads like any statement file: kept
// until the command ends.
class StandardInputFile {
public:
    StandardInputFile() {
        std::string name = qfs::temp_base() + "/tova-stdin-XXXXXX";  // where the library keeps its own
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return;
        path_ = name;
        std::ofstream out(path_, std::ios::binary);
        out << std::cin.rdbuf();
        ::close(fd);
    }
    ~StandardInputFile() {
        if (!path_.empty()) std::filesystem::remove(path_);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

int run_command(int argc, char** argv) {
    FileOptions options;
    if (!parse_file_options(argc, argv, true, options)) return usage(stderr);
    BookSession session;
    if (!options.updated_book.empty()) {
        if (!session.open_update(options.updated_book)) return 1;
    } else {
        if (options.output.empty()) options.output = std::filesystem::path(options.file).stem().string() + ".xlsx";
        if (!(options.template_book.empty() ? session.open_new(options.output)
                                            : session.open_template(options.template_book, options.output)))
            return 1;
    }
    if (!run_file(session, options.file, options.file, options, false)) return 1;
    return session.save();
}

int check_command(int argc, char** argv) {
    FileOptions options;
    if (!parse_file_options(argc, argv, false, options)) return usage(stderr);
    BookSession session;
    if (!session.open_new(std::filesystem::path(options.file).stem().string() + ".xlsx")) return 1;
    bool passed = run_file(session, options.file, options.file, options, true);
    passed = formulas_compute(session, options.file) && passed;
    session.discard();
    if (passed) std::printf("%s: no failures\n", options.file.c_str());
    return passed ? 0 : 1;
}

int new_command(int argc, char** argv) {
    std::string output;
    FileOptions options;
    std::vector<std::string> steps;  // "\x01NAME" opens a sheet, anything else is a statement list
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "-o" || arg == "--output") && i + 1 < argc) output = argv[++i];
        else if (arg == "--sheet" && i + 1 < argc) steps.push_back(std::string("\x01") + argv[++i]);
        else if (arg == "--quiet" || arg == "-q") options.quiet = true;
        else steps.push_back(arg);
    }
    if (output.empty()) return usage(stderr);

    BookSession session;
    if (!session.open_new(output)) return 1;
    bool statements_given = false;
    for (size_t n = 0; n < steps.size(); ++n) {
        const std::string& step = steps[n];
        if (step.rfind('\x01', 0) == 0) {
            if (!session.open_sheet(step.substr(1))) return 1;
            continue;
        }
        statements_given = true;
        if (!session.put_values(step, "statements " + std::to_string(n + 1))) return 1;
    }
    if (!statements_given) {
        const StandardInputFile input;
        if (input.path().empty() || !run_file(session, input.path(), "<stdin>", options, false)) return 1;
    }
    return session.save();
}

}  // namespace tova::cli
