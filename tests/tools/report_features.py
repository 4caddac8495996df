#!/usr/bin/python3
"""What openpyxl reads of a workbook's conditional formats, defined names,
print areas and outlines, as "KEY<tab>VALUE" lines.

  report_features.py BOOK

Rules are keyed SHEET.cfPRIORITY; names name.NAME; print areas
SHEET.print_area; outlined or hidden rows SHEET.row.N, columns SHEET.col.L.
Exit status 77 when openpyxl is missing.
"""
import sys

SKIP = 77


def emit(key, value):
    print(f"{key}\t{value}")


def rgb(color):
    return None if color is None else color.rgb


def cfvos(cfvo):
    return " ".join(f"{v.type}:{v.val}" if v.val is not None else v.type for v in cfvo)


def dump_rule(key, sqref, rule, dxfs):
    emit(f"{key}.sqref", sqref)
    emit(f"{key}.type", rule.type)
    for name in ("operator", "rank", "percent", "bottom", "text"):
        value = getattr(rule, name)
        if value not in (None, False):
            emit(f"{key}.{name}", value)
    if rule.aboveAverage is not None:
        emit(f"{key}.aboveAverage", rule.aboveAverage)
    if rule.formula:
        emit(f"{key}.formula", "|".join(rule.formula))
    if rule.dxfId is not None:
        dxf = dxfs[rule.dxfId]
        if dxf.font is not None:
            emit(f"{key}.font.color", rgb(dxf.font.color))
            emit(f"{key}.font.style", f"b={bool(dxf.font.b)} i={bool(dxf.font.i)} u={dxf.font.u}")
        if dxf.fill is not None:
            emit(f"{key}.fill", f"{dxf.fill.patternType} {rgb(dxf.fill.bgColor)}")
        if dxf.border is not None:
            emit(f"{key}.border", f"{dxf.border.left.style} {rgb(dxf.border.left.color)}")
    if rule.dataBar is not None:
        emit(f"{key}.dataBar", f"{cfvos(rule.dataBar.cfvo)} {rgb(rule.dataBar.color)}")
    if rule.colorScale is not None:
        colors = " ".join(rgb(c) for c in rule.colorScale.color)
        emit(f"{key}.colorScale", f"{cfvos(rule.colorScale.cfvo)} {colors}")
    if rule.iconSet is not None:
        emit(f"{key}.iconSet", f"{rule.iconSet.iconSet} {cfvos(rule.iconSet.cfvo)}")


def main(argv):
    try:
        import openpyxl
    except ImportError:
        return SKIP
    book = openpyxl.load_workbook(argv[1])
    dxfs = book._differential_styles.styles
    for name, definition in book.defined_names.items() if hasattr(book.defined_names, "items") else \
            ((d.name, d) for d in book.defined_names.definedName):
        emit(f"name.{name}", definition.attr_text)
    for sheet in book.worksheets:
        title = sheet.title
        for cf in sheet.conditional_formatting:
            for rule in cf.rules:
                dump_rule(f"{title}.cf{rule.priority}", str(cf.sqref), rule, dxfs)
        if sheet.print_area:
            emit(f"{title}.print_area", sheet.print_area)
        emit(f"{title}.outline", f"{sheet.sheet_format.outlineLevelRow} {sheet.sheet_format.outlineLevelCol}")
        for index, row in sorted(sheet.row_dimensions.items()):
            if row.outline_level or row.hidden or row.collapsed:
                emit(f"{title}.row.{index}", f"{row.outline_level} {row.hidden} {row.collapsed}")
        for letter, column in sorted(sheet.column_dimensions.items()):
            if column.outline_level or column.hidden or column.collapsed:
                emit(f"{title}.col.{letter}:{column.max}", f"{column.outline_level} {column.hidden} {column.collapsed}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
