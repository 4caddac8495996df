"""The values legacy books cache for their cells, as xlrd reads them:
"BOOK.xlsx|SHEET NAME|ROW|COLUMN<tab>KIND<tab>VALUE" lines (zero-based rows
and columns; KIND
n, s, b or e), for every cell holding a value, of every .xls book in the
directory given."""
import glob
import os
import sys

import xlrd


def value_of(cell):
    if cell.ctype == xlrd.XL_CELL_ERROR:
        return "e", xlrd.error_text_from_code.get(cell.value, "")
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return "b", str(int(cell.value))
    if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
        return "n", repr(float(cell.value)).removesuffix(".0")
    if cell.ctype == xlrd.XL_CELL_TEXT and cell.value:
        return "s", cell.value
    return None


def main(directory):
    for path in sorted(glob.glob(os.path.join(directory, "*.xls"))):
        try:
            book = xlrd.open_workbook(path)
        except Exception:  # a book xlrd cannot read is judged by nothing
            continue
        package = os.path.basename(path)[:-4] + ".xlsx"
        for sheet in book.sheets():
            for r in range(sheet.nrows):
                for c, cell in enumerate(sheet.row(r)):
                    value = value_of(cell)
                    if value is not None and "\t" not in value[1] and "\n" not in value[1]:
                        print("%s|%s|%d|%d\t%s\t%s" % (package, sheet.name, r, c, value[0], value[1]))


if __name__ == "__main__":
    main(sys.argv[1])
