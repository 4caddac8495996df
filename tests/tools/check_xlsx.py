#!/usr/bin/python3
"""Judges saved workbooks the way real readers do.

  check_xlsx.py verify SCHEMA_DIR BOOK...   check the package's structure and validate every XML part
                                            against the ECMA schemas (skipped when xmllint or the
                                            schemas are missing)
  check_xlsx.py cells BOOK                  print every sheet's cells as openpyxl reads them:
                                            "#sheet TITLE STATE CELLS STREAMED_CELLS" per sheet, then
                                            "CELL TYPE VALUE FORMAT" per cell (tab-separated, values
                                            with backslash escapes for tab, CR, LF and backslash)
  check_xlsx.py props BOOK                  print the book's and every sheet's settings as openpyxl reads
                                            them, "KEY VALUE" per line (tab-separated; keys "book.NAME" and
                                            "sheetN.NAME" with N from 1 in workbook order)
  check_xlsx.py formats BOOK                print what openpyxl reads of the formats and sheet settings:
                                            "SHEET!CELL ATTRIBUTE VALUE" per formatted cell (font, fill,
                                            border, alignment, number format, protection, hyperlink) and
                                            "SHEET ATTRIBUTE VALUE" per sheet setting (merges, autofilter,
                                            validations, row heights, column widths, breaks), tab-separated
  check_xlsx.py settings BOOK               print only the sheet settings of "formats", and "SHEET cells N"
                                            with the count of cells openpyxl holds for each sheet
  check_xlsx.py probe BOOK SHEET!CELL...     print the format each cell shows as openpyxl reads it, "SHEET!CELL.KEY
                                            VALUE" per line (keys source, font.size, font.bold, fill.type,
                                            fill.fg, border.bottom, number_format): a cell the sheet holds has its
                                            own format, any other the format of its row, else of its column
  check_xlsx.py office-probe OUTDIR BOOK SHEET!CELL...
                                            the same for the book as LibreOffice headless saves it again
  check_xlsx.py office-formats OUTDIR BOOK  the formats and sheet settings (as "formats" prints them) of the
                                            book as LibreOffice headless saves it again
  check_xlsx.py office OUTDIR BOOK...       convert with LibreOffice headless to CSV (one per first sheet)
  check_xlsx.py pictures BOOK               print every picture openpyxl reads: "SHEET ANCHOR COLUMN,ROW
                                            COLUMN_OFFSET,ROW_OFFSET CX,CY FORMAT" (tab-separated, EMU), in
                                            drawing order per sheet
  check_xlsx.py charts BOOK                 print every chart openpyxl reads: "SHEET TYPE SERIES" per chart,
                                            then per series "  ROLE REFERENCE CACHE" for its name, categories (or
                                            X values) and values, CACHE being "num N", "str N" (the point count) or
                                            "none", followed by " differs" when a cached point is not the cell's value
  check_xlsx.py chart-order BOOK REFERENCE...
                                            compare the order of the child elements of every chart element of
                                            BOOK's chart parts with the same elements of the reference books'
                                            chart parts; print "ELEMENT: A after B" for each pair of children the
                                            book writes in the other order, and "compared N" (the elements compared)
  check_xlsx.py office-colours OUTDIR BOOK RRGGBB...
                                            print the book's first page with LibreOffice headless, render it at
                                            96 pixels per inch and print "RRGGBB WIDTHxHEIGHT" with the extent
                                            of the pixels of each colour (0x0 when there are none)
  check_xlsx.py pdf OUTDIR BOOK             print with LibreOffice headless to PDF and report "pages N",
                                            then "pageN.size WxH" (points) and "pageN.text TEXT" per page
  check_xlsx.py peer-formulas OUTDIR BOOK   the formulas of the book as LibreOffice and openpyxl write
                                            them when they save it again, one a line
  check_xlsx.py recalc OUTDIR BOOK          let LibreOffice compute the formulas of a copy without cached
                                            values and print "SHEET!CELL STATE CACHED COMPUTED FORMULA"
                                            per formula cell (STATE agree, differ or uncached), then
                                            "#calcId ID"; fails when a cached value differs
  check_xlsx.py shown OUTDIR CASES          write the cases (lines "VALUE FORMAT SYSTEM", tab-separated,
                                            SYSTEM 1900 or 1904) with openpyxl into a book per date system,
                                            let LibreOffice headless export them to CSV as shown and print
                                            "INDEX TEXT" per case (INDEX from 0 in the order of CASES)

Exit status 0 when the books pass, 1 with the reasons on stderr, 77 when a tool is missing.
"""
import csv
import html
import math
import os
import posixpath
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

SKIP = 77
# Comma-separated UTF-8, raw values rather than as shown, every sheet to a file of its own.
CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"
# The same, the first sheet only, as shown.
SHOWN_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false"

# Part name pattern -> schema file; parts without a usable schema are only checked for well-formedness.
SCHEMAS = [
    (r"^xl/worksheets/sheet\d+\.xml$", "sml.xsd"),
    (r"^xl/styles\.xml$", "sml.xsd"),
    (r"^xl/workbook\.xml$", "sml.xsd"),
    (r"^xl/sharedStrings\.xml$", "sml.xsd"),
    (r"^xl/comments\d+\.xml$", "sml.xsd"),
    (r"^xl/tables/table\d+\.xml$", "sml.xsd"),
    (r"^xl/drawings/drawing\d+\.xml$", "dml-spreadsheetDrawing.xsd"),
    (r"^xl/charts/chart\d+\.xml$", "dml-chart.xsd"),
    (r"^xl/theme/theme\d+\.xml$", "dml-main.xsd"),
    (r"^\[Content_Types\]\.xml$", "opc-contentTypes.xsd"),
    (r"\.rels$", "opc-relationships.xsd"),
    (r"^docProps/app\.xml$", "shared-documentPropertiesExtended.xsd"),
]


def schema_for(name):
    for pattern, schema in SCHEMAS:
        if re.search(pattern, name):
            return schema
    return None


MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
REL = "{http://schemas.openxmlformats.org/package/2006/relationships}"
TYPES = "{http://schemas.openxmlformats.org/package/2006/content-types}"


def resolve(source, target):
    if target.startswith("/"):
        return target[1:]
    base = posixpath.dirname(source.replace("_rels/", "").rsplit(".rels", 1)[0])
    return posixpath.normpath(posixpath.join(base, target))


def check_structure(book, package, failures):
    import xml.etree.ElementTree as ET

    names = package.namelist()
    if len(names) != len(set(names)):
        failures.append(f"{book}: duplicate part names")
    trees = {}
    for name in names:
        if name.endswith((".xml", ".rels", ".vml")):
            try:
                trees[name] = ET.fromstring(package.read(name).decode("utf-8"))
            except (UnicodeDecodeError, ET.ParseError) as error:
                failures.append(f"{book}:{name}: not well-formed UTF-8 XML: {error}")
    types = trees.get("[Content_Types].xml")
    if types is None:
        failures.append(f"{book}: no [Content_Types].xml")
        return
    defaults = {d.get("Extension").lower() for d in types.iter(TYPES + "Default")}
    overrides = {o.get("PartName") for o in types.iter(TYPES + "Override")}
    for name in names:
        if name == "[Content_Types].xml" or name.endswith("/"):
            continue
        if "/" + name not in overrides and name.rsplit(".", 1)[-1].lower() not in defaults:
            failures.append(f"{book}:{name}: no content type")
    for part in overrides:
        if part[1:] not in names:
            failures.append(f"{book}: content type for a missing part {part}")
    for name, tree in trees.items():
        if not name.endswith(".rels"):
            continue
        ids = [r.get("Id") for r in tree.iter(REL + "Relationship")]
        if len(ids) != len(set(ids)):
            failures.append(f"{book}:{name}: duplicate relationship ids")
        for rel in tree.iter(REL + "Relationship"):
            if rel.get("TargetMode") == "External":
                continue
            if resolve(name, rel.get("Target")) not in names:
                failures.append(f"{book}:{name}: target {rel.get('Target')} is missing")
    styles = trees.get("xl/styles.xml")
    strings = trees.get("xl/sharedStrings.xml")
    xf_count = len(styles.find(MAIN + "cellXfs")) if styles is not None and styles.find(MAIN + "cellXfs") is not None else 1
    if styles is not None:
        counts = {tag: len(styles.find(MAIN + tag)) for tag in ("fonts", "fills", "borders") if styles.find(MAIN + tag) is not None}
        custom = {f.get("numFmtId") for f in styles.iter(MAIN + "numFmt")}
        for xf in styles.find(MAIN + "cellXfs") if styles.find(MAIN + "cellXfs") is not None else []:
            for attribute, tag in (("fontId", "fonts"), ("fillId", "fills"), ("borderId", "borders")):
                if int(xf.get(attribute, "0")) >= counts.get(tag, 1):
                    failures.append(f"{book}: cellXfs {attribute} {xf.get(attribute)} out of range")
            number = int(xf.get("numFmtId", "0"))
            if number >= 164 and str(number) not in custom:
                failures.append(f"{book}: numFmtId {number} is not defined")
    string_count = len(strings) if strings is not None else 0
    for name, tree in trees.items():
        if not re.match(r"xl/worksheets/sheet\d+\.xml$", name):
            continue
        for cell in tree.iter(MAIN + "c"):
            if int(cell.get("s", "0")) >= xf_count:
                failures.append(f"{book}:{name}: {cell.get('r')} style {cell.get('s')} out of range")
            if cell.get("t") == "s":
                value = cell.find(MAIN + "v")
                if value is None or not value.text or int(value.text) >= string_count:
                    failures.append(f"{book}:{name}: {cell.get('r')} shared string out of range")


MC = "{http://schemas.openxmlformats.org/markup-compatibility/2006}"
VML_EXCEL = "{urn:schemas-microsoft-com:office:excel}"
VML_CLIENT_DATA = "vml-spreadsheetDrawing.xsd"


def first_choices(text):
    """The part as a reader that knows every Requires sees it: each mc:AlternateContent
    replaced by the contents of its first mc:Choice (or of its Fallback without one)."""
    import xml.etree.ElementTree as ET

    for prefix, uri in re.findall(rb'xmlns:(\w+)="([^"]+)"', text):
        ET.register_namespace(prefix.decode(), uri.decode())
    root = ET.fromstring(text)

    def resolve(parent):
        children = list(parent)
        for child in children:
            resolve(child)
        at = 0
        for child in children:
            if child.tag != MC + "AlternateContent":
                at += 1
                continue
            chosen = child.find(MC + "Choice")
            chosen = chosen if chosen is not None else child.find(MC + "Fallback")
            parent.remove(child)
            for inner in list(chosen if chosen is not None else []):
                parent.insert(at, inner)
                at += 1

    resolve(root)
    return ET.tostring(root, encoding="utf-8")


def client_data(text):
    """Every x:ClientData element of a VML drawing as a document of its own."""
    import xml.etree.ElementTree as ET

    ET.register_namespace("x", VML_EXCEL[1:-1])
    root = ET.fromstring(text)
    return [ET.tostring(data, encoding="utf-8") for data in root.iter(VML_EXCEL + "ClientData")]


def check_schema(schema_dir, books):
    failures = []
    for book in books:
        with zipfile.ZipFile(book) as package:
            check_structure(book, package, failures)
    if shutil.which("xmllint") is None or not os.path.isdir(schema_dir):
        for failure in failures:
            print(failure, file=sys.stderr)
        return 1 if failures else SKIP
    with tempfile.TemporaryDirectory() as work:
        for book in books:
            with zipfile.ZipFile(book) as package:
                bad = package.testzip()
                if bad is not None:
                    failures.append(f"{book}: corrupt entry {bad}")
                for name in package.namelist():
                    if not (name.endswith(".xml") or name.endswith(".rels") or name.endswith(".vml")):
                        continue
                    text = package.read(name)
                    # The schema set has no xml: namespace; xml:space is what the application writes too.
                    text = text.replace(b' xml:space="preserve"', b"")
                    schema = schema_for(name)
                    if schema and b"AlternateContent" in text:
                        text = first_choices(text)
                    pieces = [(text, schema)]
                    if name.endswith(".vml") and os.path.exists(os.path.join(schema_dir, VML_CLIENT_DATA)):
                        pieces += [(data, VML_CLIENT_DATA) for data in client_data(text)]
                    for number, (piece, piece_schema) in enumerate(pieces):
                        part = os.path.join(work, "part.xml")
                        with open(part, "wb") as out:
                            out.write(piece)
                        command = ["xmllint", "--noout"]
                        if piece_schema:
                            command += ["--schema", os.path.join(schema_dir, piece_schema)]
                        result = subprocess.run(command + [part], capture_output=True, text=True)
                        if result.returncode != 0:
                            where = name if number == 0 else f"{name} (client data {number})"
                            failures.append(f"{book}:{where}: {result.stderr.strip()}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


def field(value):
    text = value.isoformat() if hasattr(value, "isoformat") else str(value)
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\r", "\\r").replace("\n", "\\n")


def dump_cells(book):
    import warnings
    import openpyxl

    with warnings.catch_warnings():
        warnings.simplefilter("error")  # a reader warning is a fault of the writer
        full = openpyxl.load_workbook(book)
        streaming = openpyxl.load_workbook(book, read_only=True)
    for sheet in full.worksheets:
        cells = [cell for row in sheet.iter_rows() for cell in row if cell.value is not None]
        # Read-only mode trusts the dimension: it must see the same values.
        streamed = sum(1 for row in streaming[sheet.title].iter_rows() for cell in row
                       if getattr(cell, "value", None) is not None)
        print("\t".join(["#sheet", field(sheet.title), sheet.sheet_state, str(len(cells)), str(streamed)]))
        for cell in cells:
            print("\t".join([cell.coordinate, cell.data_type, field(cell.value), field(cell.number_format)]))
    return 0


def emit(key, value):
    print(f"{key}\t{field(value)}")


def dump_properties(book):
    import warnings
    import xml.etree.ElementTree as ET
    import openpyxl

    with warnings.catch_warnings():
        warnings.simplefilter("error")  # a reader warning is a fault of the writer
        wb = openpyxl.load_workbook(book)
    p = wb.properties
    for name in ("creator", "lastModifiedBy", "title", "subject", "keywords", "description"):
        emit(f"book.{name}", getattr(p, name))
    emit("book.calcId", wb.calculation.calcId)
    view = wb.views[0]
    for name in ("activeTab", "xWindow", "yWindow", "windowWidth", "windowHeight"):
        emit(f"book.{name}", getattr(view, name))
    # What openpyxl does not keep: the extended properties, the write reservation and the backup switch.
    with zipfile.ZipFile(book) as package:
        app = ET.fromstring(package.read("docProps/app.xml"))
        workbook = ET.fromstring(package.read("xl/workbook.xml"))
        final = "docProps/custom.xml" in package.namelist()
    extended = "{http://schemas.openxmlformats.org/officeDocument/2006/extended-properties}"
    for name in ("Company", "Manager"):
        element = app.find(extended + name)
        emit(f"book.{name}", None if element is None else element.text)
    sharing = workbook.find(MAIN + "fileSharing")
    emit("book.reservationPassword", None if sharing is None else sharing.get("reservationPassword"))
    emit("book.backupFile", workbook.find(MAIN + "workbookPr").get("backupFile"))
    emit("book.final", final)
    for n, ws in enumerate(wb.worksheets, 1):
        key = f"sheet{n}"
        emit(f"{key}.title", ws.title)
        emit(f"{key}.state", ws.sheet_state)
        sv = ws.sheet_view
        for name in ("zoomScale", "view", "showGridLines", "showRowColHeaders", "tabSelected"):
            emit(f"{key}.{name}", getattr(sv, name))
        pane = sv.pane
        emit(f"{key}.pane", None if pane is None else
             f"{pane.xSplit} {pane.ySplit} {pane.topLeftCell} {pane.activePane} {pane.state}")
        tab = ws.sheet_properties.tabColor
        emit(f"{key}.tabColor", None if tab is None else tab.rgb)
        pr = ws.protection
        for name in ("sheet", "password", "formatCells", "formatColumns", "formatRows", "insertColumns",
                     "insertRows", "insertHyperlinks", "deleteColumns", "deleteRows", "sort", "autoFilter",
                     "pivotTables", "objects", "scenarios"):
            emit(f"{key}.protection.{name}", getattr(pr, name))
        ps = ws.page_setup
        for name in ("paperSize", "orientation", "scale", "fitToWidth", "fitToHeight", "verticalDpi"):
            emit(f"{key}.{name}", getattr(ps, name))
        emit(f"{key}.fitToPage", ws.sheet_properties.pageSetUpPr.fitToPage if ws.sheet_properties.pageSetUpPr else None)
        for name in ("left", "right", "top", "bottom", "header", "footer"):
            emit(f"{key}.margin.{name}", getattr(ws.page_margins, name))
        emit(f"{key}.print_title_rows", ws.print_title_rows)
        emit(f"{key}.print_title_cols", ws.print_title_cols)
        for side_name, side in (("header", ws.oddHeader), ("footer", ws.oddFooter)):
            for part_name in ("left", "center", "right"):
                part = getattr(side, part_name)
                emit(f"{key}.{side_name}.{part_name}",
                     None if part.text is None else f"{part.text}|{part.font}|{part.size}|{part.color}")
    return 0


def office_pdf(outdir, book):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if office is None or shutil.which("pdfinfo") is None or shutil.which("pdftotext") is None:
        return SKIP
    with tempfile.TemporaryDirectory() as profile:
        result = subprocess.run([office, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                                 "--convert-to", "pdf", "--outdir", outdir, book],
                                capture_output=True, text=True, timeout=300)
    pdf = os.path.join(outdir, os.path.splitext(os.path.basename(book))[0] + ".pdf")
    if not os.path.exists(pdf):
        print(result.stdout, result.stderr, "not printed:", book, file=sys.stderr)
        return 1
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    print(f"pages\t{pages}")
    sizes = subprocess.run(["pdfinfo", "-f", "1", "-l", str(pages), pdf], capture_output=True, text=True).stdout
    for number, width, height in re.findall(r"^Page\s+(\d+) size:\s+([\d.]+) x ([\d.]+)", sizes, re.M):
        print(f"page{number}.size\t{round(float(width))}x{round(float(height))}")
    texts = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout.split("\f")
    for number, text in enumerate(texts[:pages], 1):
        print(f"page{number}.text\t{field(text)}")
    return 0


def dump_pictures(book):
    import openpyxl
    workbook = openpyxl.load_workbook(book)
    for sheet in workbook.worksheets:
        for image in sheet._images:
            anchor = image.anchor
            start = anchor._from
            ext = anchor.ext
            print(f"{sheet.title}\t{type(anchor).__name__}\t{start.col},{start.row}\t{start.colOff},{start.rowOff}\t"
                  f"{ext.width},{ext.height}\t{image.format}")
    return 0


def cached_points(reference):
    cache = reference.numCache if hasattr(reference, "numCache") else reference.strCache
    return cache, {point.idx: point.v for point in (cache.pt if cache is not None else [])}


def cells_of(workbook, formula):
    from openpyxl.utils.cell import range_boundaries
    sheet, _, area = formula.rpartition("!")
    sheet = sheet[1:-1].replace("''", "'") if sheet.startswith("'") else sheet
    first_col, first_row, last_col, last_row = range_boundaries(area.replace("$", ""))
    worksheet = workbook[sheet]
    return [worksheet.cell(row, col).value for row in range(first_row, last_row + 1)
            for col in range(first_col, last_col + 1)]


def cache_differs(workbook, reference, numeric):
    from openpyxl.utils.datetime import to_excel
    cache, points = cached_points(reference)
    cells = cells_of(workbook, reference.f)
    if cache is None or cache.ptCount != len(cells):
        return True
    for index, value in enumerate(cells):
        if hasattr(value, "isoformat"):
            value = to_excel(value)
        if numeric and isinstance(value, (int, float)) and not isinstance(value, bool):
            if index not in points or float(points[index]) != float(value):
                return True
        elif numeric:
            if index in points:
                return True
        elif value is not None and points.get(index) != str(value):
            return True
    return False


def dump_charts(book):
    import warnings
    import openpyxl

    with warnings.catch_warnings():
        warnings.simplefilter("error")  # a reader warning is a fault of the writer
        workbook = openpyxl.load_workbook(book)
    for sheet in workbook.worksheets:
        for chart in sheet._charts:
            print(f"{sheet.title}\t{chart.tagname}\t{len(chart.series)}")
            for series in chart.series:
                name = series.tx.strRef if series.tx is not None else None
                category = series.xVal if series.xVal is not None else series.cat
                value = series.yVal if series.yVal is not None else series.val
                for role, source in (("name", name), ("cat", category), ("val", value)):
                    reference = None
                    if source is not None:
                        reference = source if role == "name" else (source.numRef or source.strRef)
                    if reference is None:
                        print(f"  {role}\t-\tnone")
                        continue
                    numeric = hasattr(reference, "numCache")
                    cache, _ = cached_points(reference)
                    kind = "none" if cache is None else f"{'num' if numeric else 'str'} {cache.ptCount}"
                    differs = " differs" if cache_differs(workbook, reference, numeric) else ""
                    print(f"  {role}\t{reference.f}\t{kind}{differs}")
    return 0


def chart_child_orders(book):
    """Per element name of the chart parts: the sequences of child names it was written with."""
    import xml.etree.ElementTree as ET
    orders = {}
    with zipfile.ZipFile(book) as package:
        for name in package.namelist():
            if not re.match(r"^xl/charts/chart\d+\.xml$", name):
                continue
            for element in ET.fromstring(package.read(name)).iter():
                children = [child.tag.split("}")[-1] for child in element]
                if children:
                    orders.setdefault(element.tag.split("}")[-1], []).append(children)
    return orders


def chart_order(book, references):
    ours = chart_child_orders(book)
    theirs = {}
    for reference in references:
        for element, sequences in chart_child_orders(reference).items():
            theirs.setdefault(element, []).extend(sequences)
    compared, conflicts = 0, set()
    for element, sequences in ours.items():
        for reference in theirs.get(element, []):
            runs = [name for index, name in enumerate(reference) if index == 0 or reference[index - 1] != name]
            if len(runs) != len(set(runs)):
                continue  # an element repeated apart (a second axis pair) fixes no order
            place = {name: index for index, name in enumerate(runs)}
            compared += 1
            for sequence in sequences:
                shared = [name for name in sequence if name in place]
                for before, after in zip(shared, shared[1:]):
                    if place[before] > place[after]:
                        conflicts.add(f"{element}: {after} after {before}")
    for conflict in sorted(conflicts):
        print(conflict)
    print(f"compared\t{compared}")
    return 1 if conflicts else 0


def office_colours(outdir, book, colours):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if office is None or shutil.which("pdftoppm") is None:
        return SKIP
    try:
        from PIL import Image
    except ImportError:
        return SKIP
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run([office, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                        "--convert-to", "pdf", "--outdir", outdir, book], capture_output=True, text=True, timeout=300)
    pdf = os.path.join(outdir, os.path.splitext(os.path.basename(book))[0] + ".pdf")
    if not os.path.exists(pdf):
        print("not printed:", book, file=sys.stderr)
        return 1
    page = os.path.join(outdir, "page")
    subprocess.run(["pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-singlefile", "-png", pdf, page], check=True)
    with Image.open(page + ".png") as rendered:
        image = rendered.convert("RGB")
    wanted = [tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4)) for colour in colours]
    boxes = [None] * len(wanted)
    width, height = image.size
    pixels = image.load()
    for y in range(height):
        for x in range(width):
            pixel = pixels[x, y]
            for i, colour in enumerate(wanted):
                if all(abs(a - b) <= 8 for a, b in zip(pixel, colour)):
                    box = boxes[i]
                    boxes[i] = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    for colour, box in zip(colours, boxes):
        extent = "0x0" if box is None else f"{box[2] - box[0] + 1}x{box[3] - box[1] + 1}"
        print(f"{colour}\t{extent}")
    return 0


def color_text(color):
    if color is None:
        return ""
    if color.type == "rgb":
        return str(color.rgb)
    return f"{color.type}:{color.value}"


def cell_formats(cell):
    font, fill, border, alignment = cell.font, cell.fill, cell.border, cell.alignment
    yield "font.name", font.name
    yield "font.size", font.sz
    yield "font.bold", font.b
    yield "font.italic", font.i
    yield "font.underline", font.u
    yield "font.color", color_text(font.color)
    if fill.tagname == "gradientFill":
        yield "fill.type", "gradient:" + fill.type
        yield "fill.degree", fill.degree
        yield "fill.stops", " ".join(f"{stop.position}={color_text(stop.color)}" for stop in fill.stop)
    else:
        yield "fill.type", fill.fill_type
        yield "fill.fg", color_text(fill.fgColor)
        yield "fill.bg", color_text(fill.bgColor)
    for side in ("left", "right", "top", "bottom", "diagonal"):
        line = getattr(border, side)
        yield f"border.{side}", f"{line.style}/{color_text(line.color)}" if line is not None and line.style else ""
    yield "border.diagonal_up", border.diagonalUp
    yield "border.diagonal_down", border.diagonalDown
    yield "align.horizontal", alignment.horizontal
    yield "align.vertical", alignment.vertical
    yield "align.wrap", alignment.wrap_text
    yield "align.shrink", alignment.shrink_to_fit
    yield "align.rotation", alignment.text_rotation
    yield "align.indent", alignment.indent
    yield "number_format", cell.number_format
    yield "locked", cell.protection.locked
    yield "type", cell.data_type
    yield "value", cell.value
    if cell.hyperlink is not None:
        yield "hyperlink", cell.hyperlink.target


def sheet_settings(sheet):
    for merged in sheet.merged_cells.ranges:
        yield "merge", str(merged)
    yield "autofilter", sheet.auto_filter.ref or ""
    for rule in sheet.data_validations.dataValidation:
        yield "validation", "|".join(str(part) for part in
                                     (rule.sqref, rule.type, rule.operator, rule.formula1, rule.formula2))
    if sheet.sheet_format.customHeight:
        yield "default_row_height", sheet.sheet_format.defaultRowHeight
    for number, row in sorted(sheet.row_dimensions.items()):
        if row.height is not None:
            yield f"row_height.{number}", row.height
        if row.hidden:
            yield f"row_hidden.{number}", True
    for letters, column in sorted(sheet.column_dimensions.items()):
        if column.width:
            yield f"column_width.{letters}", column.width
    for brk in sheet.row_breaks.brk:
        yield "row_break", brk.id
    for brk in sheet.col_breaks.brk:
        yield "column_break", brk.id


def dump_formats(book, strict=True):
    import warnings
    import openpyxl

    with warnings.catch_warnings():
        warnings.simplefilter("error" if strict else "ignore")
        workbook = openpyxl.load_workbook(book)
    for sheet in workbook.worksheets:
        for attribute, value in sheet_settings(sheet):
            print("\t".join([field(sheet.title), attribute, field(value)]))
        for row in sheet.iter_rows():
            for cell in row:
                if cell.has_style or cell.value is not None:
                    for attribute, value in cell_formats(cell):
                        print("\t".join([f"{field(sheet.title)}!{cell.coordinate}", attribute, field(value)]))
    return 0


def dump_settings(book):
    import warnings
    import openpyxl

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        workbook = openpyxl.load_workbook(book)
    for sheet in workbook.worksheets:
        for attribute, value in sheet_settings(sheet):
            print("\t".join([field(sheet.title), attribute, field(value)]))
        print("\t".join([field(sheet.title), "cells", str(len(sheet._cells))]))
    return 0


def shown_format(sheet, row, column):
    """The styled object whose format a cell shows, and where it comes from."""
    cell = sheet._cells.get((row, column))
    if cell is not None:
        return "cell", cell
    if row in sheet.row_dimensions and sheet.row_dimensions[row].customFormat:
        return "row", sheet.row_dimensions[row]
    for dimension in sheet.column_dimensions.values():
        if dimension.min and dimension.max and dimension.min <= column <= dimension.max and dimension.has_style:
            return "column", dimension
    return "none", None


def probe_formats(book, cells, strict=True):
    import warnings
    import openpyxl
    from openpyxl.utils.cell import coordinate_from_string, column_index_from_string

    with warnings.catch_warnings():
        if strict:
            warnings.simplefilter("error")  # a reader warning is a fault of the writer
        else:
            warnings.simplefilter("ignore")
        workbook = openpyxl.load_workbook(book)
    for name in cells:
        title, coordinate = name.rsplit("!", 1)
        letters, row = coordinate_from_string(coordinate)
        source, styled = shown_format(workbook[title], row, column_index_from_string(letters))
        values = {"source": source}
        if styled is not None:
            values.update({
                "font.size": styled.font.sz, "font.bold": styled.font.b, "fill.type": styled.fill.fill_type,
                "fill.fg": color_text(styled.fill.fgColor),
                "border.bottom": styled.border.bottom.style if styled.border.bottom is not None else "",
                "number_format": styled.number_format,
            })
        for key, value in values.items():
            print(f"{name}.{key}\t{field(value)}")
    return 0


def office_resave(outdir, book):
    """The book as LibreOffice headless saves it again into OUTDIR: its path, None when not saved."""
    office = shutil.which("soffice") or shutil.which("libreoffice")
    with tempfile.TemporaryDirectory() as profile:
        result = subprocess.run([office, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                                 "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", outdir, book],
                                capture_output=True, text=True, timeout=300)
    saved = os.path.join(outdir, os.path.basename(book))
    if not os.path.exists(saved):
        print(result.stdout, result.stderr, "not saved:", book, file=sys.stderr)
        return None
    return saved


def office_probe(outdir, book, cells):
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        return SKIP
    saved = office_resave(outdir, book)
    return 1 if saved is None else probe_formats(saved, cells, strict=False)


def office_formats(outdir, book):
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        return SKIP
    saved = office_resave(outdir, book)
    return 1 if saved is None else dump_formats(saved, strict=False)


def office_convert(outdir, books):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if office is None:
        return SKIP
    with tempfile.TemporaryDirectory() as profile:
        command = [office, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                   "--convert-to", CSV_FILTER,
                   "--outdir", outdir] + books
        result = subprocess.run(command, capture_output=True, text=True, timeout=300)
    missing = [b for b in books if not any(name.startswith(os.path.splitext(os.path.basename(b))[0])
                                           for name in os.listdir(outdir))]
    if result.returncode != 0 or missing:
        print(result.stdout, result.stderr, "not converted:", missing, file=sys.stderr)
        return 1
    return 0


CELL = re.compile(r'<c r="([A-Z]+)(\d+)"[^>]*?(?:/>|>(.*?)</c>)', re.S)
TYPED_CELL = re.compile(r'<c r="([A-Z]+)(\d+)"([^>]*?)(?:/>|>(.*?)</c>)', re.S)


def attributes(element):
    return dict(re.findall(r'([\w:]+)="([^"]*)"', element))


def worksheet_parts(package):
    """(sheet name, part name) in workbook order."""
    rels = package.read("xl/_rels/workbook.xml.rels").decode()
    targets = {a["Id"]: a["Target"] for a in map(attributes, re.findall(r"<Relationship [^>]*>", rels))}
    sheets = map(attributes, re.findall(r"<sheet [^>]*>", package.read("xl/workbook.xml").decode()))
    return [(html.unescape(a["name"]), "xl/" + targets[a["r:id"]].removeprefix("/xl/")) for a in sheets]


def column_index(letters):
    number = 0
    for letter in letters:
        number = number * 26 + ord(letter) - ord("A") + 1
    return number - 1


def office_number(text):
    # LibreOffice writes a percentage-formatted result with its sign even in raw CSV.
    text = text.strip()
    return float(text[:-1]) / 100 if text.endswith("%") else float(text)


def agree(cached, computed, kind=None):
    # A cached result of another type than a number is what LibreOffice shows.
    if kind == "str" or kind == "e":
        return cached == computed
    if kind == "b":
        return {"1": "TRUE", "0": "FALSE"}.get(cached) == computed
    try:
        return math.isclose(float(cached), office_number(computed), rel_tol=1e-12,
                            abs_tol=max(1e-300, last_place_written(computed)))
    except ValueError:
        return False


def last_place_written(text):
    """Half a unit in the last place of a number LibreOffice wrote with its most decimals (20): a smaller
    number shows only its first digits."""
    decimals = re.fullmatch(r"-?\d*\.(\d{20,})", text)
    return 0.5 * 10.0 ** -len(decimals.group(1)) if decimals else 0.0


def package_formulas(book):
    """Every formula of the package's worksheets as written, one a line (line breaks escaped)."""
    with zipfile.ZipFile(book) as package:
        for _, part in worksheet_parts(package):
            for formula in re.findall(r"<f(?: [^>]*)?>(.*?)</f>", package.read(part).decode(), re.S):
                print(html.unescape(formula).replace("\\", "\\\\").replace("\n", "\\n"))


def peer_formulas(outdir, book):
    """The book's formulas as LibreOffice and openpyxl write them when they save it again."""
    if not (shutil.which("soffice") or shutil.which("libreoffice")):
        return SKIP
    try:
        import openpyxl
    except ImportError:
        return SKIP
    saved = office_resave(outdir, book)
    if saved is None:
        return 1
    package_formulas(saved)
    again = os.path.join(outdir, "openpyxl.xlsx")
    openpyxl.load_workbook(book).save(again)
    package_formulas(again)
    return 0


def recalc_compare(outdir, book):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    if office is None:
        return SKIP
    copy = os.path.join(outdir, "uncached.xlsx")
    formulas = []  # (sheet, column, row, formula, cached or None)
    kinds = {}  # (sheet, column, row) -> the cell's type attribute
    with zipfile.ZipFile(book) as package, zipfile.ZipFile(copy, "w", zipfile.ZIP_DEFLATED) as out:
        parts = worksheet_parts(package)
        calc_id = re.search(r'calcId="(\d+)"', package.read("xl/workbook.xml").decode())
        for sheet, part in parts:
            for letters, row, attrs, body in TYPED_CELL.findall(package.read(part).decode()):
                formula = re.search(r"<f>(.*?)</f>", body or "", re.S)
                kind = re.search(r'\bt="(\w+)"', attrs)
                if kind:
                    kinds[(sheet, letters, int(row))] = kind.group(1)
                if formula:
                    cached = re.search(r"<v>(.*?)</v>", body, re.S)
                    formulas.append((sheet, letters, int(row), html.unescape(formula.group(1)),
                                     html.unescape(cached.group(1)) if cached else None))
        for item in package.infolist():
            data = package.read(item.filename)
            if item.filename in {part for _, part in parts}:
                data = re.sub(rb"(</f>)<v>[^<]*</v>", rb"\1", data)
                data = re.sub(rb'(<c r="[A-Z]+\d+"[^>]*?) t="(?:str|b|e)"([^>]*><f>)', rb"\1\2", data)
            out.writestr(item, data)
    with tempfile.TemporaryDirectory() as profile:
        result = subprocess.run([office, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                                 "--convert-to", CSV_FILTER, "--outdir", outdir, copy],
                                capture_output=True, text=True, timeout=120)
    computed = {}
    for sheet, _ in worksheet_parts(zipfile.ZipFile(copy)):
        path = os.path.join(outdir, f"uncached-{sheet}.csv")
        if not os.path.exists(path):
            print(result.stdout, result.stderr, "not converted:", path, file=sys.stderr)
            return 1
        with open(path, newline="", encoding="utf-8") as lines:
            computed[sheet] = list(csv.reader(lines))
    differ = 0
    for sheet, letters, row, formula, cached in formulas:
        rows = computed[sheet]
        column = column_index(letters)
        value = rows[row - 1][column] if row - 1 < len(rows) and column < len(rows[row - 1]) else ""
        state = "uncached" if cached is None else "agree" if agree(cached, value, kinds.get((sheet, letters, row))) else "differ"
        differ += state == "differ"
        print("\t".join([f"{sheet}!{letters}{row}", state, cached or "", value, formula]))
    print("#calcId", calc_id.group(1) if calc_id else "")
    return 1 if differ else 0


def office_shown(outdir, cases_file):
    office = shutil.which("soffice") or shutil.which("libreoffice")
    try:
        import openpyxl
        from openpyxl.utils.datetime import CALENDAR_MAC_1904
    except ImportError:
        return SKIP
    if office is None:
        return SKIP
    books = {}
    with open(cases_file, encoding="utf-8") as lines:
        for index, line in enumerate(lines):
            value, code, system = line.rstrip("\n").split("\t")
            if system not in books:
                books[system] = openpyxl.Workbook()
                if system == "1904":
                    books[system].epoch = CALENDAR_MAC_1904
            sheet = books[system].active
            sheet.append([float(value), index])
            sheet.cell(row=sheet.max_row, column=1).number_format = code
    paths = []
    for system, book in books.items():
        paths.append(os.path.join(outdir, f"shown{system}.xlsx"))
        book.save(paths[-1])
    with tempfile.TemporaryDirectory() as profile:
        result = subprocess.run([office, f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                                 "--convert-to", SHOWN_FILTER, "--outdir", outdir] + paths,
                                capture_output=True, text=True, timeout=300)
    for path in paths:
        converted = os.path.splitext(path)[0] + ".csv"
        if not os.path.exists(converted):
            print(result.stdout, result.stderr, "not converted:", path, file=sys.stderr)
            return 1
        with open(converted, encoding="utf-8", newline="") as rows:
            for text, index in csv.reader(rows):
                print(f"{index}\t{field(text)}")
    return 0


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    command = argv[1]
    if command == "verify":
        return check_schema(argv[2], argv[3:])
    if command == "cells":
        return dump_cells(argv[2])
    if command == "props":
        return dump_properties(argv[2])
    if command == "pictures":
        return dump_pictures(argv[2])
    if command == "charts":
        return dump_charts(argv[2])
    if command == "chart-order":
        return chart_order(argv[2], argv[3:])
    if command == "office-colours" and len(argv) >= 5:
        return office_colours(argv[2], argv[3], argv[4:])
    if command == "pdf" and len(argv) == 4:
        return office_pdf(argv[2], argv[3])
    if command == "formats":
        return dump_formats(argv[2])
    if command == "settings":
        return dump_settings(argv[2])
    if command == "probe":
        return probe_formats(argv[2], argv[3:])
    if command == "office-probe" and len(argv) >= 4:
        return office_probe(argv[2], argv[3], argv[4:])
    if command == "office-formats" and len(argv) == 4:
        return office_formats(argv[2], argv[3])
    if command == "office":
        return office_convert(argv[2], argv[3:])
    if command == "shown" and len(argv) == 4:
        return office_shown(argv[2], argv[3])
    if command == "peer-formulas" and len(argv) == 4:
        return peer_formulas(argv[2], argv[3])
    if command == "recalc" and len(argv) == 4:
        return recalc_compare(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
