"""Reads a quote workbook back with openpyxl and prints it as JSON: the sheet names, the page
setup, the frozen pane, the rows of the header block, and for every table row each cell's value,
number format, cached value, and the value its formula evaluates to here (ROUND, SUM, cell
references and arithmetic, as a spreadsheet would compute them)."""
import json
import re
import sys
from decimal import Decimal, ROUND_HALF_UP

import openpyxl

path = sys.argv[1]
book = openpyxl.load_workbook(path)
cached = openpyxl.load_workbook(path, data_only=True)
sheet = book.worksheets[0]
cached_sheet = cached.worksheets[0]

values = {}


def excel_round(value, digits):
    quantum = Decimal(1).scaleb(-int(digits))
    return float(Decimal(repr(float(value))).quantize(quantum, rounding=ROUND_HALF_UP))


def cell_value(ref):
    if ref in values:
        return values[ref]
    value = sheet[ref].value
    if sheet[ref].data_type == "f":
        value = evaluate(value)
    values[ref] = value
    return value


def cell_range(first, last):
    column_a, row_a = re.match(r"([A-Z]+)(\d+)", first).groups()
    column_b, row_b = re.match(r"([A-Z]+)(\d+)", last).groups()
    assert column_a == column_b
    result = []
    for row in range(int(row_a), int(row_b) + 1):
        value = cell_value("%s%d" % (column_a, row))
        if isinstance(value, (int, float)):
            result.append(value)
    return result


def evaluate(formula):
    expression = formula[1:]
    expression = re.sub(r"\b([A-Z]+\d+):([A-Z]+\d+)\b", r'cell_range("\1","\2")', expression)
    expression = re.sub(r'(?<!")\b([A-Z]{1,2}\d+)\b(?!")', r'cell_value("\1")', expression)
    expression = expression.replace("ROUND(", "excel_round(").replace("SUM(", "sum(")
    return eval(expression, {"excel_round": excel_round, "sum": sum, "cell_value": cell_value,
                             "cell_range": cell_range})


rows = []
for row in sheet.iter_rows():
    cells = []
    for cell in row:
        value = cell.value
        formula = value if cell.data_type == "f" else None
        cells.append({
            "value": cell_value(cell.coordinate) if formula else value,
            "formula": formula,
            "cached": cached_sheet[cell.coordinate].value,
            "format": cell.number_format,
            "bold": bool(cell.font and cell.font.b),
        })
    rows.append(cells)

widths = {}
for key, dim in sheet.column_dimensions.items():
    if dim.customWidth:
        widths[key] = dim.width

setup = sheet.page_setup
print(json.dumps({
    "sheets": book.sheetnames,
    "freeze": sheet.freeze_panes,
    "printTitleRows": sheet.print_title_rows,
    "orientation": setup.orientation,
    "paperSize": int(setup.paperSize) if setup.paperSize is not None else None,
    # An absent fitToWidth or fitToHeight is 1, the file format's default.
    "fitToWidth": 1 if setup.fitToWidth is None else setup.fitToWidth,
    "fitToHeight": 1 if setup.fitToHeight is None else setup.fitToHeight,
    "fitToPage": bool(sheet.sheet_properties.pageSetUpPr and sheet.sheet_properties.pageSetUpPr.fitToPage),
    "footer": sheet.oddFooter.center.text,
    "margins": [sheet.page_margins.left, sheet.page_margins.right, sheet.page_margins.top, sheet.page_margins.bottom],
    "widths": widths,
    "rows": rows,
}, ensure_ascii=False, default=str))
