/*
 * Runs the outside Python checkers the test suites use and returns their exit status and standard
 * output. run_command does the piping. Each wrapper builds a command line from checker() or
 * objects_script(), passing every path through shell_quote, and gets status 77 when its import
 * probe fails or when run_office is built for a sanitizer. key_values and unescaped_field parse
 * the tab-separated output.
 */
#include "support/readers.hpp"

#include <sys/wait.h>

#include <cstdio>
#include <sstream>

namespace tova::test {
namespace {

// The path is built from TOVA_SOURCE_DIR, so the script is found whatever the working directory
// is.
std::string checker() { return shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/check_xlsx.py"); }

std::string objects_script() { return shell_quote(std::string(TOVA_SOURCE_DIR) + "/tests/tools/sheet_objects.py"); }

// Each book gets a leading blank, so the result can be appended directly to a command.
std::string joined(const std::vector<std::string>& books) {
    std::string out;
    for (const auto& book : books) out += " " + shell_quote(book);
    return out;
}

// The suites that start LibreOffice run in the release build only: the
// sanitizer builds are slow enough without it, and its judgement of a package
// does not depend on how the library was built. Skipped there as when missing.
CommandResult run_office(const std::string& command) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    (void)command;
    return {77, {}};
#else
    return run_command(command);
#endif
}

}  // namespace

std::string unescaped_field(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        // \t, \n and \r become their control characters; any other escaped character stands for
        // itself, so a doubled backslash gives one backslash.
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::string shell_quote(const std::string& text) {
    // Each single quote closes the quoting, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s' and the shell passes the whole text as one word.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

CommandResult run_command(const std::string& command) {
    CommandResult result;
    // Only standard output is read; callers that want error output add 2>&1 themselves. A failed
    // popen returns the default result with no output.
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    int status = pclose(pipe);
    // A command ended by a signal gives -1 instead of an exit code.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

CommandResult check_schemas(const std::vector<std::string>& books) {
    return run_command("/usr/bin/python3 " + checker() + " verify " + shell_quote(TOVA_SCHEMA_DIR) + joined(books));
}

CommandResult openpyxl_cells(const std::string& book) {
    // Status 77 when python cannot import openpyxl; the checker is then not run at all.
    CommandResult probe = run_command("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null");
    if (probe.status != 0) return {77, {}};
    return run_command("/usr/bin/python3 " + checker() + " cells " + shell_quote(book));
}

CommandResult openpyxl_formats(const std::string& book) {
    CommandResult probe = run_command("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null");
    if (probe.status != 0) return {77, {}};
    return run_command("/usr/bin/python3 " + checker() + " formats " + shell_quote(book));
}

CommandResult openpyxl_settings(const std::string& book) {
    CommandResult probe = run_command("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null");
    if (probe.status != 0) return {77, {}};
    return run_command("/usr/bin/python3 " + checker() + " settings " + shell_quote(book));
}

CommandResult openpyxl_shown_formats(const std::string& book, const std::vector<std::string>& cells) {
    CommandResult probe = run_command("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null");
    if (probe.status != 0) return {77, {}};
    return run_command("/usr/bin/python3 " + checker() + " probe " + shell_quote(book) + joined(cells));
}

CommandResult office_shown_formats(const std::string& outdir, const std::string& book,
                                   const std::vector<std::string>& cells) {
    CommandResult probe = run_command("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null");
    if (probe.status != 0) return {77, {}};
    return run_command("/usr/bin/python3 " + checker() + " office-probe " + shell_quote(outdir) + " " +
                       shell_quote(book) + joined(cells));
}

CommandResult office_formats(const std::string& outdir, const std::string& book) {
    CommandResult probe = run_command("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null");
    if (probe.status != 0) return {77, {}};
    return run_office("/usr/bin/python3 " + checker() + " office-formats " + shell_quote(outdir) + " " +
                      shell_quote(book));
}

CommandResult office_to_csv(const std::string& outdir, const std::vector<std::string>& books) {
    return run_office("/usr/bin/python3 " + checker() + " office " + shell_quote(outdir) + joined(books));
}

CommandResult office_recalc(const std::string& outdir, const std::string& book) {
    return run_office("/usr/bin/python3 " + checker() + " recalc " + shell_quote(outdir) + " " + shell_quote(book));
}

CommandResult peer_formulas(const std::string& outdir, const std::string& book) {
    return run_office("/usr/bin/python3 " + checker() + " peer-formulas " + shell_quote(outdir) + " " + shell_quote(book));
}

CommandResult openpyxl_properties(const std::string& book) {
    CommandResult probe = run_command("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null");
    if (probe.status != 0) return {77, {}};
    return run_command("/usr/bin/python3 " + checker() + " props " + shell_quote(book));
}

CommandResult openpyxl_pictures(const std::string& book) {
    // This checker also needs PIL, so both modules are probed.
    CommandResult probe = run_command("/usr/bin/python3 -c 'import openpyxl, PIL' 2>/dev/null");
    if (probe.status != 0) return {77, {}};
    return run_command("/usr/bin/python3 " + checker() + " pictures " + shell_quote(book));
}

CommandResult openpyxl_charts(const std::string& book) {
    CommandResult probe = run_command("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null");
    if (probe.status != 0) return {77, {}};
    return run_command("/usr/bin/python3 " + checker() + " charts " + shell_quote(book));
}

CommandResult office_colour_extents(const std::string& outdir, const std::string& book,
                                    const std::vector<std::string>& colours) {
    std::string command = "/usr/bin/python3 " + checker() + " office-colours " + shell_quote(outdir) + " " + shell_quote(book);
    // Colours are appended unquoted, each as an argument of its own.
    for (const std::string& colour : colours) command += " " + colour;
    return run_office(command);
}

CommandResult office_to_pdf(const std::string& outdir, const std::string& book) {
    return run_office("/usr/bin/python3 " + checker() + " pdf " + shell_quote(outdir) + " " + shell_quote(book));
}

CommandResult office_shown(const std::string& outdir, const std::string& cases) {
    return run_office("/usr/bin/python3 " + checker() + " shown " + shell_quote(outdir) + " " + shell_quote(cases));
}

CommandResult sheet_objects(const std::string& book) {
    CommandResult probe = run_command("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null");
    if (probe.status != 0) return {77, {}};
    return run_command("/usr/bin/python3 " + objects_script() + " objects " + shell_quote(book));
}

CommandResult office_sheet_objects(const std::string& outdir, const std::string& book) {
    CommandResult probe = run_command("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null");
    if (probe.status != 0) return {77, {}};
    return run_office("/usr/bin/python3 " + objects_script() + " office-objects " + shell_quote(outdir) + " " +
                      shell_quote(book));
}

CommandResult office_controls(const std::string& outdir, const std::string& book) {
    return run_office("/usr/bin/python3 " + objects_script() + " office-controls " + shell_quote(outdir) + " " +
                      shell_quote(book));
}

CommandResult element_order(const std::string& book, const std::vector<std::string>& references) {
    return run_command("/usr/bin/python3 " + objects_script() + " order " + shell_quote(book) + joined(references));
}

std::map<std::string, std::string> key_values(const std::string& output) {
    std::map<std::string, std::string> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        size_t tab = line.find('\t');
        // Lines without a tab are skipped, a repeated key keeps its last value, and the value
        // keeps any further tabs.
        if (tab != std::string::npos) values[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return values;
}

}  // namespace tova::test
