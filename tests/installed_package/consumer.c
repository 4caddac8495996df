/* A program of someone else's, built against the installed package: the
 * version of the main library and a cell put and read back through lumo_api. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <lumo_api.h>
#include <tova_api.h>

int main(void) {
    char version[16] = "";
    char value[32] = "";
    XLS_BOOK* book = calloc(1, sizeof(XLS_BOOK));
    int ok = book != NULL && TOVA_version(book, version) == 0 && strcmp(version, TOVA_VERSION_TEXT) == 0;
    free(book);
    ok = ok && open_book() == 0 && open_sheet("SHEET_NAME=Data") == 0 && put_values("B2=2026") == 0 &&
         get_cell("B2", value, sizeof value) == 0 && strcmp(value, "2026") == 0 && scrap_book() == 0;
    printf("%s %s %s\n", ok ? "ok" : "failed", version, value);
    return ok ? 0 : 1;
}
