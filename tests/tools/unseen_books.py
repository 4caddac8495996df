#!/usr/bin/python3
"""Workbooks nobody made by hand for the decompiler's round trip: openpyxl
writes books of every feature the statements cover (sheets of several
states, values of every type, formulas, number formats, fonts, fills,
borders, alignment, merges, sizes, outlines, validations, the auto filter,
links, conditional formats of every kind, names, print areas, page setup,
titles, headers and footers, book properties), and LibreOffice, where it is
installed, saves them again its own way and imports a CSV of typed values.

  unseen_books.py DIR

Prints the path of each book written, one a line. Exit status 77 when
openpyxl is missing.
"""
import datetime
import os
import random
import shutil
import subprocess
import sys

SKIP = 77
try:
    from openpyxl import Workbook
    from openpyxl.styles import Font, PatternFill, Border, Side, Alignment, Protection, GradientFill
    from openpyxl.formatting.rule import CellIsRule, FormulaRule, ColorScaleRule, DataBarRule, IconSetRule, Rule
    from openpyxl.styles.differential import DifferentialStyle
    from openpyxl.worksheet.datavalidation import DataValidation
    from openpyxl.workbook.defined_name import DefinedName
    from openpyxl.worksheet.properties import PageSetupProperties
except ImportError:
    sys.exit(SKIP)

def book_of_reports():
    wb = Workbook()
    ws = wb.active; ws.title = "売上"
    ws.sheet_properties.tabColor = "FF0000"
    ws.sheet_view.zoomScale = 85
    ws.freeze_panes = "B2"
    ws.sheet_view.showGridLines = False
    heads = ["日付", "品名", "数量", "単価", "金額", "済", "誤り"]
    for i, h in enumerate(heads, 1):
        c = ws.cell(1, i, h); c.font = Font(name="MS Gothic", bold=True, size=12, color="FFFFFF")
        c.fill = PatternFill("solid", fgColor="1F4E78"); c.alignment = Alignment(horizontal="center", vertical="center", wrap_text=True)
        c.border = Border(bottom=Side(style="double"), top=Side(style="thin"))
    for r in range(2, 40):
        ws.cell(r, 1, datetime.date(2024, 4, 1) + datetime.timedelta(days=r)).number_format = "yyyy/m/d"
        ws.cell(r, 2, random.choice(["りんご", "みかん", "Banana", "=Text", "'quoted", "1,234", "2024/1/1", "TRUE", "a\nb", " lead", "trail ", "#N/A", "x\"y", "\\back", "$HOME"]))
        ws.cell(r, 3, r * 3)
        ws.cell(r, 4, round(random.random() * 1000, 4)).number_format = "#,##0.00"
        ws.cell(r, 5, f"=C{r}*D{r}").number_format = '"¥"#,##0;[Red]-"¥"#,##0'
        ws.cell(r, 6, r % 2 == 0)
        ws.cell(r, 7, "#DIV/0!" if r % 5 == 0 else None)
        if r % 5 == 0: ws.cell(r, 7).data_type = "e"
    ws["I1"] = 0.1 + 0.2; ws["I2"] = 1e-300; ws["I3"] = -123456789012345678; ws["I4"] = 3.14159265358979
    ws["I5"] = 1e20; ws["I6"] = 0.5; ws["I6"].number_format = "0.00%"; ws["I7"] = datetime.datetime(2024, 2, 29, 13, 45, 7)
    ws["I8"] = datetime.time(10, 30, 15); ws["I9"] = 12345.678; ws["I9"].number_format = "0.00E+00"
    ws["I10"] = "=SUM(C2:C39)"; ws["I11"] = '=IF(I10>100,"多い","少ない")'; ws["I12"] = "=売上!C2+Sheet2!A1"
    ws["I13"] = "=TODAY()"; ws["I14"] = "=VLOOKUP(2,A1:B5,2,FALSE)"; ws["I15"] = "=$C$2*2"
    ws.merge_cells("K1:M2"); ws["K1"] = "結合"; ws["K1"].alignment = Alignment(horizontal="centerContinuous")
    ws.merge_cells("K4:K8")
    ws.column_dimensions["A"].width = 12.5; ws.column_dimensions["B"].width = 30; ws.column_dimensions["H"].hidden = True
    ws.column_dimensions["J"].width = 3
    ws.row_dimensions[1].height = 30; ws.row_dimensions[10].hidden = True; ws.row_dimensions[11].height = 5.25
    for r in range(20, 25): ws.row_dimensions[r].outlineLevel = 1
    for r in range(22, 24): ws.row_dimensions[r].outlineLevel = 2
    ws.column_dimensions.group("N", "P", outline_level=1, hidden=True)
    ws.auto_filter.ref = "A1:G39"
    dv = DataValidation(type="list", formula1='"A,B,C"', allow_blank=True); dv.add("B2:B10"); ws.add_data_validation(dv)
    dv2 = DataValidation(type="whole", operator="between", formula1="1", formula2="100", showErrorMessage=True, errorTitle="エラー", error="1から100"); dv2.add("C2:C39"); ws.add_data_validation(dv2)
    dv3 = DataValidation(type="decimal", operator="greaterThan", formula1="0.5"); dv3.add("D2:D39"); ws.add_data_validation(dv3)
    dv4 = DataValidation(type="date", operator="greaterThanOrEqual", formula1="45000"); dv4.add("A2:A39"); ws.add_data_validation(dv4)
    dv5 = DataValidation(type="textLength", operator="lessThanOrEqual", formula1="10", prompt="十文字まで", promptTitle="入力"); dv5.add("B11:B20"); ws.add_data_validation(dv5)
    ws["B2"].hyperlink = "https://example.com/a?b=c&d=e"
    ws["B3"].hyperlink = "mailto:x@example.com"
    red = DifferentialStyle(font=Font(color="9C0006"), fill=PatternFill(bgColor="FFC7CE"))
    ws.conditional_formatting.add("E2:E39", CellIsRule(operator="lessThan", formula=["0"], font=Font(color="FF0000", bold=True), fill=PatternFill(bgColor="FFFF00")))
    ws.conditional_formatting.add("C2:C39", CellIsRule(operator="between", formula=["10", "20"], font=Font(italic=True)))
    ws.conditional_formatting.add("C2:C39", CellIsRule(operator="equal", formula=['"x"'], border=Border(left=Side(style="thin", color="0000FF"))))
    ws.conditional_formatting.add("D2:D39", FormulaRule(formula=["$D2>500"], fill=PatternFill(bgColor="00FF00")))
    ws.conditional_formatting.add("D2:D39", ColorScaleRule(start_type="min", start_color="F8696B", end_type="max", end_color="63BE7B"))
    ws.conditional_formatting.add("C2:C39", ColorScaleRule(start_type="min", start_color="F8696B", mid_type="percentile", mid_value=50, mid_color="FFEB84", end_type="max", end_color="63BE7B"))
    ws.conditional_formatting.add("C2:C39", DataBarRule(start_type="min", end_type="max", color="638EC6"))
    ws.conditional_formatting.add("C2:C39", DataBarRule(start_type="num", start_value=0, end_type="num", end_value=100, color="FF0000"))
    ws.conditional_formatting.add("E2:E39", IconSetRule("3Arrows", "percent", [0, 33, 67]))
    ws.conditional_formatting.add("E2:E39", IconSetRule("5Rating", "percent", [0, 20, 40, 60, 80]))
    for t, extra in (("top10", dict(rank=5)), ("top10", dict(rank=10, percent=True)), ("top10", dict(rank=3, bottom=True)),
                     ("aboveAverage", {}), ("aboveAverage", dict(aboveAverage=False)), ("duplicateValues", {}), ("uniqueValues", {}),
                     ("containsText", dict(operator="containsText", text="りんご", formula=['NOT(ISERROR(SEARCH("りんご",B2)))'])),
                     ("containsBlanks", dict(formula=["LEN(TRIM(B2))=0"])), ("notContainsBlanks", dict(formula=["LEN(TRIM(B2))>0"])),
                     ("containsErrors", dict(formula=["ISERROR(B2)"]))):
        rule = Rule(type=t, dxf=red, **extra); ws.conditional_formatting.add("B2:B39", rule)
    ws.print_area = "A1:G39"
    ws.print_title_rows = "1:1"; ws.print_title_cols = "A:A"
    ws.page_setup.orientation = "landscape"; ws.page_setup.paperSize = ws.PAPERSIZE_A3
    ws.page_setup.fitToWidth = 1; ws.page_setup.fitToHeight = 0; ws.sheet_properties.pageSetUpPr = PageSetupProperties(fitToPage=True)
    ws.page_margins.left = 0.5; ws.page_margins.top = 1.2
    ws.print_options.horizontalCentered = True; ws.print_options.gridLines = True
    ws.oddHeader.center.text = "&Bご報告&B &D"; ws.oddFooter.right.text = "&P / &N"; ws.oddHeader.left.text = "左"
    ws2 = wb.create_sheet("Sheet2"); ws2["A1"] = 5; ws2.sheet_state = "hidden"; ws2.sheet_properties.tabColor = "00B050"
    ws3 = wb.create_sheet("データ 3"); ws3["A1"] = "x"; ws3.sheet_view.zoomScale = 150; ws3.freeze_panes = "C1"
    wb.defined_names.append(DefinedName("税率", attr_text="Sheet2!$A$1"))
    wb.defined_names.append(DefinedName("範囲", attr_text="'売上'!$C$2:$C$39"))
    ws3["B1"] = "=税率*2"; ws3["B2"] = "=SUM(範囲)"
    wb.properties.title = "月次報告"; wb.properties.creator = "山田"; wb.properties.subject = "件名"; wb.properties.keywords = "k1 k2"
    wb.properties.description = "説明"; wb.properties.category = "分類"
    wb.move_sheet("データ 3", offset=-1)
    return wb

def book_of_styles():
    wb = Workbook(); ws = wb.active; ws.title = "Styles"
    borders = ["thin", "medium", "thick", "dashed", "dotted", "double", "hair", "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"]
    for i, b in enumerate(borders, 1):
        c = ws.cell(i, 1, b); c.border = Border(left=Side(style=b, color="FF0000"), right=Side(style=b), top=Side(style=b), bottom=Side(style=b))
        d = ws.cell(i, 2, i); d.border = Border(diagonal=Side(style=b), diagonalUp=True, diagonalDown=i % 2 == 0)
    pats = ["solid", "darkGray", "mediumGray", "lightGray", "gray125", "gray0625", "darkHorizontal", "darkVertical", "darkDown", "darkUp", "darkGrid", "darkTrellis", "lightHorizontal", "lightVertical", "lightDown", "lightUp", "lightGrid", "lightTrellis"]
    for i, p in enumerate(pats, 1):
        c = ws.cell(i, 3, p); c.fill = PatternFill(p, fgColor="0070C0", bgColor="FFFF00")
    ws["D1"].fill = GradientFill(stop=("FF0000", "0000FF"), degree=90); ws["D1"] = "grad"
    ws["D2"].fill = GradientFill(type="path", stop=("FFFFFF", "00FF00")); ws["D2"] = "path"
    aligns = [("left", "top"), ("center", "center"), ("right", "bottom"), ("justify", "justify"), ("fill", None), ("distributed", "distributed"), ("general", "center"), ("centerContinuous", None)]
    for i, (h, v) in enumerate(aligns, 1):
        c = ws.cell(i, 5, f"{h}/{v}"); c.alignment = Alignment(horizontal=h, vertical=v)
    ws["F1"] = "wrap long text here"; ws["F1"].alignment = Alignment(wrap_text=True)
    ws["F2"] = "shrink"; ws["F2"].alignment = Alignment(shrink_to_fit=True)
    ws["F3"] = "rot45"; ws["F3"].alignment = Alignment(text_rotation=45)
    ws["F4"] = "rot135"; ws["F4"].alignment = Alignment(text_rotation=135)
    ws["F5"] = "vertical"; ws["F5"].alignment = Alignment(text_rotation=255)
    ws["F6"] = "indent"; ws["F6"].alignment = Alignment(horizontal="left", indent=3)
    ws["F7"] = "rtl"; ws["F7"].alignment = Alignment(readingOrder=2)
    ws["F8"] = "wrap+rot"; ws["F8"].alignment = Alignment(wrap_text=True, text_rotation=90)
    fonts = [Font(name="Arial", size=8), Font(name="Times New Roman", size=14.5, italic=True), Font(name="メイリオ", size=20, bold=True, underline="single"),
             Font(name="Calibri", strike=True), Font(name="Calibri", vertAlign="superscript"), Font(name="Calibri", color="00FF00", underline="doubleAccounting"),
             Font(name="Courier New", size=9, outline=True, shadow=True)]
    for i, f in enumerate(fonts, 1):
        c = ws.cell(i, 7, "font"); c.font = f
    for i, fmt in enumerate(["0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%", "0.00E+00", "# ?/?", "# ??/??", "mm-dd-yy", "d-mmm-yy", "d-mmm", "mmm-yy", "h:mm AM/PM",
                             "h:mm:ss AM/PM", "h:mm", "h:mm:ss", "m/d/yy h:mm", "#,##0 ;(#,##0)", "[h]:mm:ss", "mm:ss.0", "##0.0E+0", "@", "ggge\"年\"m\"月\"d\"日\"",
                             "[$-411]ggge年m月d日", "yyyy\"年\"m\"月\"d\"日\"", '[Blue]#,##0;[Red]-#,##0;"zero"', "0.000_);[Red]\\(0.000\\)", "[<=9999999]###-####;(###) ###-####"], 1):
        c = ws.cell(i, 8, 45000.5 + i); c.number_format = fmt
    ws["I1"] = "locked no"; ws["I1"].protection = Protection(locked=False)
    ws["I2"] = "hidden"; ws["I2"].protection = Protection(hidden=True)
    ws.protection.sheet = True; ws.protection.password = "abc"
    for r in range(1, 30): ws.row_dimensions[r].height = 12 + r * 0.75
    for col, w in zip("ABCDEFGHI", (5, 8.43, 10.71, 15, 20.5, 9.140625, 0.5, 100, 255)): ws.column_dimensions[col].width = w
    ws.sheet_view.showGridLines = True; ws.sheet_view.zoomScale = 70
    ws.page_setup.orientation = "portrait"; ws.page_setup.paperSize = ws.PAPERSIZE_LETTER; ws.page_setup.scale = 80
    ws.oddFooter.center.text = "&\"ＭＳ ゴシック,太字\"&12フッター&A"
    return wb

def book_of_sheets():
    wb = Workbook(); ws = wb.active; ws.title = "Big"
    for r in range(1, 501):
        ws.append([r, f"name {r}", r * 1.5, datetime.date(2020, 1, 1) + datetime.timedelta(days=r), r % 3 == 0, f"=A{r}*C{r}"])
    for row in ws.iter_rows(min_row=1, max_row=500, min_col=3, max_col=3):
        for c in row: c.number_format = "#,##0.0"
    for c in ws[1]: c.font = Font(bold=True)
    ws.column_dimensions["B"].width = 20
    ws2 = wb.create_sheet("Empty")
    ws3 = wb.create_sheet("Hidden2"); ws3.sheet_state = "veryHidden"; ws3["A1"] = 1
    ws4 = wb.create_sheet("Outline"); 
    for r in range(1, 15): ws4.cell(r, 1, r)
    ws4.row_dimensions.group(2, 5, outline_level=1, hidden=True)
    ws4.row_dimensions[6].collapsed = True
    ws4.sheet_properties.outlinePr.summaryBelow = True
    ws4.column_dimensions.group("B", "D", outline_level=2)
    ws5 = wb.create_sheet("O'Brien の表")
    ws5["A1"] = 10; ws5["A2"] = "=A1*2"; ws5["B1"] = "='O''Brien の表'!A1+Big!A1"
    from openpyxl.worksheet.pagebreak import Break
    ws5.row_breaks.append(Break(id=5)); ws5.col_breaks.append(Break(id=2))
    ws5.print_area = ["A1:B5", "D1:E5"]
    ws5["C3"] = "link"; ws5["C3"].hyperlink = "https://example.com/ページ"
    local = DefinedName("ローカル", attr_text="'O''Brien の表'!$A$1:$A$2", localSheetId=4)
    wb.defined_names.append(local)
    wb.active = 2
    return wb


def book_of_1904():
    wb = Workbook()
    wb.epoch = datetime.datetime(1904, 1, 1)
    ws = wb.active; ws.title = "1904"
    ws["A1"] = datetime.date(2024, 3, 15); ws["A2"] = datetime.datetime(1999, 12, 31, 23, 59, 59); ws["A3"] = 1
    ws["A4"] = "=A1+1"; ws["A4"].number_format = "yyyy-mm-dd"
    return wb


CSV = (
    "日付,品名,数量,単価,有効,式,比率,時刻\n"
    "2024/04/01,りんご,3,120.5,TRUE,=C2*D2,12.5%,10:30:15\n"
    "2024-04-02,\"み,かん\",-4,0.000001,FALSE,=SUM(C2:C3),100%,23:59\n"
    "1900/03/01,\"改\n行\",1e10,-1.5E-7,true,=IF(C2>0;\"正\";\"負\"),3.14%,0:00:01\n"
    "2099/12/31,#N/A,1234567890123,3.141592653589793,FALSE,=A2+1,-50%,12:00:00 PM\n"
)


def saved_by_libreoffice(sources, directory):
    """The sources saved again by LibreOffice (a private profile), or none without it."""
    office = shutil.which("soffice")
    if office is None:
        return []
    out = os.path.join(directory, "libreoffice")
    profile = "file://" + os.path.join(directory, "profile")
    csv = os.path.join(directory, "typed.csv")
    with open(csv, "w", encoding="utf-8") as f:
        f.write(CSV)
    run = [office, f"-env:UserInstallation={profile}", "--headless", "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out]
    try:
        subprocess.run(run + sources, check=True, capture_output=True, timeout=120)
        subprocess.run(run[:3] + ["--infilter=CSV:44,34,76,1,,1041,true,true"] + run[3:] + [csv], check=True,
                       capture_output=True, timeout=120)
    except (subprocess.SubprocessError, OSError):
        return []
    return sorted(os.path.join(out, name) for name in os.listdir(out) if name.endswith(".xlsx"))


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    directory = sys.argv[1]
    written = []
    for n, make in enumerate((book_of_reports, book_of_styles, book_of_sheets, book_of_1904), 1):
        random.seed(n)
        path = os.path.join(directory, f"openpyxl{n}.xlsx")
        make().save(path)
        written.append(path)
    for path in written + saved_by_libreoffice(written, directory):
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
