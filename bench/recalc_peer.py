"""The peers of recalc_bench, run in the same run: prints the seconds a
workload takes to compute.

  recalc_peer.py python WORKLOAD COUNT   a model of the work in plain Python
  recalc_peer.py office WORKLOAD COUNT   LibreOffice headless computing the same
                                         book (written by openpyxl without cached
                                         values): its convert time less that of
                                         an empty book, so that its start is left out
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def chain(n):
    values = [1.0]
    for _ in range(n - 1):
        values.append(values[-1] + 1)
    return values[-1]


def vlookups(rows, lookups):
    keys = [f"K{i}" for i in range(rows)]
    table = {}
    for i, key in enumerate(keys):
        table.setdefault(key.upper(), i * 2.5)
    return sum(table[keys[(j * 7) % rows].upper()] for j in range(lookups))


def sumifs(rows, formulas):
    groups = {}
    for i in range(rows):
        groups[i % 100] = groups.get(i % 100, 0.0) + i
    return sum(groups.get(j % 100, 0.0) for j in range(formulas))


MODELS = {"chain": chain, "vlookup": lambda n: vlookups(10000, n), "sumif": lambda n: sumifs(10000, n)}


def office_book(path, workload, count):
    import openpyxl

    book = openpyxl.Workbook()
    sheet = book.active
    if workload == "chain":
        sheet["A1"] = 1
        for r in range(2, count + 1):
            sheet.cell(row=r, column=1, value=f"=A{r - 1}+1")
    elif workload == "vlookup":
        for r in range(1, 10001):
            sheet.cell(row=r, column=1, value=f"K{r - 1}")
            sheet.cell(row=r, column=2, value=(r - 1) * 2.5)
        for j in range(count):
            sheet.cell(row=j + 1, column=4, value=f'=VLOOKUP("K{(j * 7) % 10000}",$A$1:$B$10000,2,FALSE)')
    elif workload == "sumif":
        for r in range(1, 10001):
            sheet.cell(row=r, column=1, value=(r - 1) % 100)
            sheet.cell(row=r, column=2, value=r - 1)
        for j in range(count):
            sheet.cell(row=j + 1, column=4, value=f"=SUMIF($A$1:$A$10000,{j % 100},$B$1:$B$10000)")
    book.save(path)


def convert_seconds(office, profile, outdir, path):
    start = time.perf_counter()
    subprocess.run([office, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore", "--convert-to",
                    "csv", "--outdir", outdir, path], capture_output=True, timeout=1800)
    return time.perf_counter() - start


def office_seconds(workload, count):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if office is None:
        return -1
    with tempfile.TemporaryDirectory() as work:
        empty, full = os.path.join(work, "empty.xlsx"), os.path.join(work, "full.xlsx")
        office_book(empty, "chain", 1)
        office_book(full, workload, count)
        profile = os.path.join(work, "profile")
        convert_seconds(office, profile, work, empty)  # the profile's first start
        baseline = convert_seconds(office, profile, work, empty)
        # A workload smaller than the noise of a start shows as none rather than as a negative time.
        return max(0.0, convert_seconds(office, profile, work, full) - baseline)


if __name__ == "__main__":
    peer, workload, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if peer == "office":
        print(f"{office_seconds(workload, count):.6f}")
    else:
        start = time.perf_counter()
        MODELS[workload](count)
        print(f"{time.perf_counter() - start:.6f}")
