"""A product into a spreadsheet: browse to a product group, add two products (one with a typed
quantity), add a third from its product card, check the header counter and the basket screen's
rows and totals, save the workbook and read every cell back with openpyxl."""
import os
import sqlite3
import time

import openpyxl

from common import (Scenario, TINY_DATE, check, equal, first_start, item_in, money, open_product_group_111,
                    plain_money, product_rows, basket_count, inside)

# Article, quantity: the first two from the product table, the third from its card.
LINES = [(123456, 1), (123459, 5), (123463, 1)]


def catalogue_rows(build_dir):
    with sqlite3.connect(os.path.join(build_dir, "fixtures", "tiny.sqlite")) as db:
        return {row[0]: row[1:] for row in db.execute(
            "SELECT product_id, title, measure, price_value, weight, volume FROM product")}


def type_into(app, field, text):
    app.click_item(field)
    app.key("ctrl+a")
    app.type_text(text)


def body(app, server):
    first_start(app)
    catalogue = catalogue_rows(app.build_dir)
    open_product_group_111(app)
    app.screenshot("e2e-product-group")

    rows = product_rows(app)
    app.click_item(item_in(app, "addToBasketButton", rows["123456"], "row 123456"))
    app.wait_for(lambda: basket_count(app) == "(1)", 10, "the counter after the first product")
    app.click_item(item_in(app, "addToBasketButton", rows["123459"], "row 123459"))
    app.wait_for(lambda: basket_count(app) == "(2)", 10, "the counter after the second product")
    field = item_in(app, "quantityField", rows["123459"], "row 123459")
    type_into(app, field, "5")
    app.wait_for(lambda: basket_count(app) == "(6)", 10, "the counter after typing 5")
    equal(app.prop("quantityField", "text", field["index"]), "5", "quantity field of 123459")

    app.click_item(item_in(app, "productNameLink", rows["123463"], "row 123463"))
    app.wait_prop("productPage", "visible", True, timeout=10)
    app.wait_prop("productNameText", "text", catalogue[123463][0], timeout=10)
    card = app.visible_item("cardBuyButton")
    app.click_item(item_in(app, "addToBasketButton", card, "the card's buy button"))
    app.wait_for(lambda: basket_count(app) == "(7)", 10, "the counter after the card's product")
    app.screenshot("e2e-product-card")

    app.click("basketButton")
    app.wait_prop("basket", "visible", True, timeout=10)
    basket = app.visible_item("basket")
    app.wait_for(lambda: len(inside(app.visible_items("basketRow2"), basket)) == 1, 10, "three basket rows")
    total = 0
    for number, (article, quantity) in enumerate(LINES):
        row = app.visible_item("basketRow%d" % number)
        price = catalogue[article][2] / 100

        def text(name):
            return plain_money(str(app.prop(name, "text", item_in(app, name, row, "basket row %d" % number)["index"])))
        equal(text("articleText"), str(article), "article of basket row %d" % number)
        equal(text("nameText"), catalogue[article][0], "name of basket row %d" % number)
        equal(text("quantityField"), str(quantity), "quantity of basket row %d" % number)
        equal(text("priceText"), money(price), "price of basket row %d" % number)
        equal(text("costText"), money(price * quantity), "cost of basket row %d" % number)
        total += catalogue[article][2] * quantity
    equal(plain_money(app.prop("totalText", "text")), "Без учета НДС = %s р" % money(total / 100), "total")
    equal(plain_money(app.prop("totalVatText", "text")), "Итого с НДС = %s р" % money(total * 1.2 / 100),
          "total with VAT")
    count = item_in(app, "countText", basket, "the basket screen")
    equal(app.prop("countText", "text", count["index"]), "7", "unit count")
    weight = sum((catalogue[a][3] or 0) * q for a, q in LINES)
    volume = sum((catalogue[a][4] or 0) * q for a, q in LINES)
    equal(app.prop("weightText", "text"), "%.2f" % weight if weight else "0", "weight total")
    equal(app.prop("volumeText", "text"), "%.4f" % volume if volume else "0", "volume total")
    equal(app.prop("dateText", "text"), "Цены актуальны на " + TINY_DATE, "price date")
    app.screenshot("e2e-basket")

    documents = os.path.join(app.data_dir, "Documents")
    app.click("saveButton")
    app.wait_prop("basketFileSave", "visible", True, timeout=15)
    app.screenshot("e2e-basket-saved")
    workbook_path = os.path.join(documents, time.strftime("%d.%m.%Y") + "-spec.xlsx")
    check(os.path.isfile(workbook_path), "the workbook %s was written" % workbook_path)
    sheet = openpyxl.load_workbook(workbook_path).active
    expected = [["Артикул", "Количество", "Наименование", "Ед. изм", "Цена", "Стоимость", "Цена с НДС",
                 "Стоимость с НДС"]]
    for article, quantity in LINES:
        title, measure, price = catalogue[article][0], catalogue[article][1], catalogue[article][2]
        expected.append([article, quantity, title, measure, round(price / 100, 2), round(quantity * price / 100, 2),
                         round(price / 100 * 1.2, 2), round(quantity * price / 100 * 1.2, 2)])
    actual = [[cell.value for cell in row] for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row,
                                                                     min_col=1, max_col=sheet.max_column)]
    equal(sheet.max_column, 8, "columns of the workbook")
    equal(actual, expected, "cells of the workbook")
    for column in "EFGH":
        for r in range(2, 5):
            check(isinstance(sheet[column + str(r)].value, (int, float)), "%s%d is a number" % (column, r))
    app.click("closeSaveButton")
    app.wait_prop("basketFileSave", "visible", False, timeout=10)


Scenario("e2e_basket").run(body)
