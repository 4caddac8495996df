#!/usr/bin/python3
"""What differs in the gradient fills and in the header and footer fonts of
two workbooks, by meaning, as openpyxl reads them: one
"KIND<tab>SHEET<tab>PLACE<tab>DETAIL" line per difference, KIND "gradient"
for a cell, "header" for a section (oddHeader.left ... oddFooter.right).

  looks_by_meaning.py ORIGINAL REBUILT

A gradient by its type, its direction (the degree of a linear one, the sides
a path one starts from) and its stops (position, colour). A section by its
text, its colour (none is black) and its bold, italic, underline and double
underline, from its font code or from toggles at its start; its font name
and size where the original gives them (what the original leaves to the
default, the rebuilt book may state). Exit status 77 when openpyxl is missing.
"""
import sys
import warnings

try:
    import openpyxl
except ImportError:
    sys.exit(77)

SECTIONS = [(side, part) for side in ("oddHeader", "oddFooter") for part in ("left", "center", "right")]


def stop_color(c):
    if c is None:
        return None
    if c.type == "rgb" and isinstance(c.rgb, str):
        return c.rgb[-6:].upper()
    return f"{c.type} {c.value} {c.tint}"


def gradient(fill):
    if getattr(fill, "tagname", None) != "gradientFill":
        return None
    if fill.type == "path":
        direction = ("path", float(fill.left or 0), float(fill.right or 0), float(fill.top or 0), float(fill.bottom or 0))
    else:
        direction = ("linear", float(fill.degree or 0))
    return direction + (tuple((float(s.position), stop_color(s.color)) for s in fill.stop),)


def section(part):
    font = part.font or ""
    name, style = (font.rsplit(",", 1) + [""])[:2] if "," in font else (font, "")
    text = part.text or ""
    toggles = set()
    if "Bold" in style or "太字" in style:
        toggles.add("B")
    if "Italic" in style or "Oblique" in style or "斜体" in style:
        toggles.add("I")
    while text[:1] == "&" and text[1:2] in ("B", "I", "U", "E"):
        toggles ^= {text[1]}
        text = text[2:]
    return {"text": text, "name": None if name in ("", "-") else name, "size": part.size,
            "color": (part.color or "000000").upper(), "style": "".join(sorted(toggles))}


def emit(kind, sheet, place, detail):
    print(f"{kind}\t{sheet}\t{place}\t{detail}")


def compare(a, b):
    for sheet in a.worksheets:
        if sheet.title not in b.sheetnames:
            continue
        other = b[sheet.title]
        for (row, column), cell in sorted(sheet._cells.items()):
            x, y = gradient(cell.fill), gradient(other.cell(row, column).fill)
            if x != y:
                emit("gradient", sheet.title, cell.coordinate, f"{x!r} {y!r}")
        for side, part in SECTIONS:
            x = section(getattr(getattr(sheet, side), part))
            y = section(getattr(getattr(other, side), part))
            differs = [key for key in x if x[key] != y[key] and (x[key] is not None or key not in ("name", "size"))]
            if differs:
                emit("header", sheet.title, f"{side}.{part}", f"{x!r} {y!r}")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    warnings.simplefilter("ignore")
    compare(openpyxl.load_workbook(sys.argv[1]), openpyxl.load_workbook(sys.argv[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
