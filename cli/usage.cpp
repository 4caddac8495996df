/*
 * Writes the summary of every subcommand, followed by a paragraph on the statement file format, to
 * the stream it is given. The stream also decides the exit status, so a command whose arguments do
 * not parse can end with `return usage(stderr)`. The run, check and new commands in
 * statement_commands.cpp do exactly that. The text should match what their parsers accept: for
 * example, parse_file_options refuses --update together with -o or --template, which is why the
 * third run form lists neither.
 */
#include "usage.hpp"

namespace tova::cli {

int usage(std::FILE* out) {
    // The adjacent literals join at compile time into one string, so the whole usage goes out in a
    // single fputs call. Text is only ever added to the string, never cut from it.
    std::fputs(
        "usage: tova <command> [arguments]\n"
        "\n"
        "  tova run FILE [-o OUT] [--charset SJIS|EUC|UTF8] [--quiet]\n"
        "      run a statement file into a new workbook and save it as OUT, a name\n"
        "      ending in .xlsx or .xlsm (default: FILE's name with .xlsx, in the\n"
        "      current directory)\n"
        "  tova run FILE --template BOOK [-o OUT] [--charset ...] [--quiet]\n"
        "  tova run FILE --update BOOK [--charset ...] [--quiet]\n"
        "      run a statement file into a copy of the package BOOK saved as OUT, or\n"
        "      into BOOK itself; every part the statements do not change is kept as\n"
        "      it was, and only values, sheet choices, row heights and data loads\n"
        "      are accepted (others fail with TOVA-02209, formula cells with TOVA-03203)\n"
        "  tova check FILE [--charset SJIS|EUC|UTF8] [--quiet]\n"
        "      run a statement file against a scratch workbook without saving and\n"
        "      print every failing line\n"
        "  tova new -o OUT [--sheet NAME] [STATEMENTS...] [--quiet]\n"
        "      a workbook from statement lists given as arguments (--sheet NAME opens\n"
        "      or adds a sheet before the lists after it); without them, standard\n"
        "      input is read as a statement file\n"
        "  tova dump FILE [--sheet NAME] [--formatted] [--csv] [--quiet]\n"
        "      every cell of a workbook as tab-separated text (--csv: comma-separated),\n"
        "      each sheet after a [NAME] line unless --sheet picks one; values raw, or\n"
        "      with --formatted as each cell's number format shows them\n"
        "  tova dump --statements [--lang en|ja] FILE\n"
        "      the statement file (UTF-8 with a byte order mark) that tova run turns\n"
        "      back into the workbook, keywords in English (the default) or Japanese;\n"
        "      what the statements cannot make is named in ! not kept: lines at its top\n"
        "  tova type FILE\n"
        "      the type code of a file (11 .xls, 20 .xlsx, 25 .xlsm, 0 CSV, 201-207\n"
        "      pictures, -1 unknown)\n"
        "  tova help      the keywords of the property language\n"
        "  tova version   the library version\n"
        "\n"
        "A statement file holds one statement list a line (A1=123 A1.FONT.SIZE=12);\n"
        "lines starting with ! are comments and a quoted value may span lines. The\n"
        "character set is UTF-8 unless --charset says otherwise; a UTF-8 byte order\n"
        "mark always wins. Statements run on Sheet1 until a SHEET= statement names\n"
        "another. A failing statement is reported as FILE:LINE: TOVA-nnnnn message,\n"
        "and the exit status is then 1. On a terminal, work that takes over a second\n"
        "shows its progress on standard error; --quiet turns that off.\n",
        out);
    // Only the stream pointer is compared: standard output, a file or any stream other than stderr
    // gives 0.
    return out == stderr ? 2 : 0;
}

}  // namespace tova::cli
