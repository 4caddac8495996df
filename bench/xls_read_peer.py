#!/usr/bin/python3
"""The peer side of xls_read_bench.

  xls_read_peer.py write OUT.xls   a 65,536 x 10 book written by xlwt: six
                                   columns of numbers (whole and fractional), four of texts
  xls_read_peer.py time BOOK.xls   seconds xlrd takes to read the book (best of RUNS)
Exit status 77 when xlwt or xlrd is missing.
"""
import sys
import time

ROWS = 65536


def write(out):
    try:
        import xlwt
    except ImportError:
        return 77
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Bench")
    for row in range(ROWS):
        for col in range(6):
            sheet.write(row, col, row * 10 + col if col % 2 == 0 else row + col / 8.0)
        for col in range(6, 10):
            sheet.write(row, col, f"文字列 {row % 5000} - {col}")
    book.save(out)
    return 0


def measure(path, runs):
    try:
        import xlrd
    except ImportError:
        return 77
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        book = xlrd.open_workbook(path)
        elapsed = time.perf_counter() - start
        assert book.sheet_by_index(0).nrows == ROWS
        best = elapsed if best is None else min(best, elapsed)
    print(f"{best:.6f}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "write":
        sys.exit(write(sys.argv[2]))
    if len(sys.argv) >= 3 and sys.argv[1] == "time":
        sys.exit(measure(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 1))
    print(__doc__, file=sys.stderr)
    sys.exit(2)
