#!/usr/bin/python3
"""What differs between a workbook and the one its decompiled statements made
again, as openpyxl reads both: one "KIND<tab>SHEET<tab>PLACE<tab>DETAIL" line
per difference.

  statement_roundtrip.py ORIGINAL REBUILT [ORIGINAL REBUILT ...]

With more than one pair each line starts with the pair's number and a tab;
a pair openpyxl cannot read gives "N<tab>unreadable<tab>...".

KIND is value (values and their types, formulas by their text), format
(number format code), font, fill, border, alignment, protection, merge,
width, height, hidden, outline, sheet (names, order, visibility), view,
validation, conditional, name, print_area, filter. Formats are compared by
meaning: a vertical alignment of bottom is none, the built-in codes as the
library spells them. At most LIMIT cells of each sheet are compared. Exit
status 77 when openpyxl is missing.
"""
import sys
import warnings
from xml.etree import ElementTree

SKIP = 77
LIMIT = 20000
WIDTH_STEP = 0.0005 + 1e-9  # widths are written to three decimals

try:
    import openpyxl
    from openpyxl.styles.colors import COLOR_INDEX
    from openpyxl.utils import get_column_letter
except ImportError:
    sys.exit(SKIP)

# How the library spells the built-in formats that a Japanese spreadsheet defines its own way.
JAPANESE_BUILTINS = {
    5: '"¥"#,##0;"¥"\\-#,##0',
    6: '"¥"#,##0;[Red]"¥"\\-#,##0',
    7: '"¥"#,##0.00;"¥"\\-#,##0.00',
    8: '"¥"#,##0.00;[Red]"¥"\\-#,##0.00',
    14: "yyyy/m/d",
    37: "#,##0 ;(#,##0)",
    38: "#,##0 ;[Red](#,##0)",
    39: "#,##0.00 ;(#,##0.00)",
    40: "#,##0.00 ;[Red](#,##0.00)",
    22: "yyyy/m/d h:mm",
    41: '_ * #,##0_ ;_ * \\-#,##0_ ;_ * "-"_ ;_ @_ ',
    42: '_ "¥"* #,##0_ ;_ "¥"* \\-#,##0_ ;_ "¥"* "-"_ ;_ @_ ',
    43: '_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * "-"??_ ;_ @_ ',
    44: '_ "¥"* #,##0.00_ ;_ "¥"* \\-#,##0.00_ ;_ "¥"* "-"??_ ;_ @_ ',
}



# The theme's colours by the index a colour's theme attribute gives.
SCHEME = ("lt1", "dk1", "lt2", "dk2", "accent1", "accent2", "accent3", "accent4", "accent5", "accent6",
          "hlink", "folHlink")
DRAWING = "{http://schemas.openxmlformats.org/drawingml/2006/main}"


def theme_colors(workbook):
    """RRGGBB by theme index, with whether it is the system's colour (window text, window)."""
    if not hasattr(workbook, "_roundtrip_theme"):
        found = {}
        try:
            scheme = ElementTree.fromstring(workbook.loaded_theme).find(f".//{DRAWING}clrScheme")
            for index, tag in enumerate(SCHEME):
                entry = scheme.find(DRAWING + tag)
                for child in entry if entry is not None else ():
                    value = child.get("val") if child.tag == DRAWING + "srgbClr" else child.get("lastClr")
                    if value:
                        found[index] = (value.upper(), child.tag == DRAWING + "sysClr")
        except Exception:  # no theme, or one that does not read: its colours stay unknown
            pass
        workbook._roundtrip_theme = found
    return workbook._roundtrip_theme


def color(c, workbook=None, system_is_automatic=True):
    """A colour by meaning: RGB, an indexed colour's RGB, a theme colour's own RGB; a
    shade of a theme colour is unknown (None), as is automatic and, for text and
    lines, the system's colour that automatic shows."""
    if c is None:
        return None
    if c.type == "indexed" and isinstance(c.indexed, int):
        palette = (workbook._colors if workbook is not None and workbook._colors else None) or COLOR_INDEX
        return palette[c.indexed][-6:].upper() if c.indexed < min(64, len(palette)) else None
    if c.type == "theme" and workbook is not None and not c.tint:
        rgb, system = theme_colors(workbook).get(c.theme, (None, False))
        return None if system and system_is_automatic else rgb
    if c.type != "rgb" or c.rgb is None or not isinstance(c.rgb, str):
        return None
    return c.rgb[-6:].upper()


def number_format(cell):
    style_id = cell._style.numFmtId if cell.has_style else 0
    if style_id in JAPANESE_BUILTINS:
        return JAPANESE_BUILTINS[style_id]
    code = cell.number_format
    return None if code.lower() == "general" else code


def value(cell):
    v = cell.value
    if v is None or v == "":  # an empty text is as blank as no value
        return None
    if cell.data_type == "f":  # by its text, blanks aside (openpyxl moves a shared formula's line breaks)
        return ("f", "".join(str(v).lstrip("=").split()))
    if cell.data_type == "e":
        return ("e", str(v))
    if isinstance(v, bool):
        return ("b", v)
    if isinstance(v, (int, float)):
        return ("n", float(v))
    if hasattr(v, "isoformat"):
        # A date is a day's serial: openpyxl's date and datetime at midnight are the same value.
        text = v.isoformat()
        return ("d", text[:-9] if text.endswith("T00:00:00") else text)
    return ("s", str(v).replace("\r\n", "\n"))


def looks(cell):
    f, fill, b, a = cell.font, cell.fill, cell.border, cell.alignment
    book = cell.parent.parent
    if getattr(fill, "tagname", None) == "gradientFill":
        fill_look = ("gradient", fill.degree, tuple(color(stop.color) for stop in fill.stop))
    else:
        pattern = fill.fill_type
        fill_look = (pattern, color(fill.fgColor, book, False) if pattern not in (None, "none") else None)
    return {
        "format": number_format(cell),
        "font": (f.name, f.sz and float(f.sz), bool(f.b), bool(f.i), f.u or None, color(f.color, book)),
        "fill": fill_look,
        "border": tuple((side.style if side is not None else None) for side in (b.left, b.right, b.top, b.bottom)),
        "alignment": (a.horizontal if a.horizontal != "general" else None,
                      a.vertical if a.vertical != "bottom" else None,
                      bool(a.wrap_text), bool(a.shrink_to_fit), int(a.text_rotation or 0), int(a.indent or 0)),
        "protection": bool(cell.protection.locked) if cell.protection is not None else True,
    }


def cells(sheet):
    found = {}
    for (row, column), cell in sorted(sheet._cells.items()):
        if len(found) >= LIMIT:
            break
        if cell.value is None and not cell.has_style:
            continue
        found[cell.coordinate] = cell
    return found


def columns(sheet):
    """Each column a <col> of the sheet describes, by its number: openpyxl keeps a range under its first letter."""
    found = {}
    for dimension in sheet.column_dimensions.values():
        first, last = dimension.min or 0, dimension.max or 0
        if first < 1:
            continue
        for index in range(first, min(last, first + 16384) + 1):
            found[index] = dimension
    return found


def compare_sheet(name, a, b):
    ca, cb = cells(a), cells(b)
    for ref in list(ca) + [r for r in cb if r not in ca]:
        x, y = ca.get(ref) or a[ref], cb.get(ref) or b[ref]
        if value(x) != value(y):
            emit("value", name, ref, f"{value(x)!r} {value(y)!r}")
        lx, ly = looks(x), looks(y)
        for kind in lx:
            if lx[kind] != ly[kind]:
                emit(kind, name, ref, f"{lx[kind]!r} {ly[kind]!r}")
    if sorted(map(str, a.merged_cells.ranges)) != sorted(map(str, b.merged_cells.ranges)):
        emit("merge", name, "", f"{sorted(map(str, a.merged_cells.ranges))} {sorted(map(str, b.merged_cells.ranges))}")
    ca, cb = columns(a), columns(b)
    for index in sorted(set(ca) | set(cb)):
        da, db = ca.get(index), cb.get(index)
        letter = get_column_letter(index)
        hidden = (bool(da and da.hidden), bool(db and db.hidden))
        if hidden[0] != hidden[1]:
            emit("hidden", name, letter, f"{hidden[0]} {hidden[1]}")
        # A column without a width of its own shows the sheet's default, whatever the other book writes for it.
        if da is not None and da.customWidth and abs((da.width or 0) - ((db.width if db else 0) or 0)) > WIDTH_STEP:
            emit("width", name, letter, f"{da.width} {db.width if db else None}")
        levels = ((da and da.outlineLevel) or 0, (db and db.outlineLevel) or 0)
        if levels[0] != levels[1]:
            emit("outline", name, letter, f"{levels[0]} {levels[1]}")
    for index in set(a.row_dimensions) | set(b.row_dimensions):
        da, db = a.row_dimensions[index], b.row_dimensions[index]
        if bool(da.hidden) != bool(db.hidden):
            emit("hidden", name, str(index), f"{da.hidden} {db.hidden}")
        if da.customHeight and da.ht != db.ht:
            emit("height", name, str(index), f"{da.ht} {db.ht}")
        if (da.outlineLevel or 0) != (db.outlineLevel or 0):
            emit("outline", name, str(index), f"{da.outlineLevel} {db.outlineLevel}")
    if a.sheet_state != b.sheet_state:
        emit("sheet", name, "", f"{a.sheet_state} {b.sheet_state}")
    # A view without a zoom shows 100%, and one that does not hide the grid shows it.
    for field, default in (("zoomScale", 100), ("showGridLines", True)):
        shown = [getattr(view, field) for view in (a.sheet_view, b.sheet_view)]
        if (default if shown[0] is None else shown[0]) != (default if shown[1] is None else shown[1]):
            emit("view", name, field, f"{shown[0]} {shown[1]}")
    if (a.freeze_panes or None) != (b.freeze_panes or None):
        emit("view", name, "freeze", f"{a.freeze_panes} {b.freeze_panes}")
    tabs = [color(s.sheet_properties.tabColor, s.parent, False) for s in (a, b)]
    if tabs[0] != tabs[1]:
        emit("view", name, "tab", f"{tabs[0]} {tabs[1]}")
    if len(a.data_validations.dataValidation) != len(b.data_validations.dataValidation):
        emit("validation", name, "", f"{len(a.data_validations.dataValidation)} {len(b.data_validations.dataValidation)}")
    rules_a = sum(len(r.rules) for r in a.conditional_formatting)
    rules_b = sum(len(r.rules) for r in b.conditional_formatting)
    if rules_a != rules_b:
        emit("conditional", name, "", f"{rules_a} {rules_b}")
    if str(a.print_area or "") != str(b.print_area or ""):
        emit("print_area", name, "", f"{a.print_area} {b.print_area}")
    if (a.auto_filter.ref or None) != (b.auto_filter.ref or None):
        emit("filter", name, "", f"{a.auto_filter.ref} {b.auto_filter.ref}")


PREFIX = ""


def emit(kind, sheet, place, detail):
    print(f"{PREFIX}{kind}\t{sheet}\t{place}\t{detail}")


def compare(original, rebuilt):
    a = openpyxl.load_workbook(original)
    b = openpyxl.load_workbook(rebuilt)
    names_a = [s.title for s in a.worksheets]
    names_b = [s.title for s in b.worksheets]
    if not names_a:
        emit("unreadable", "", "", "openpyxl finds no worksheet in the original")
        return
    if names_a != names_b:
        emit("sheet", "", "", f"{names_a} {names_b}")
    for name in names_a:
        if name in names_b:
            compare_sheet(name, a[name], b[name])
    defined_a = sorted(n for n in a.defined_names)
    defined_b = sorted(n for n in b.defined_names)
    if defined_a != defined_b:
        emit("name", "", "", f"{defined_a} {defined_b}")


def main():
    global PREFIX
    if len(sys.argv) < 3 or len(sys.argv) % 2 == 0:
        print(__doc__, file=sys.stderr)
        return 2
    warnings.simplefilter("ignore")
    pairs = list(zip(sys.argv[1::2], sys.argv[2::2]))
    for number, (original, rebuilt) in enumerate(pairs):
        PREFIX = f"{number}\t" if len(pairs) > 1 else ""
        try:
            compare(original, rebuilt)
        except Exception as error:  # a book openpyxl cannot read is reported, not fatal
            emit("unreadable", "", "", repr(error)[:200])
    return 0


if __name__ == "__main__":
    sys.exit(main())
