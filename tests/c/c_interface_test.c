/* The C interface from C99: the records, the version, the reference, retrieval and search exports. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tova_api.h"

/* Counts failed CHECKs, so one run reports every failing check instead of stopping at the first. */
static int failures = 0;

/* The do/while(0) wrapper makes CHECK act as one statement after an if without braces. */
#define CHECK(cond)                                                      \
    do {                                                                 \
        if (!(cond)) {                                                   \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                  \
        }                                                                \
    } while (0)

int main(void) {
    /* calloc gives the zero-filled record that the first checks expect before any open. */
    XLS_BOOK* book = (XLS_BOOK*)calloc(1, sizeof(XLS_BOOK));
    char text[32];

    /* The C view of both record layouts must have these exact sizes. */
    CHECK(sizeof(XLS_BOOK) == 108824);
    CHECK(sizeof(XLS_SEARCH) == 156);
    CHECK(book != NULL);

    CHECK(TOVA_version(book, text) == 0);
    CHECK(strcmp(text, "2.1.0.0") == 0);

    /* A zero-filled record: an empty message, code 0. */
    CHECK(TOVA_error_code(book) == 0);
    CHECK(TOVA_error_mesg(book) != NULL && TOVA_error_mesg(book)[0] == '\0');

    /* Row 1048576 and column 16384 are the last valid pair; one past either bound returns -3 and
       an empty text, and row 0 is refused. */
    CHECK(TOVA_cell_name(1048576, 16384, text) == 0 && strcmp(text, "XFD1048576") == 0);
    CHECK(TOVA_cell_name(1048577, 1, text) == -3 && text[0] == '\0');
    CHECK(TOVA_cell_name(1, 16385, text) == -3 && text[0] == '\0');
    CHECK(TOVA_cell_name(0, 1, text) == -3);
    CHECK(TOVA_cell_range(1, 1, 2, 2, text) == 0 && strcmp(text, "A1:B2") == 0);
    CHECK(TOVA_cell_range(1, 1, 1048577, 2, text) == -3 && text[0] == '\0');

    /* Through an opened book: references at their bounds, a message in UTF-8. */
    {
        int row = 0, column = 0, r2 = 0, c2 = 0;
        CHECK(TOVA_open_book(book, "CHARSET=UTF8") == 0);
        CHECK(TOVA_open_sheet(book, "SHEET_NAME=S") == 0);
        CHECK(TOVA_is_cell(book, "XFD1048576", &row, &column) == 0 && row == 1048576 && column == 16384);
        /* On a refused reference the output row and column are set back to 0. */
        CHECK(TOVA_is_cell(book, "A1048577", &row, &column) == -801 && row == 0 && column == 0);
        CHECK(TOVA_is_cell(book, "XFE1", &row, &column) == -801);
        /* A reversed range is returned as written, with no reordering of its corners. */
        CHECK(TOVA_is_range(book, "B2:A1", &row, &column, &r2, &c2) == 0 && row == 2 && column == 2 && r2 == 1 && c2 == 1);
        CHECK(TOVA_put_values(book, "A1=10 A2=20") == 0);
        CHECK(TOVA_row_num(book) == 2);
        CHECK(TOVA_column_num(book, 0) == 1);
        /* Row 0 is refused, and the code stays in the record for TOVA_error_code. */
        CHECK(TOVA_put_cell(book, "A0", "1", 0) == -3);
        CHECK(TOVA_error_code(book) == -3);
        /* Compares the exact UTF-8 bytes of the message, including the quoted reference "A0",
           because the book was opened with CHARSET=UTF8. */
        CHECK(strcmp(TOVA_error_mesg(book), "TOVA-02300 \xE3\x82\xBB\xE3\x83\xAB\xE6\x8C\x87\xE5\xAE\x9A"
                                            "\xE5\x80\xA4\xE3\x81\x8C\xE4\xB8\x8D\xE6\xAD\xA3\xE3\x81\xA7"
                                            "\xE3\x81\x99(\"A0\")\xE3\x80\x82") == 0);
        /* DESTROY closes the book so the record can be opened again in the next block. */
        CHECK(TOVA_close_book(book, "DESTROY") == 0);
    }

    /* Reading cells back: value and type texts, display codes, a run down a column. */
    {
        char value[64], type[64];
        char* run[3];
        int i;
        for (i = 0; i < 3; ++i) run[i] = (char*)malloc(98302);
        CHECK(TOVA_open_book(book, "CHARSET=UTF8") == 0);
        CHECK(TOVA_open_sheet(book, "SHEET_NAME=S") == 0);
        CHECK(TOVA_put_values(book, "A1=1234.5 A2=25% A3=2023/3/5 A4=abc") == 0);
        CHECK(TOVA_get_cell(book, "A1", value, sizeof value, type, sizeof type) == 0);
        CHECK(strcmp(value, "1234.5") == 0 && strcmp(type, "FLOAT") == 0);
        CHECK(TOVA_get_cell(book, "A2", value, sizeof value, type, sizeof type) == 0);
        CHECK(strcmp(value, "25.0%") == 0 && strcmp(type, "PERCENT") == 0);
        /* With a three-byte buffer "abc" is cut to "ab" plus its terminator and -909 is returned;
           a NULL type buffer with size 0 is accepted. */
        CHECK(TOVA_get_cell(book, "A4", value, 3, NULL, 0) == -909 && strcmp(value, "ab") == 0);
        /* An empty cell returns -902 and clears the value text. */
        CHECK(TOVA_get_cell(book, "A5", value, sizeof value, type, sizeof type) == -902 && value[0] == '\0');
        CHECK(TOVA_get_format_cell(book, "A1", value, sizeof value, 0, 107, 2) == 0 && strcmp(value, "1,234.50") == 0);
        CHECK(TOVA_get_format_cell(book, "A3", value, sizeof value, 333, 0, 0) == 0);
        /* The run fills downward from A3: the date text, "abc", then an empty string for A5, which
           holds nothing. */
        CHECK(TOVA_get_cells(book, 1, 0, 2, 0, 3, run) == 0);
        CHECK(strcmp(run[0], "2023/3/5") == 0 && strcmp(run[1], "abc") == 0 && run[2][0] == '\0');
        CHECK(TOVA_get_cells(book, 1, 1, 0, 0, 3, run) == -901);
        CHECK(TOVA_close_book(book, "DESTROY") == 0);
        for (i = 0; i < 3; ++i) free(run[i]);
    }

    /* Searching: a merged header found, then a step to its next column. */
    {
        XLS_SEARCH search;
        char* run[2];
        int i;
        for (i = 0; i < 2; ++i) run[i] = (char*)malloc(98302);
        memset(&search, 0, sizeof search);
        search.direction = 1;
        search.count = 2;
        CHECK(TOVA_open_book(book, "CHARSET=UTF8") == 0);
        CHECK(TOVA_open_sheet(book, "SHEET_NAME=S") == 0);
        CHECK(TOVA_put_values(book, "A1=Total A1:B1.MERGE=TRUE B1.FONT.SIZE=14 A2=10 B2=20") == 0);
        /* With mode left at zero the lowercase key does not find "Total"; after mode is set to 1
           it does. */
        CHECK(TOVA_search(book, &search, "total", run) == -801);
        search.mode = 1;
        CHECK(TOVA_search(book, &search, "total", run) == 0);
        /* Positions are zero-based, and remaining counts the columns of the merged header not yet
           returned. */
        CHECK(search.sheet == 0 && search.row == 0 && search.column == 0 && search.remaining == 1);
        CHECK(strcmp(run[0], "Total") == 0 && strcmp(run[1], "10") == 0);
        /* Repeating the same call steps to column B of the merge; its header cell is empty and the
           value below it is "20". */
        CHECK(TOVA_search(book, &search, "total", run) == 0);
        CHECK(search.column == 1 && search.remaining == 0);
        CHECK(run[0][0] == '\0' && strcmp(run[1], "20") == 0);
        strcpy(search.sheet_name, "T");
        /* Naming a sheet that does not exist is refused with -3. */
        CHECK(TOVA_search(book, &search, "total", run) == -3);
        CHECK(TOVA_close_book(book, "DESTROY") == 0);
        for (i = 0; i < 2; ++i) free(run[i]);
    }

    CHECK(TOVA_set_property(book, "x") == 0);
    CHECK(TOVA_free_book(book) == 0);
    /* A second TOVA_free_book on the same record also returns 0; the calloc memory is released
       only after that. */
    CHECK(TOVA_free_book(book) == 0);
    free(book);

    if (failures) {
        fprintf(stderr, "%d check(s) failed\n", failures);
        return 1;
    }
    puts("C interface: all checks passed");
    return 0;
}
