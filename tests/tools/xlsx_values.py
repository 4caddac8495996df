#!/usr/bin/env python3
"""Prints, for each workbook named on the command line, the cached cell values
openpyxl reads, as tab-separated lines: "F<tab>PATH<tab>1" (0 when openpyxl
cannot read it), then "C<tab>SHEET<tab>REF<tab>TYPE<tab>VALUE" per cell. Types:
n number (dates as serial days), s text, b boolean, e error. Backslash, tab,
CR and LF in texts are written \\, \t, \r, \n. At most LIMIT cells per
workbook are listed, so a large file costs a bounded time; each workbook is
read in a child process of bounded memory and time, so that one openpyxl
cannot read within them (a small file declaring a huge sheet) is reported
unreadable instead of taking the run down."""
import datetime
import os
import resource
import signal
import sys
import warnings

import openpyxl
from openpyxl.utils.datetime import to_excel

LIMIT = 5000
MEMORY_BYTES = 3 << 30
SECONDS = 120


def typed(cell, epoch):
    value = cell.value
    if value is None:
        return None
    if cell.data_type == "e":
        return ["e", str(value)]
    if isinstance(value, bool):
        return ["b", int(value)]
    if isinstance(value, (int, float)):
        return ["n", float(value)]
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time, datetime.timedelta)):
        return ["n", float(to_excel(value, epoch))]
    return ["s", str(value)]


def values(path):
    workbook = openpyxl.load_workbook(path, data_only=True)
    sheets, count = {}, 0
    for sheet in workbook.worksheets:
        cells = sheets.setdefault(sheet.title, {})
        for row in sheet.iter_rows():
            if count >= LIMIT:
                break
            for cell in row:
                entry = typed(cell, workbook.epoch)
                if entry is None or count >= LIMIT:
                    continue
                cells[cell.coordinate] = entry
                count += 1
    return sheets


def escaped(text):
    return str(text).replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def report(path):
    try:
        sheets = values(path)
    except Exception:  # a file openpyxl cannot read is no comparison
        print(f"F\t{path}\t0")
        return
    lines = [f"F\t{path}\t1"]
    for name, cells in sheets.items():
        for ref, (kind, value) in cells.items():
            shown = repr(value) if kind == "n" else escaped(value)
            lines.append(f"C\t{escaped(name)}\t{ref}\t{kind}\t{shown}")
    print("\n".join(lines))


def main():
    warnings.simplefilter("ignore")
    for path in sys.argv[1:]:
        sys.stdout.flush()
        child = os.fork()
        if child == 0:
            resource.setrlimit(resource.RLIMIT_AS, (MEMORY_BYTES, MEMORY_BYTES))
            signal.alarm(SECONDS)
            try:
                report(path)
                sys.stdout.flush()
            except MemoryError:
                os._exit(1)
            os._exit(0)
        _, status = os.waitpid(child, 0)
        if status != 0:
            print(f"F\t{path}\t0")


if __name__ == "__main__":
    main()
