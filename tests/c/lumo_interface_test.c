/* Every lumo_api function from strict C99, against the built libraries: a book
 * built, saved, read back, searched by position and discarded. Exits non-zero
 * naming the first check that fails. Run in a directory of its own: saving
 * writes Book1.xlsx there. */
#include <stdio.h>
#include <string.h>

#include <lumo_api.h>

/* Counts failed checks so main can return non-zero after running every step. */
static int failures = 0;

/* On failure it prints the library's current code and message, so the report shows why the call
   failed. */
static void check(int ok, const char* what) {
    if (!ok) {
        char message[LUMO_ERROR_MESG_SIZE];
        error_mesg(message);
        fprintf(stderr, "failed: %s (code %d, message %s)\n", what, error_code(), message);
        ++failures;
    }
}

/* Prints the actual text before counting, so a mismatch shows what came back. */
static void check_text(const char* got, const char* expected, const char* what) {
    if (strcmp(got, expected) != 0) fprintf(stderr, "%s: got '%s'\n", what, got);
    check(strcmp(got, expected) == 0, what);
}

static void build_and_save(void) {
    char name[LUMO_SHEET_NAME_SIZE];
    char message[LUMO_ERROR_MESG_SIZE];
    /* Before any open the library reports code 0 and an empty message, and scrap_book still
       succeeds. */
    check(error_code() == 0, "no code before any call");
    check(error_mesg(message) == 0 && message[0] == '\0', "no message before any call");
    check(scrap_book() == 0, "scrap_book before any open");

    check(open_book() == 0, "open_book");
    check(open_sheet("SHEET_NAME=Data") == 0, "open_sheet");
    check(sheet_num() == 1, "sheet_num");
    check(sheet_name(name, 0) == 0, "sheet_name");
    check_text(name, "Data", "sheet_name text");
    /* C2 is given as a quoted formula, so its saved result can be read back as a value. */
    check(put_values("A1=Branch B1=1234567 A2=2024/3/5 B2=12.5% C2=\"=B1*2\"") == 0, "put_values");
    check(row_num() == 2, "row_num");
    check(column_num(1) == 3, "column_num");
    /* An unknown property is refused with -3, and the message starts with TOVA-02200. */
    check(put_values("A1.NO_SUCH=1") == -3 && error_code() == -3, "a refused statement leaves its code");
    check(error_mesg(message) == 0 && strncmp(message, "TOVA-02200", 10) == 0, "and its message");
    check(save_book() == 0, "save_book");
}

static void read_back(void) {
    char value[64];
    /* The saved file is read back from the current directory. */
    check(read_book("Book1.xlsx") == 0, "read_book");
    check(open_sheet2(0) == 0, "open_sheet2");
    check(get_cell("A1", value, sizeof value) == 0, "get_cell text");
    check_text(value, "Branch", "get_cell text value");
    check(get_cell("B1", value, sizeof value) == 0, "get_cell number");
    check_text(value, "1234567", "get_cell number value");
    check(get_format_cell("B1", value, sizeof value) == 0, "get_format_cell number");
    check_text(value, "\\1,234,567.00", "a number as a yen amount");
    check(get_format_cell("A2", value, sizeof value) == 0, "get_format_cell date");
    check_text(value, "2024\x94\x4E" "3\x8C\x8E" "5\x93\xFA", "a date in years, months and days");
    check(get_format_cell("B2", value, sizeof value) == 0, "get_format_cell percentage");
    check_text(value, "12.50%", "a percentage with two decimals");
    check(get_cell("C2", value, sizeof value) == 0, "get_cell formula");
    /* The saved result is B1 times two: 1234567 × 2 = 2469134. */
    check_text(value, "2469134", "the formula's saved result");
    check(scrap_book() == 0, "scrap_book");
}

static void references(void) {
    char name[LUMO_CELL_NAME_SIZE];
    char range[LUMO_CELL_RANGE_SIZE];
    check(cell_name(name, 1048576, 16384) == 0, "cell_name at the last cell");
    check_text(name, "XFD1048576", "the last cell");
    /* Here an out-of-range reference returns -1, not the -3 of the TOVA interface, and leaves an
       empty name. */
    check(cell_name(name, 1048577, 1) == -1 && name[0] == '\0', "cell_name past the last row");
    check(cell_range(range, 1, 1, 3, 2) == 0, "cell_range");
    check_text(range, "A1:B3", "a range");
    check(cell_range(range, 1, 16385, 1, 1) == -1, "cell_range past the last column");
}

int main(void) {
    build_and_save();
    read_back();
    references();
    /* A template file that does not exist returns -101. */
    check(open_template("no-such-template.xlsx") == -101, "a missing template");
    /* A null output buffer is refused with -3 instead of being written to. */
    check(error_mesg(NULL) == -3, "error_mesg refuses a null output");
    return failures == 0 ? 0 : 1;
}
