/*
 * lumo_api: the commonest operations of tova_api as plain functions over one
 * book that this library keeps for the whole process, without an XLS_BOOK
 * record or argument lists of the caller's own.
 *
 * Every text given or returned is Shift-JIS. Every function returns 0 on
 * success and a negative code on failure; the codes and messages are those of
 * tova_api, which error_code and error_mesg report. open_template and
 * read_book fold the main library's rarer codes into -1 (their own message
 * stays); a file name holding a double quote is refused with -3. Any open
 * call first releases the book opened before. The one book is shared by the
 * whole process: calls must not overlap.
 *
 * Sheet indexes and the row of column_num are zero-based; the rows and
 * columns of cell_name and cell_range are one-based.
 *
 * This header compiles as C99 and as C++.
 */
#ifndef LUMO_API_H
#define LUMO_API_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#  define LUMO_API __declspec(dllexport)
#else
#  define LUMO_API __attribute__((visibility("default")))
#endif

/* Sizes of the output buffers a caller provides. */
#define LUMO_SHEET_NAME_SIZE 94
#define LUMO_CELL_NAME_SIZE 11
#define LUMO_CELL_RANGE_SIZE 23
#define LUMO_ERROR_MESG_SIZE 6001

/* A new empty book; saved as Book1.xlsx in the current directory. */
LUMO_API int open_book(void);
/* A new book built on a template package; saved as Book1.xlsx in the current directory. */
LUMO_API int open_template(const char* template_name);
/* An .xlsx, .xlsm or .xls workbook; a name without a workbook ending gets .xlsx. */
LUMO_API int read_book(const char* book_name);

LUMO_API int open_sheet(const char* list);
LUMO_API int open_sheet2(int index);
LUMO_API int sheet_name(char* name, int index);
LUMO_API int sheet_num(void);
LUMO_API int row_num(void);
LUMO_API int column_num(int row);

LUMO_API int put_values(const char* list);
/* The value text of a cell of the current sheet; its type name is not kept. */
LUMO_API int get_cell(const char* reference, char* value, int value_size);
/* The cell as displayed: dates as 2024年3月5日, numbers as a yen amount with two decimals. */
LUMO_API int get_format_cell(const char* reference, char* value, int value_size);

/* Saving or discarding releases the book. */
LUMO_API int save_book(void);
LUMO_API int scrap_book(void);

/* References from one-based positions; -1 and an empty text outside the sheet. */
LUMO_API int cell_name(char* name, int row, int column);
LUMO_API int cell_range(char* range, int first_row, int first_column, int last_row, int last_column);

LUMO_API int error_code(void);
/* Copies the message of the last call (empty when there is none); 0, or -3 for a null output. */
LUMO_API int error_mesg(char* message);

#ifdef __cplusplus
}
#endif

#endif /* LUMO_API_H */
