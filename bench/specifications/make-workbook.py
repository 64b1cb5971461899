"""Writes the import benchmark's workbook: LINES lines of articles of the catalogue (every 50th
one unknown) with quantities, under a header like the program's own export.
Usage: make-workbook.py CATALOGUE OUT LINES"""
import sqlite3
import sys

import openpyxl

catalogue, out, lines = sys.argv[1], sys.argv[2], int(sys.argv[3])
with sqlite3.connect(catalogue) as db:
    articles = [r[0] for r in db.execute("SELECT product_id FROM product ORDER BY product_id LIMIT ?", (lines,))]
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Артикул", "Количество", "Наименование"])
for i in range(lines):
    article = 9000000 + i if i % 50 == 0 else articles[i % len(articles)]
    ws.append([article, 1 + i % 7, "строка %d" % (i + 1)])
wb.save(out)
