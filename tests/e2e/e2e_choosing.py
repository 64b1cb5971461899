"""Choosing products in the real window: in a product group, tick two chips and read the counts
and the greyed value on the filter, list the choice, sort the table by price both ways, put three
products side by side on the comparison screen and add one to the specification from there."""
import os
import sqlite3

from common import Scenario, basket_count, check, equal, first_start, inside, item_in, open_product_group_111, \
    product_rows


def prices(build_dir):
    with sqlite3.connect(os.path.join(build_dir, "fixtures", "tiny.sqlite")) as db:
        return {str(row[0]): row[1] for row in db.execute("SELECT product_id, price_value FROM product")}


def chip(app, spec_id, value):
    entry = app.visible_item("specEntry_%d" % spec_id)
    for item in inside(app.visible_items("specChip"), entry):
        if str(app.prop("specChip", "value", item["index"])) == value:
            return item
    raise AssertionError("no chip %s of characteristic %d" % (value, spec_id))


def chip_prop(app, spec_id, value, prop):
    return app.prop("specChip", prop, chip(app, spec_id, value)["index"])


def shown_articles(app):
    rows = product_rows(app)
    return [article for article, _ in sorted(rows.items(), key=lambda pair: pair[1]["y"])]


def body(app, server):
    first_start(app)
    price_of = prices(app.build_dir)
    open_product_group_111(app)
    app.wait_prop("showButton", "text", "Показать (8)", timeout=10)

    # Two chips: one pole ("1"), then 16 A. The pole leaves 40 and 63 without a product.
    app.click_item(chip(app, 2, "1"))
    app.wait_prop("showButton", "text", "Показать (4)", timeout=10)
    counts = {value: chip_prop(app, 1, value, "count") for value in ["10", "16", "25", "32", "40", "63"]}
    equal(counts, {"10": 1, "16": 1, "25": 1, "32": 1, "40": 0, "63": 0}, "current chips after ticking one pole")
    equal(chip_prop(app, 1, "40", "greyed"), True, "the 40 A chip is greyed")
    equal(chip_prop(app, 2, "3", "count"), 4, "the other pole is not narrowed by its own characteristic")
    app.click_item(chip(app, 1, "40"))
    equal(chip_prop(app, 1, "40", "selected"), False, "a greyed chip cannot be ticked")
    app.click_item(chip(app, 1, "16"))
    app.wait_prop("showButton", "text", "Показать (1)", timeout=10)
    equal(len(product_rows(app)), 8, "chips apply with the button only")
    app.screenshot("e2e-choosing-filter-counts")
    app.click("showButton")
    app.wait_for(lambda: list(product_rows(app)) == ["123456"], 10, "the one product of 1P, 16 A")

    # Back to one chip, then the price heading: cheapest first, then dearest first.
    app.click_item(chip(app, 1, "16"))
    app.wait_prop("showButton", "text", "Показать (4)", timeout=10)
    app.click("showButton")
    app.wait_for(lambda: len(product_rows(app)) == 4, 10, "the four single-pole products")
    by_price = sorted(product_rows(app), key=lambda article: price_of[article])
    app.click("priceHeaderText")
    app.wait_for(lambda: shown_articles(app) == by_price, 10, "the rows by price")
    price_heading = app.visible_item("priceHeaderText")
    app.wait_for(lambda: len(inside(app.visible_items("sortArrow"), price_heading)) == 1, 5, "the arrow on the price")
    app.click("priceHeaderText")
    app.wait_for(lambda: shown_articles(app) == by_price[::-1], 10, "the rows by price, dearest first")
    app.screenshot("e2e-choosing-sorted")

    # Three products side by side.
    rows = product_rows(app)
    chosen = shown_articles(app)[:3]
    for article in chosen:
        app.click_item(item_in(app, "compareCheckBox", rows[article], "row " + article))
    app.wait_prop("comparisonButtonText", "text", "Сравнение (3)", timeout=10)
    app.click("comparisonButton")
    app.wait_prop("comparison", "visible", True, timeout=10)
    app.wait_for(lambda: len(app.visible_items("comparisonColumn")) == 3, 10, "three products compared")
    rows_by_key = {}
    for row in app.visible_items("comparisonRow"):
        rows_by_key[app.prop("comparisonRow", "key", row["index"])] = row["index"]
    equal(app.prop("comparisonRow", "differs", rows_by_key["price"]), True, "the prices differ")
    equal(app.prop("comparisonRow", "differs", rows_by_key["spec2"]), False, "all three have one pole")
    equal(app.prop("comparisonRow", "differs", rows_by_key["spec1"]), True, "the currents differ")
    app.screenshot("e2e-choosing-comparison")

    # Into the specification from the comparison.
    first = app.visible_items("comparisonColumn")[0]
    app.click_item(item_in(app, "addToBasketButton", first, "the first compared product"))
    app.wait_for(lambda: basket_count(app) == "(1)", 10, "the counter after adding from the comparison")
    app.click("basketButton")
    app.wait_prop("basket", "visible", True, timeout=10)
    row = app.visible_item("basketRow0")
    article = item_in(app, "articleText", row, "the basket row")
    equal(str(app.prop("articleText", "text", article["index"])), chosen[0], "the product added from the comparison")
    check(not app.prop("comparison", "visible"), "the comparison gives way to the specification")


Scenario("e2e_choosing").run(body)
