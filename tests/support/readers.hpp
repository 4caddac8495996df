// Running the real readers (openpyxl, LibreOffice, the schemas) on saved workbooks.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tova::test {

struct CommandResult {
    int status = -1;     // exit status; 77 means a tool is missing
    std::string output;  // standard output
};

CommandResult run_command(const std::string& command);

// The checker script's verdicts; status 0 passes, 77 when the tool is missing
// (LibreOffice's also in the sanitizer builds, which leave it to the release build). check_schemas
// also checks the package's structure (content types, relationships, indexes).
CommandResult check_schemas(const std::vector<std::string>& books);
CommandResult openpyxl_cells(const std::string& book);  // JSON of every sheet's cells
CommandResult openpyxl_formats(const std::string& book);  // formats of every cell and sheet settings
// The sheet settings of openpyxl_formats alone, and "SHEET<tab>cells<tab>N": the cells openpyxl holds.
CommandResult openpyxl_settings(const std::string& book);
// The format each cell ("SHEET!A1") shows, its own or its row's or column's, as openpyxl reads
// the book, and as it reads the book LibreOffice saved again: "SHEET!CELL.KEY<tab>VALUE" lines.
CommandResult openpyxl_shown_formats(const std::string& book, const std::vector<std::string>& cells);
CommandResult office_shown_formats(const std::string& outdir, const std::string& book,
                                   const std::vector<std::string>& cells);
// What openpyxl_formats prints, of the book as LibreOffice saves it again.
CommandResult office_formats(const std::string& outdir, const std::string& book);
CommandResult office_to_csv(const std::string& outdir, const std::vector<std::string>& books);
// Every formula cell of the book beside what LibreOffice computes for it (see the script).
CommandResult office_recalc(const std::string& outdir, const std::string& book);
// The book's formulas as LibreOffice and openpyxl write them when they save it again, one a line.
CommandResult peer_formulas(const std::string& outdir, const std::string& book);
// The book's and its sheets' settings as openpyxl reads them, and the book printed to PDF by
// LibreOffice (page count, sizes, texts): "KEY<tab>VALUE" lines, see the script.
CommandResult openpyxl_properties(const std::string& book);
CommandResult office_to_pdf(const std::string& outdir, const std::string& book);
// What LibreOffice shows for values under number formats: CASES holds "VALUE<tab>FORMAT<tab>SYSTEM"
// lines (SYSTEM 1900 or 1904), the output "INDEX<tab>TEXT" lines (see the script).
CommandResult office_shown(const std::string& outdir, const std::string& cases);

// Every picture openpyxl reads: "SHEET<tab>ANCHOR<tab>COLUMN,ROW<tab>COLUMN_OFFSET,ROW_OFFSET<tab>CX,CY<tab>FORMAT".
CommandResult openpyxl_pictures(const std::string& book);
// Every chart openpyxl reads, its series' references and whether their caches hold the cells' values
// (see the script's "charts" command).
CommandResult openpyxl_charts(const std::string& book);
// The extent ("WIDTHxHEIGHT" pixels at 96 per inch) of each colour ("RRGGBB") on the book's first page as
// LibreOffice prints it: "RRGGBB<tab>WIDTHxHEIGHT" lines.
CommandResult office_colour_extents(const std::string& outdir, const std::string& book,
                                    const std::vector<std::string>& colours);

// The comments, tables and sparklines of a book as openpyxl (and the worksheets) show them, of the book
// itself or as LibreOffice saves it again; and the form controls of LibreOffice's ODS conversion of it.
// One line per object, see tests/tools/sheet_objects.py.
CommandResult sheet_objects(const std::string& book);
CommandResult office_sheet_objects(const std::string& outdir, const std::string& book);
CommandResult office_controls(const std::string& outdir, const std::string& book);
// The pairs of elements the book's worksheets, comments and tables parts write in the opposite order
// to the reference books' same parts; status 1 when there is one.
CommandResult element_order(const std::string& book, const std::vector<std::string>& references);

// The "KEY<tab>VALUE" lines of an output.
std::map<std::string, std::string> key_values(const std::string& output);

// A field of a peer script's tab-separated output with its \t, \n, \r and
// backslash escapes undone.
std::string unescaped_field(std::string_view text);

// Quotes a text for the shell.
std::string shell_quote(const std::string& text);

}  // namespace tova::test
