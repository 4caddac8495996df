// tova: the command-line face of the library.
#include <cstdio>
#include <string>

#include "dump.hpp"
#include "property/help_text.hpp"
#include "statement_commands.hpp"
#include "tova_api.h"
#include "usage.hpp"

namespace {

int print_version() {
    // TOVA_version, given a null first argument, writes the version text into the 16-byte buffer.
    char version[16];
    TOVA_version(nullptr, version);
    std::printf("tova %s\n", version);
    return 0;
}

// The overview of the keywords, in UTF-8 as the terminals here read it.
int print_keywords() {
    tova::property::print_help_utf8(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tova::cli;
    // With no command, usage is printed to standard output and its return value is the exit
    // status.
    if (argc < 2) return usage(stdout);
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") return usage(stdout);
    if (command == "version" || command == "--version") return print_version();
    if (command == "help") return print_keywords();
    // Each command gets the whole argv and reads its own arguments from argv[2] on.
    if (command == "run") return run_command(argc, argv);
    if (command == "check") return check_command(argc, argv);
    if (command == "new") return new_command(argc, argv);
    if (command == "dump") return dump_workbook(argc, argv);
    if (command == "type") return print_file_type(argc, argv);
    // An unknown command is named on standard error, and usage then goes to standard error too.
    std::fprintf(stderr, "tova: unknown command '%s'\n", argv[1]);
    return usage(stderr);
}
