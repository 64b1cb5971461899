"""Specifications for every job: save the basket under its default name, clear it and bring it
back, import a workbook of 20 lines (3 unknown) into it, then install a newer catalogue with a
changed price and a withdrawn article, reopen the first specification (answering the question
about the current one) and see the marks, the row left out of the totals and the new price
taken with one button."""
import json
import os
import sqlite3
import time
import zipfile

import openpyxl

from common import (Scenario, basket_count, check, equal, first_start, item_in, money, open_product_group_111,
                    plain_money, product_rows)

NEWER_DATE = "16.12.2026"
BREAKER = "Выключатель автоматический ВА-101 1P C16"
KNOWN = [99999, 123456, 123457, 123458, 123460, 123461, 123462, 123463, 234567, 234568, 345678, 345679, 456789,
         456790, 567890, 567891, 678901]
UNKNOWN = [111111, 222222, 333333]


def write_workbook(path):
    """20 lines in a layout of another program: a title row, then "Артикул", "Наименование", "Кол-во"."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["Заявка на объект"])
    ws.append(["Артикул", "Наименование", "Кол-во"])
    lines = []
    for number, article in enumerate(KNOWN[:10] + UNKNOWN + KNOWN[10:]):
        quantity = number % 4 + 1
        ws.append([article, "позиция %d" % (number + 1), quantity])
        lines.append((article, quantity))
    wb.save(path)
    return lines


def reprice(tree):
    """The newer catalogue of the tree with the price of 123456 raised and 123459 withdrawn."""
    archive = os.path.join(tree, "f", "rest", "catalogue.zip")
    with zipfile.ZipFile(archive) as z:
        entries = [(info, z.read(info.filename)) for info in z.infolist()]
    database = os.path.join(tree, "newer.sqlite")
    with open(database, "wb") as out:
        out.write(entries[-1][1])
    with sqlite3.connect(database) as db:
        db.execute("UPDATE product SET price_value = 42000 WHERE product_id = 123456")
        db.execute("DELETE FROM product WHERE product_id = 123459")
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in entries[:-1]:
            z.writestr(info, data)
        z.write(database, entries[-1][0].filename)
    info_path = os.path.join(tree, "sync-info.json")
    info = json.load(open(info_path))
    info["db"]["file"]["size"] = os.path.getsize(database)
    json.dump(info, open(info_path, "w"))
    os.remove(database)


def clear_basket(app):
    """"Очистить", answering "Да" when the program asks first (its question "Очистить
    спецификацию?" is a dialog window titled "Спецификация")."""
    app.click("clearButton")
    deadline = time.time() + 15
    while basket_count(app) != "(0)" and time.time() < deadline:
        try:
            app.dialog_window("Спецификация", timeout=1)
            app.answer_dialog("Спецификация")
        except Exception:
            pass
        time.sleep(0.2)
    equal(basket_count(app), "(0)", "the counter after the clear")


def click_in(app, name, container, what):
    app.click_item(item_in(app, name, container, what))


def body(app, server):
    newer = server.publish("newer", revision=1)
    reprice(newer)
    workbook = os.path.join(app.root, "zayavka.xlsx")
    lines = write_workbook(workbook)
    first_start(app)

    open_product_group_111(app)
    rows = product_rows(app)
    click_in(app, "addToBasketButton", rows["123456"], "row 123456")
    app.wait_for(lambda: basket_count(app) == "(1)", 10, "the counter after the first product")
    click_in(app, "addToBasketButton", rows["123459"], "row 123459")
    app.wait_for(lambda: basket_count(app) == "(2)", 10, "the counter after the second product")
    app.click("basketButton")
    app.wait_prop("basket", "visible", True, timeout=10)
    app.visible_item("basketRow1", timeout=10)

    # Saved under the default name: the date and the first product's title.
    app.click("saveAsButton")
    app.wait_prop("saveAsPanel", "visible", True, timeout=10)
    name = app.prop("saveNameInput", "text")
    equal(name, time.strftime("%d.%m.%Y") + " " + BREAKER, "the default name")
    app.click("saveAsConfirmButton")
    app.wait_prop("specificationTitleText", "text", "«%s»" % name, timeout=10)

    clear_basket(app)
    app.click("undoClearButton")
    app.wait_for(lambda: basket_count(app) == "(2)", 10, "the counter after the undo")
    app.wait_prop("specificationTitleText", "text", "«%s»" % name, timeout=10)

    # The workbook: 17 lines found, 3 not, added to what the basket holds.
    app.click("importButton")
    app.wait_prop("importPanel", "visible", True, timeout=10)
    app.click("importPathField")
    app.type_text(workbook)
    app.click("importFileButton")
    app.wait_prop("importSummaryText", "text",
                  "Строк: 20 · найдено: 17 · не найдено: 3 · неоднозначно: 0 · с ошибками: 0", timeout=15)
    states = [app.prop("importLineState", "text", i["index"]) for i in app.visible_items("importLineState")]
    equal(states[10:13], ["не найдено"] * 3, "the states of the unknown lines")
    app.screenshot("specification-import")
    app.click("importAddButton")
    app.wait_prop("importPanel", "visible", False, timeout=10)
    expected = 2 + sum(q for article, q in lines if article in KNOWN)
    app.wait_for(lambda: basket_count(app) == "(%d)" % expected, 10, "the counter after the import")
    app.wait_prop("specificationTitleText", "text", "«%s» — изменена, не сохранена" % name, timeout=10)

    # A newer catalogue: 123456 costs more, 123459 is gone.
    server.serve_tree(newer)
    app.click("updateImageArea")
    app.wait_prop("fileManager", "status", "Данные актуальны на " + NEWER_DATE, timeout=40)
    app.wait_prop("updateImage", "visible", True, timeout=10)

    app.click("savedListButton")
    app.wait_prop("savedListPanel", "visible", True, timeout=10)
    saved = [r for r in app.visible_items("savedName") if app.prop("savedName", "text", r["index"]) == name]
    check(saved, "the first specification in the list")
    row = [r for r in app.visible_items("savedRow0") + app.visible_items("savedRow1") + app.visible_items("savedRow2")
           if r["y"] <= saved[0]["y"] + saved[0]["h"] / 2 <= r["y"] + r["h"]]
    check(row, "the list row of the first specification")
    click_in(app, "openSavedButton", row[0], "the first specification's row")
    app.wait_prop("saveFirstQuestion", "visible", True, timeout=10)
    app.click("questionButton1")  # "Не сохранять"
    app.wait_for(lambda: basket_count(app) == "(1)", 10, "the counter of the reopened specification")

    basket_row = app.visible_item("basketRow0", timeout=10)
    mark = item_in(app, "priceChangeMark", basket_row, "the first row")
    equal(app.prop("priceChangeMark", "text", mark["index"]), "→ 420,00", "the mark of the repriced row")
    price = item_in(app, "priceText", basket_row, "the first row")
    equal(plain_money(app.prop("priceText", "text", price["index"])), "389,00", "the price as it was saved")
    equal(app.prop("missingRowsText", "text"), "Не учтено в итогах строк: 1 (нет в текущем каталоге)",
          "the line of the withdrawn article")
    equal(plain_money(app.prop("totalText", "text")), "Без учета НДС = %s р" % money(389), "the total without it")
    app.screenshot("specification-marks")

    app.click("acceptPricesButton")
    app.wait_for(lambda: plain_money(app.prop("totalText", "text")) == "Без учета НДС = %s р" % money(420), 10,
                 "the total at the new price")
    app.wait_prop("acceptPricesButton", "visible", False, timeout=5)


Scenario("e2e_specifications").run(body)
