#!/usr/bin/python3
"""An .xls written by xlwt with one value of each kind retrieval tells apart.

  xlwt_values.py OUT.xls

Sheet "Kinds", column A, row by row: 42, 0.1234567, 1234.996 as "#,##0.00",
0.125 as "0.0%", 2023-03-05 as "YYYY/M/D", 2023-03-05 14:07:09 as
"YYYY/M/D H:MM", "日本語のテキスト", 9007199254740994.0 (beyond 2^53), -0.5;
B1 holds 'say "hi", then'. A second sheet "Other" holds "x" in A1.
Exit status 77 when xlwt is missing.
"""
import datetime
import sys


def main(out):
    try:
        import xlwt
    except ImportError:
        return 77
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Kinds")
    rows = [
        (42, None),
        (0.1234567, None),
        (1234.996, "#,##0.00"),
        (0.125, "0.0%"),
        (datetime.date(2023, 3, 5), "YYYY/M/D"),
        (datetime.datetime(2023, 3, 5, 14, 7, 9), "YYYY/M/D H:MM"),
        ("日本語のテキスト", None),
        (9007199254740994.0, None),
        (-0.5, None),
    ]
    for row, (value, number_format) in enumerate(rows):
        if number_format is None:
            sheet.write(row, 0, value)
        else:
            sheet.write(row, 0, value, xlwt.easyxf(num_format_str=number_format))
    sheet.write(0, 1, 'say "hi", then')
    book.add_sheet("Other").write(0, 0, "x")
    book.save(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
