#!/usr/bin/python3
"""What differs between a workbook and the one its decompiled statements made
again, as openpyxl reads both: one "KIND<tab>SHEET<tab>PLACE<tab>DETAIL" line
per difference.

  statement_roundtrip.py [--deep] ORIGINAL REBUILT [ORIGINAL REBUILT ...]

With more than one pair each line starts with the pair's number and a tab;
a pair openpyxl cannot read gives "N<tab>unreadable<tab>...".

KIND is value (values and their types, formulas by their text), format
(number format code), font, fill, border, alignment, protection, merge,
width, height, hidden, outline, sheet (names, order, visibility), view,
validation, conditional, name, print_area, filter; with --deep also link,
page, and the validations, conditional formats and names by their whole
meaning rather than their count. Formats are compared by
meaning: a vertical alignment of bottom is none, the built-in codes as the
library spells them. At most LIMIT cells of each sheet are compared. Exit
status 77 when openpyxl is missing.
"""
import re
import sys
import warnings
from xml.etree import ElementTree

SKIP = 77
LIMIT = 20000
WIDTH_STEP = 0.0005 + 1e-9  # widths are written to three decimals

try:
    import openpyxl
    from openpyxl.styles.colors import COLOR_INDEX
    from openpyxl.utils import get_column_letter, range_boundaries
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


ESCAPE = re.compile(r"_x[0-9A-Fa-f]{4}_")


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
    # openpyxl leaves the escapes of characters XML cannot hold as written, in either case of hex digits.
    return ("s", ESCAPE.sub(lambda m: m.group(0).upper().replace("_X", "_x"), str(v).replace("\r\n", "\n")))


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


def frozen_split(sheet):
    """The rows and columns a frozen pane holds: where its lower pane is scrolled is no setting."""
    pane = sheet.sheet_view.pane
    if pane is None or pane.state not in ("frozen", "frozenSplit"):
        return None
    return (int(pane.xSplit or 0), int(pane.ySplit or 0))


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
    frozen = [frozen_split(s) for s in (a, b)]
    if frozen[0] != frozen[1]:
        emit("view", name, "freeze", f"{frozen[0]} {frozen[1]}")
    tabs = [color(s.sheet_properties.tabColor, s.parent, False) for s in (a, b)]
    if tabs[0] != tabs[1]:
        emit("view", name, "tab", f"{tabs[0]} {tabs[1]}")
    # By the areas validated: one validation over several areas is as several over one each.
    validated = [sum(len(str(v.sqref).split()) for v in s.data_validations.dataValidation) for s in (a, b)]
    if validated[0] != validated[1]:
        emit("validation", name, "", f"{validated[0]} {validated[1]}")
    rules_a = sum(len(r.rules) for r in a.conditional_formatting)
    rules_b = sum(len(r.rules) for r in b.conditional_formatting)
    if rules_a != rules_b:
        emit("conditional", name, "", f"{rules_a} {rules_b}")
    if str(a.print_area or "") != str(b.print_area or ""):
        emit("print_area", name, "", f"{a.print_area} {b.print_area}")
    if (a.auto_filter.ref or None) != (b.auto_filter.ref or None):
        emit("filter", name, "", f"{a.auto_filter.ref} {b.auto_filter.ref}")


def rgb(c):
    return c.rgb[-6:].upper() if c is not None and isinstance(c.rgb, str) else None


def bound(formula):
    """A bound by meaning: a number to the fifteen digits the application writes (8:00 is 0.333333333333333)."""
    try:
        return f"{float(formula):.15g}"
    except (TypeError, ValueError):
        return formula


def validations(sheet):
    """Each area validated, with its validation's meaning."""
    for v in sheet.data_validations.dataValidation:
        operator = v.operator or "between"
        two = v.type != "list" and operator in ("between", "notBetween")
        meaning = (v.type, operator if v.type != "list" else None, bound(v.formula1),
                   bound(v.formula2) if two else None,
                   bool(v.allow_blank), bool(v.showErrorMessage), v.errorStyle or "stop", v.prompt or None,
                   v.error or None)
        for area in str(v.sqref).split():
            yield area, meaning


def threshold(value):
    """A threshold by meaning: the lowest and highest values take no value."""
    return (value.type, None if value.type in ("min", "max") else value.val)


def rules(sheet):
    book = sheet.parent
    rgb = lambda c: color(c, book, False)  # noqa: E731 - by meaning, as the cells' colours
    found = []
    for formatting in sheet.conditional_formatting:
        for r in formatting.rules:
            font = fill = None
            if r.dxf is not None and r.dxf.font is not None:
                font = (bool(r.dxf.font.b), bool(r.dxf.font.i), r.dxf.font.u, rgb(r.dxf.font.color))
            if r.dxf is not None and r.dxf.fill is not None:
                fill = rgb(r.dxf.fill.bgColor) or rgb(r.dxf.fill.fgColor)
            scale = None
            if r.colorScale is not None:
                scale = ([threshold(v) for v in r.colorScale.cfvo], [rgb(c) for c in r.colorScale.color])
            elif r.dataBar is not None:
                scale = ([threshold(v) for v in r.dataBar.cfvo], [rgb(r.dataBar.color)])
            elif r.iconSet is not None:
                scale = (r.iconSet.iconSet, [threshold(v) for v in r.iconSet.cfvo])
            # What each type reads; writers add the attributes of other types with neutral values.
            meaning = (r.type, font, fill, repr(scale))
            if r.type == "cellIs":
                meaning += (r.operator, [f.replace("$", "") for f in r.formula])
            elif r.type == "expression":
                meaning += ([f.replace("$", "") for f in r.formula],)
            elif r.type == "top10":
                meaning += (r.rank, bool(r.percent), bool(r.bottom))
            elif r.type == "aboveAverage":
                meaning += (r.aboveAverage is not False,)
            elif r.type in ("containsText", "notContainsText", "beginsWith", "endsWith"):
                meaning += (r.text,)
            found.append((r.priority or 0, str(formatting.sqref), meaning))
    return [(place, meaning) for _, place, meaning in sorted(found, key=lambda rule: rule[0])]


def links(sheet):
    """A link by the address it opens: a place in another file is that file's address and its fragment."""
    found = {}
    for cell in sheet._cells.values():
        link = cell.hyperlink
        if link is not None:
            found[cell.coordinate] = (f"{link.target}#{link.location}", None) if link.target and link.location \
                else (link.target, link.location)
    return found


# Margins a sheet without its own takes: openpyxl's stand-ins for a missing element, and the application's
# defaults the library writes then. Both mean the application's own.
DEFAULT_MARGINS = ((0.75, 0.75, 1.0, 1.0, 0.5, 0.5), (0.70866, 0.70866, 0.74803, 0.74803, 0.31496, 0.31496))


def page_margins(margins):
    found = tuple(round(getattr(margins, side), 5) for side in ("left", "right", "top", "bottom", "header", "footer"))
    return None if found in DEFAULT_MARGINS else found


def page(sheet):
    setup, margins = sheet.page_setup, sheet.page_margins
    fit = sheet.sheet_properties.pageSetUpPr is not None and bool(sheet.sheet_properties.pageSetUpPr.fitToPage)
    return {
        "orientation": setup.orientation or "portrait",
        "scale": None if fit else int(setup.scale or 100),
        "fit": (int(setup.fitToWidth if setup.fitToWidth is not None else 1),
                int(setup.fitToHeight if setup.fitToHeight is not None else 1)) if fit else None,
        "margins": page_margins(margins),
        "titles": tuple((t or "").replace("$", "") for t in (sheet.print_title_rows, sheet.print_title_cols)),
        "header": tuple((part.left.text, part.center.text, part.right.text) for part in (sheet.oddHeader, sheet.oddFooter)),
    }


def compare_deeply(name, a, b):
    if sorted(validations(a)) != sorted(validations(b)):
        found = dict(validations(b))
        for place, meaning in validations(a):
            if found.get(place) != meaning:
                emit("validation", name, place, f"{meaning!r} {found.get(place)!r}")
    # Each rule the other book lacks, by its place; the same rules in another order once.
    ra, rb = rules(a), rules(b)
    unmatched = list(rb)
    for x in ra:
        if x in unmatched:
            unmatched.remove(x)
        else:
            emit("conditional", name, x[0].split()[0], f"{x!r} None")
    for y in unmatched:
        emit("conditional", name, y[0].split()[0], f"None {y!r}")
    if sorted(map(repr, ra)) == sorted(map(repr, rb)) and ra != rb:
        emit("conditional", name, "", f"order {ra!r} {rb!r}")
    la, lb = links(a), links(b)
    for ref in sorted(set(la) | set(lb)):
        if la.get(ref) != lb.get(ref):
            emit("link", name, ref, f"{la.get(ref)!r} {lb.get(ref)!r}")
    pa, pb = page(a), page(b)
    for field in pa:
        if pa[field] != pb[field]:
            emit("page", name, field, f"{pa[field]!r} {pb[field]!r}")


def area_text(area):
    """An area as it is meant: no "$", its corners top left and bottom right, a range of one cell (U2:U2) the cell."""
    text = area.replace("$", "")
    try:
        left, top, right, bottom = range_boundaries(text)
    except (TypeError, ValueError):
        return text
    if None in (left, top, right, bottom):
        return text
    left, right = sorted((left, right))
    top, bottom = sorted((top, bottom))
    first, last = f"{get_column_letter(left)}{top}", f"{get_column_letter(right)}{bottom}"
    return first if first == last else f"{first}:{last}"


def defined_names(book):
    found = {}
    for defined in book.defined_names.definedName:
        try:
            places = sorted((sheet, area_text(area)) for sheet, area in defined.destinations)
        except Exception:  # a name of a formula: by its text
            places = defined.attr_text
        found[(defined.name, defined.localSheetId)] = places
    return found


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
    # A sheet one book lacks by its name, so that a note on that sheet names it.
    for name in names_a:
        if name not in names_b:
            emit("sheet", name, "", "not in the book made again")
    for name in names_b:
        if name not in names_a:
            emit("sheet", name, "", "not in the original")
    if [n for n in names_a if n in names_b] != [n for n in names_b if n in names_a]:
        emit("sheet", "", "", f"{names_a} {names_b}")
    for name in names_a:
        if name in names_b:
            compare_sheet(name, a[name], b[name])
            if DEEP:
                compare_deeply(name, a[name], b[name])
    if DEEP:
        defined_a, defined_b = defined_names(a), defined_names(b)
        for key in sorted(set(defined_a) | set(defined_b), key=repr):
            if defined_a.get(key) != defined_b.get(key):
                local = key[1] if key[1] is not None and key[1] < len(names_a) else None
                emit("name", names_a[local] if local is not None else "", key[0], f"{defined_a.get(key)!r} {defined_b.get(key)!r}")
        return
    defined_a = sorted(n for n in a.defined_names)
    defined_b = sorted(n for n in b.defined_names)
    if defined_a != defined_b:
        emit("name", "", "", f"{defined_a} {defined_b}")


DEEP = False


def main():
    global PREFIX, DEEP
    arguments = sys.argv[1:]
    DEEP = bool(arguments) and arguments[0] == "--deep"
    arguments = arguments[1:] if DEEP else arguments
    if len(arguments) < 2 or len(arguments) % 2 == 1:
        print(__doc__, file=sys.stderr)
        return 2
    warnings.simplefilter("ignore")
    pairs = list(zip(arguments[0::2], arguments[1::2]))
    for number, (original, rebuilt) in enumerate(pairs):
        PREFIX = f"{number}\t" if len(pairs) > 1 else ""
        try:
            compare(original, rebuilt)
        except Exception as error:  # a book openpyxl cannot read is reported, not fatal
            emit("unreadable", "", "", repr(error)[:200])
    return 0


if __name__ == "__main__":
    sys.exit(main())
