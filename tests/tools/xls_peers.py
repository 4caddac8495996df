#!/usr/bin/python3
"""Peers for the .xls reader tests: books written by xlwt and by LibreOffice,
and what xlrd reads from an .xls.

  xls_peers.py xlwt OUT.xls       a book written by xlwt
  xls_peers.py office OUTDIR      a book LibreOffice saves as .xls; prints its path
  xls_peers.py dump BOOK.xls      xlrd's view: "datemode<TAB>0 or 1", "name<TAB>sheet<TAB>name"
                                  and "cell<TAB>sheet<TAB>row<TAB>col<TAB>type<TAB>value" lines
Exit status 77 when a tool is missing.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def texts(count):
    return [f"文字列{i} café ×{i % 7}" for i in range(count)]


def write_xlwt(out):
    try:
        import xlwt
    except ImportError:
        return SKIP
    book = xlwt.Workbook(encoding="utf-8")
    values = book.add_sheet("値")
    numbers = [0, 1, -5, 3.0, 2.5, 0.1, 0.1234567, 1.23, -1.25, 1e20, 2 ** 53 + 2, 123456789.125, 536870911, -536870912]
    for row, number in enumerate(numbers):
        values.write(row, 0, number)
    for row, text in enumerate(["café", "Ünïcødé ß", "日本語のテキスト", "半角ｶﾅ", "𠀋 beyond the BMP", ""]):
        values.write(row, 1, text)
    dates = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    values.write(0, 2, datetime.date(2023, 3, 15), dates)
    values.write(1, 2, datetime.datetime(2024, 2, 29, 13, 45, 30), xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM:SS"))
    values.write(2, 2, 42, xlwt.easyxf(num_format_str="@"))
    strings = book.add_sheet("Strings")
    for row, text in enumerate(texts(3000)):
        strings.write(row, 0, text)
        strings.write(row, 1, row * 3)
        strings.write(row, 2, row + 0.5)
    big = book.add_sheet("Big")
    for row in range(65536):
        big.write(row, 0, row)
        big.write(row, 1, row * 2)
    book.save(out)
    return 0


def write_office(outdir):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    try:
        import openpyxl
        from openpyxl.chart import BarChart, Reference
    except ImportError:
        return SKIP
    if office is None:
        return SKIP
    book = openpyxl.Workbook()
    first = book.active
    first.title = "First"
    for row, text in enumerate(texts(2500), 1):
        first.cell(row, 1, text)
        first.cell(row, 2, row * 1.5)
    first["C1"] = '=A1&"!"'
    first["C2"] = "=B2/3"
    first["C3"] = '=UPPER("mixed Ünï")'
    first["D1"] = "東京"
    first["D2"] = "Zürich"
    chart_sheet = book.create_chartsheet("Chart")
    chart = BarChart()
    chart.add_data(Reference(first, min_col=2, min_row=1, max_row=10))
    chart_sheet.add_chart(chart)
    last = book.create_sheet("Last")
    for row in range(1, 200):
        last.cell(row, 1, row)
        last.cell(row, 2, f"行{row}")
    source = os.path.join(outdir, "office_source.xlsx")
    book.save(source)
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run([office, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                        "--convert-to", "xls", "--outdir", outdir, source],
                       capture_output=True, text=True, timeout=300)
    out = os.path.join(outdir, "office_source.xls")
    if not os.path.exists(out):
        print("LibreOffice wrote no .xls", file=sys.stderr)
        return 1
    print(out)
    return 0


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def dump(path):
    try:
        import xlrd
    except ImportError:
        return SKIP
    book = xlrd.open_workbook(path)
    out = [f"datemode\t{book.datemode}"]
    for index in range(book.nsheets):
        sheet = book.sheet_by_index(index)
        out.append(f"name\t{index}\t{escape(sheet.name)}")
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                cell = sheet.cell(row, col)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                value = escape(cell.value) if cell.ctype == xlrd.XL_CELL_TEXT else repr(float(cell.value))
                out.append(f"cell\t{index}\t{row}\t{col}\t{cell.ctype}\t{value}")
    sys.stdout.write("\n".join(out) + "\n")
    return 0


def main(argv):
    commands = {"xlwt": write_xlwt, "office": write_office, "dump": dump}
    if len(argv) != 3 or argv[1] not in commands:
        print(__doc__, file=sys.stderr)
        return 2
    return commands[argv[1]](argv[2])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
