#!/usr/bin/python3
"""Prints the comments, tables, sparklines and form controls of saved workbooks as real readers see them.

  sheet_objects.py objects BOOK                the book's objects, one tab-separated line each:
                                               "comment SHEET!CELL AUTHOR TEXT RUNS" (openpyxl's cell, author
                                               and text; RUNS "[b ]FONT SIZE" per run, joined by "|"),
                                               "table SHEET NAME REF STYLE COLUMNS" (openpyxl; COLUMNS joined
                                               by "|") and "sparkline SHEET TYPE POINTS DATA CELL" (the
                                               worksheet's sparkline groups; POINTS the marked points, joined
                                               by ",")
  sheet_objects.py office-objects OUTDIR BOOK  the same, of the book as LibreOffice headless saves it again
  sheet_objects.py order BOOK REFERENCE...     compare the order of the child elements of the book's worksheets, comments
                                               and tables parts with that of the reference books' same parts: print
                                               "PART A B" for each pair of elements the book writes in the opposite order
                                               (exit status 1 when there is one)
  sheet_objects.py office-controls OUTDIR BOOK convert with LibreOffice headless to ODS and print each form
                                               control of its content: "control SHEET ELEMENT LABEL STATE"
                                               (ELEMENT the control's form element, STATE its current state)

Texts are escaped as check_xlsx.py escapes them. Exit status 0, 1 with the reasons on stderr, 77 when a tool is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_xlsx import SKIP, field, office_resave, resolve, worksheet_parts  # noqa: E402

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"
X14 = "{http://schemas.microsoft.com/office/spreadsheetml/2009/9/main}"
XM = "{http://schemas.microsoft.com/office/excel/2006/main}"
POINTS = ("markers", "high", "low", "first", "last", "negative")


def related(package, part, kind):
    """The parts `part` refers to by relationships of the type ending in `kind`."""
    import xml.etree.ElementTree as ET

    rels = posixpath_rels(part)
    if rels not in package.namelist():
        return []
    tree = ET.fromstring(package.read(rels))
    return [resolve(rels, r.get("Target")) for r in tree.iter(REL + "Relationship")
            if r.get("Type", "").endswith("/" + kind)]


def posixpath_rels(part):
    folder, name = part.rsplit("/", 1)
    return f"{folder}/_rels/{name}.rels"


def comment_runs(package, part):
    """SHEET-less cell -> "[b ]FONT SIZE" per run, from the comments part as openpyxl parses it."""
    import xml.etree.ElementTree as ET
    from openpyxl.comments.comment_sheet import CommentSheet

    sheet = CommentSheet.from_tree(ET.fromstring(package.read(part)))
    runs = {}
    for comment in sheet.commentList:
        described = []
        for run in comment.text.r:
            font = run.rPr
            bold = "b " if font is not None and font.b else ""
            name = font.rFont if font is not None else ""
            size = font.sz if font is not None else ""
            described.append(f"{bold}{name} {size:g}" if isinstance(size, float) else f"{bold}{name} {size}")
        runs[comment.ref] = "|".join(described)
    return runs


def print_objects(book):
    import warnings
    import xml.etree.ElementTree as ET
    import openpyxl

    with warnings.catch_warnings():
        # openpyxl drops the sparkline extension, which it does not know, with a warning.
        warnings.simplefilter("ignore")
        workbook = openpyxl.load_workbook(book)
    with zipfile.ZipFile(book) as package:
        for title, part in worksheet_parts(package):
            sheet = workbook[title]
            runs = {}
            for comments in related(package, part, "comments"):
                runs.update(comment_runs(package, comments))
            for row in sheet.iter_rows():
                for cell in row:
                    if cell.comment is not None:
                        print("\t".join(["comment", field(f"{title}!{cell.coordinate}"), field(cell.comment.author),
                                         field(cell.comment.text), field(runs.get(cell.coordinate, ""))]))
            for table in sheet.tables.values():
                style = table.tableStyleInfo.name if table.tableStyleInfo is not None else ""
                columns = "|".join(column.name for column in table.tableColumns)
                print("\t".join(["table", field(title), field(table.displayName), table.ref, style, field(columns)]))
            tree = ET.fromstring(package.read(part))
            for group in tree.iter(X14 + "sparklineGroup"):
                points = ",".join(p for p in POINTS if group.get(p) in ("1", "true"))
                for line in group.iter(X14 + "sparkline"):
                    print("\t".join(["sparkline", field(title), group.get("type", "line"), points,
                                     field(line.findtext(XM + "f")), line.findtext(XM + "sqref")]))
    return 0


def office_objects(outdir, book):
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        return SKIP
    saved = office_resave(outdir, book)
    return 1 if saved is None else print_objects(saved)


TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
FORM = "{urn:oasis:names:tc:opendocument:xmlns:form:1.0}"


def office_controls(outdir, book):
    import xml.etree.ElementTree as ET

    office = shutil.which("soffice") or shutil.which("libreoffice")
    if office is None:
        return SKIP
    with tempfile.TemporaryDirectory() as profile:
        result = subprocess.run([office, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                                 "--convert-to", "ods", "--outdir", outdir, book],
                                capture_output=True, text=True, timeout=300)
    converted = os.path.join(outdir, os.path.splitext(os.path.basename(book))[0] + ".ods")
    if not os.path.exists(converted):
        print(result.stdout, result.stderr, "not converted:", book, file=sys.stderr)
        return 1
    with zipfile.ZipFile(converted) as package:
        content = ET.fromstring(package.read("content.xml"))
    for sheet in content.iter(TABLE + "table"):
        for forms in sheet.iter(FORM + "form"):
            for control in forms:
                element = re.sub(r"^\{[^}]*\}", "", control.tag)
                if element == "properties":
                    continue
                label = control.get(FORM + "label", "")
                state = control.get(FORM + "current-state", control.get(FORM + "state", ""))
                print("\t".join(["control", field(sheet.get(TABLE + "name")), element, field(label), state]))
    return 0


ORDERED_PARTS = (r"xl/worksheets/sheet\d+\.xml$", r"xl/comments\d+\.xml$", r"xl/tables/table\d+\.xml$")


def child_orders(book):
    """Per kind of part, the sequences of the local names of its parts' root children."""
    import xml.etree.ElementTree as ET

    orders = {pattern: [] for pattern in ORDERED_PARTS}
    with zipfile.ZipFile(book) as package:
        for name in package.namelist():
            for pattern in ORDERED_PARTS:
                if re.search(pattern, name):
                    root = ET.fromstring(package.read(name))
                    orders[pattern].append([re.sub(r"^\{[^}]*\}", "", child.tag) for child in root])
    return orders


def compare_order(book, references):
    before = {pattern: set() for pattern in ORDERED_PARTS}
    for reference in references:
        for pattern, sequences in child_orders(reference).items():
            for sequence in sequences:
                before[pattern] |= {(a, b) for i, a in enumerate(sequence) for b in sequence[i + 1:] if a != b}
    wrong = 0
    for pattern, sequences in child_orders(book).items():
        for sequence in sequences:
            for i, a in enumerate(sequence):
                for b in sequence[i + 1:]:
                    if (b, a) in before[pattern] and (a, b) not in before[pattern]:
                        print("\t".join([pattern, a, b]))
                        wrong += 1
    return 1 if wrong else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "objects":
        return print_objects(argv[2])
    if len(argv) == 4 and argv[1] == "office-objects":
        return office_objects(argv[2], argv[3])
    if len(argv) >= 4 and argv[1] == "order":
        return compare_order(argv[2], argv[3:])
    if len(argv) == 4 and argv[1] == "office-controls":
        return office_controls(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
