"""Reads a quote workbook as LibreOffice computes it: optional edits (CELL=VALUE, such as F12=10)
are made to a copy with openpyxl, LibreOffice Calc opens it headless in a profile of its own that
recalculates every formula on load and saves it again, and the values it computed are printed as
JSON: {"A1": value, ...} for every cell that holds one."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl

RECALC_ALWAYS = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema"
 xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
"""

source, edits = sys.argv[1], sys.argv[2:]
work = tempfile.mkdtemp(prefix="nevk-recalc-")
try:
    profile = os.path.join(work, "profile")
    os.makedirs(os.path.join(profile, "user"))
    with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w", encoding="utf-8") as xcu:
        xcu.write(RECALC_ALWAYS)
    given = os.path.join(work, "in", "quote.xlsx")
    os.makedirs(os.path.dirname(given))
    if edits:
        book = openpyxl.load_workbook(source)
        for edit in edits:
            cell, value = edit.split("=", 1)
            book.worksheets[0][cell] = float(value)
        book.save(given)
    else:
        shutil.copy(source, given)
    out = os.path.join(work, "out")
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--norestore",
                    "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out, given],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)
    computed = openpyxl.load_workbook(os.path.join(out, "quote.xlsx"), data_only=True).worksheets[0]
    values = {}
    for row in computed.iter_rows():
        for cell in row:
            if cell.value is not None:
                values[cell.coordinate] = cell.value
    print(json.dumps(values, ensure_ascii=False, default=str))
finally:
    shutil.rmtree(work, ignore_errors=True)
