#!/usr/bin/python3
"""Judges a package saved back into itself (a template update) against the package it came from.

  template_roundtrip.py fixtures OUTDIR     write the packages the round trips start from: rich.xlsx by
                                            openpyxl (chart, image, comments, table, validation, conditional
                                            formats, defined names, merged cells, rich text, a second sheet),
                                            plain.xlsx (numbers only, no shared strings part) and office.xlsx
                                            (rich.xlsx as LibreOffice headless saves it), stored.xlsx (rich.xlsx with its members
                                            stored); prints their paths
  template_roundtrip.py compare ORIGINAL UPDATED [SHEET!CELL=VALUE ...]
                                            check that UPDATED differs from ORIGINAL only as an update of the
                                            cells given may: every part but the shared strings, the changed
                                            sheets, the content types, the workbook and its relationships is
                                            byte-identical (stored as it was) and in the same order; the changed sheets hold the
                                            same cells, mergeCells and other elements but for the cells given;
                                            the shared strings the original had are still there as written;
                                            openpyxl reads the new values and every other value unchanged
  template_roundtrip.py office OUTDIR UPDATED [SHEET!CELL=VALUE ...]
                                            LibreOffice headless opens UPDATED (saving it again) and shows the
                                            values given

Exit status 0 when the package passes, 1 with the reasons on stderr, 77 when a tool is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

SKIP = 77
MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
REL = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}"
PKG_REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"


def fixtures(outdir):
    try:
        import openpyxl
        from openpyxl.chart import BarChart, Reference
        from openpyxl.comments import Comment
        from openpyxl.drawing.image import Image
        from openpyxl.formatting.rule import CellIsRule
        from openpyxl.styles import Font, PatternFill
        from openpyxl.worksheet.datavalidation import DataValidation
        from openpyxl.worksheet.table import Table
        from openpyxl.workbook.defined_name import DefinedName
        from PIL import Image as PilImage
    except ImportError:
        return SKIP
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws.append(["Item", "Count", "Price"])
    for i in range(1, 6):
        ws.append([f"item {i}", i * 10, i * 1.25])
    ws["E1"] = 0.1 + 0.2
    ws["E2"] = True
    ws["E3"] = "=1/0"
    ws["E4"] = "  spaced text "
    ws["E5"] = "=SUM(B2:B6)"
    ws["A1"].font = Font(bold=True)
    ws["B2"].fill = PatternFill("solid", fgColor="FFFF00")
    ws.merge_cells("G1:H2")
    ws["G1"] = "merged"
    ws["A2"].comment = Comment("a comment", "author")
    table = Table(displayName="Items", ref="A1:C6")
    ws.add_table(table)
    validation = DataValidation(type="whole", operator="between", formula1="0", formula2="100")
    ws.add_data_validation(validation)
    validation.add("B2:B6")
    ws.conditional_formatting.add("C2:C6", CellIsRule(operator="greaterThan", formula=["3"], fill=PatternFill("solid", fgColor="FF0000")))
    chart = BarChart()
    chart.add_data(Reference(ws, min_col=2, min_row=1, max_row=6), titles_from_data=True)
    ws.add_chart(chart, "J2")
    picture_path = os.path.join(outdir, "picture.png")
    PilImage.new("RGB", (40, 20), (200, 30, 30)).save(picture_path)
    ws.add_image(Image(picture_path), "J20")
    ws.freeze_panes = "A2"
    ws.sheet_properties.tabColor = "1072BA"
    ws.column_dimensions["A"].width = 20
    ws.row_dimensions[3].height = 30
    wb.defined_names.append(DefinedName("Prices", attr_text="Data!$C$2:$C$6"))
    second = wb.create_sheet("Notes")
    second["A1"] = "untouched sheet"
    second["B2"] = 42
    rich = os.path.join(outdir, "rich.xlsx")
    wb.save(rich)

    plain_book = openpyxl.Workbook()
    plain_book.active["A1"] = 1
    plain_book.active["B2"] = 2.5
    plain = os.path.join(outdir, "plain.xlsx")
    plain_book.save(plain)
    # The same package with its members stored, as some writers leave them.
    stored = os.path.join(outdir, "stored.xlsx")
    with zipfile.ZipFile(rich) as source, zipfile.ZipFile(stored, "w", zipfile.ZIP_STORED) as target:
        for info in source.infolist():
            target.writestr(info.filename, source.read(info.filename))
    print(rich)
    print(plain)
    print(stored)

    office = shutil.which("soffice") or shutil.which("libreoffice")
    if office is None:
        return 0
    office_dir = os.path.join(outdir, "office")
    os.makedirs(office_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run([office, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                        "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", office_dir, rich],
                       capture_output=True, text=True, timeout=300)
    saved = os.path.join(office_dir, "rich.xlsx")
    if os.path.exists(saved):
        target = os.path.join(outdir, "office.xlsx")
        os.replace(saved, target)
        print(target)
    return 0


def parse_changes(arguments):
    changes = {}
    for argument in arguments:
        place, value = argument.split("=", 1)
        sheet, cell = place.rsplit("!", 1)
        changes[(sheet, cell)] = value
    return changes


def sheet_parts(package):
    """{sheet name: worksheet part name}, through the workbook's relationships."""
    root_rels = ET.fromstring(package.read("_rels/.rels"))
    workbook = next(r.get("Target") for r in root_rels if r.get("Type", "").endswith("/officeDocument")).lstrip("/")
    directory = workbook.rsplit("/", 1)[0] + "/" if "/" in workbook else ""
    rels_name = directory + "_rels/" + workbook[len(directory):] + ".rels"
    rels = {r.get("Id"): r.get("Target") for r in ET.fromstring(package.read(rels_name))}
    parts = {}
    for sheet in ET.fromstring(package.read(workbook)).iter(MAIN + "sheet"):
        target = rels[sheet.get(REL + "id")]
        parts[sheet.get("name")] = target.lstrip("/") if target.startswith("/") else os.path.normpath(directory + target)
    return parts, workbook, rels_name


def shared_strings(package, names):
    name = next((n for n in names if n.lower().endswith("sharedstrings.xml")), None)
    if name is None:
        return [], name
    texts = []
    for si in ET.fromstring(package.read(name)).iter(MAIN + "si"):
        texts.append("".join(t.text or "" for t in si.iter(MAIN + "t") if not any(t in r.iter() for r in si.iter(MAIN + "rPh"))))
    return texts, name


def cells_of(xml, strings):
    """{ref: (style, type, formula, value resolved)} of a worksheet part."""
    cells = {}
    root = ET.fromstring(xml)
    for c in root.iter(MAIN + "c"):
        f = c.find(MAIN + "f")
        v = c.find(MAIN + "v")
        t = c.get("t", "n")
        value = v.text if v is not None else None
        if t == "s" and value is not None:
            value = strings[int(value)]
        elif t == "inlineStr":
            value = "".join(x.text or "" for x in c.iter(MAIN + "t"))
        if t in ("s", "inlineStr", "str"):
            t = "text"
        cells[c.get("r")] = (c.get("s", "0"), t, f.text if f is not None else None, value)
    return cells, root


def other_elements(root):
    """The worksheet's elements outside the cells, as text, mergeCells and dimension left out."""
    kept = []
    for child in root:
        if child.tag in (MAIN + "sheetData", MAIN + "mergeCells", MAIN + "dimension"):
            continue
        kept.append(ET.tostring(child))
    return kept


def merges_of(root):
    return sorted(m.get("ref") for m in root.iter(MAIN + "mergeCell"))


def number_equal(a, b):
    try:
        return float(a) == float(b)
    except (TypeError, ValueError):
        return a == b


def compare(original_path, updated_path, change_args):
    changes = parse_changes(change_args)
    problems = []
    with zipfile.ZipFile(original_path) as original, zipfile.ZipFile(updated_path) as updated:
        before_names = original.namelist()
        after_names = updated.namelist()
        parts, workbook, rels_name = sheet_parts(original)
        before_strings, strings_name = shared_strings(original, before_names)
        after_strings, after_strings_name = shared_strings(updated, after_names)
        changed_sheets = {parts[sheet] for sheet, _ in changes}
        may_differ = {"[Content_Types].xml", workbook, rels_name} | changed_sheets
        if after_strings_name:
            may_differ.add(after_strings_name)
        expected_order = before_names + [n for n in after_names if n not in before_names]
        if after_names != expected_order or len(set(after_names) - set(before_names)) > 1:
            problems.append(f"parts or their order differ: {before_names} -> {after_names}")
        for name in before_names:
            if name in may_differ or name not in after_names:
                continue
            if original.read(name) != updated.read(name):
                problems.append(f"{name} is not byte-identical")
            before_info, after_info = original.getinfo(name), updated.getinfo(name)
            if (before_info.compress_type, before_info.compress_size) != (after_info.compress_type, after_info.compress_size):
                problems.append(f"{name} was not copied as it was stored")
        if strings_name:
            before_text = original.read(strings_name).decode()
            after_text = updated.read(strings_name).decode()
            for si in re.findall(r"<(?:\w+:)?si>.*?</(?:\w+:)?si>|<(?:\w+:)?si/>", before_text, re.S):
                if si not in after_text:
                    problems.append(f"shared string {si[:60]} was not kept as written")
                    break
        for sheet, part in parts.items():
            if part not in changed_sheets or part not in after_names:
                continue
            before, before_root = cells_of(original.read(part), before_strings)
            after, after_root = cells_of(updated.read(part), after_strings)
            for ref in sorted(set(before) | set(after)):
                if (sheet, ref) in changes:
                    got = after.get(ref)
                    if got is None or not number_equal(got[3], changes[(sheet, ref)]):
                        problems.append(f"{sheet}!{ref} is {got}, not {changes[(sheet, ref)]}")
                    continue
                b, a = before.get(ref), after.get(ref)
                if b is None or a is None or b[:3] != a[:3] or not number_equal(b[3], a[3]):
                    if not (b and a is None and b[3] is None and b[2] is None and b[0] == "0"):
                        problems.append(f"{sheet}!{ref} changed: {b} -> {a}")
            if merges_of(before_root) != merges_of(after_root):
                problems.append(f"{sheet}: merges {merges_of(before_root)} -> {merges_of(after_root)}")
            if other_elements(before_root) != other_elements(after_root):
                problems.append(f"{sheet}: elements outside the cells differ")
    try:
        import openpyxl
    except ImportError:
        openpyxl = None
    if openpyxl is not None:
        try:
            before_book = openpyxl.load_workbook(original_path)
            after_book = openpyxl.load_workbook(updated_path)
        except Exception as error:  # noqa: BLE001 - any failure to read is the verdict
            problems.append(f"openpyxl cannot read the package: {error}")
        else:
            for sheet in before_book.sheetnames:
                for row in before_book[sheet].iter_rows():
                    for cell in row:
                        got = after_book[sheet][cell.coordinate].value
                        if (sheet, cell.coordinate) in changes:
                            if not number_equal(str(got), changes[(sheet, cell.coordinate)]):
                                problems.append(f"openpyxl reads {sheet}!{cell.coordinate} as {got!r}")
                        elif str(got) != str(cell.value):
                            problems.append(f"openpyxl reads {sheet}!{cell.coordinate} as {got!r}, not {cell.value!r}")
    for problem in problems[:40]:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


def office(outdir, updated_path, change_args):
    office_command = shutil.which("soffice") or shutil.which("libreoffice")
    try:
        import openpyxl
    except ImportError:
        return SKIP
    if office_command is None:
        return SKIP
    with tempfile.TemporaryDirectory() as profile:
        result = subprocess.run([office_command, f"-env:UserInstallation=file://{profile}", "--headless",
                                 "--norestore", "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", outdir,
                                 updated_path], capture_output=True, text=True, timeout=300)
    saved = os.path.join(outdir, os.path.basename(updated_path))
    if not os.path.exists(saved):
        print(result.stdout, result.stderr, "LibreOffice did not open", updated_path, file=sys.stderr)
        return 1
    book = openpyxl.load_workbook(saved)
    problems = []
    for (sheet, cell), value in parse_changes(change_args).items():
        got = book[sheet][cell].value
        if not number_equal(str(got), value):
            problems.append(f"LibreOffice shows {sheet}!{cell} as {got!r}, not {value}")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


def main(argv):
    if len(argv) >= 2 and argv[0] == "fixtures":
        return fixtures(argv[1])
    if len(argv) >= 2 and argv[0] == "compare":
        return compare(argv[1], argv[2], argv[3:])
    if len(argv) >= 3 and argv[0] == "office":
        return office(argv[1], argv[2], argv[3:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
