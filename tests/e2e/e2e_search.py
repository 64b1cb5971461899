"""The search as people type it, in the real window: "Поиск" puts the cursor in its field, a
scanner's 13 digits and Enter open the product's card at once (from the search screen and from the
filter panel's field), and a word typed in the wrong keyboard layout shows what it meant under
the close matches' heading, the rows below both lines."""
import os
import sqlite3

from common import Scenario, equal, first_start

# The tiny catalogue's "ВА-101 1P C16" and "ВА-101 3P C25".
SCANNED = 123456
SCANNED_FROM_FILTER = 123460


def catalogue(build_dir):
    with sqlite3.connect(os.path.join(build_dir, "fixtures", "tiny.sqlite")) as db:
        return {row[0]: (row[1], row[2]) for row in db.execute("SELECT product_id, title, barcode FROM product")}


def scan(app, barcode):
    app.type_text(barcode)
    app.key("Return")


def body(app, server):
    products = catalogue(app.build_dir)
    first_start(app)

    # The cursor is in the search field as soon as the screen opens: the scanner types at once.
    app.click("searchMenuEntry")
    app.wait_prop("search", "visible", True, timeout=10)
    scan(app, products[SCANNED][1])
    app.wait_prop("productPage", "visible", True, timeout=10)
    app.wait_prop("productNameText", "text", products[SCANNED][0], timeout=10)
    equal(app.prop("search", "visible"), False, "the search screen after the scan")
    app.screenshot("e2e-search-scanned")

    # Back on "Поиск" the last code is selected, so the next scan replaces it.
    app.click("searchMenuEntry")
    app.wait_prop("search", "visible", True, timeout=10)
    app.type_text("fdnjvfn")
    app.key("Return")
    app.wait_prop("searchNotFound", "visible", True, timeout=10)
    app.visible_item("moreHeadingText", timeout=10)
    heading = app.visible_items("moreHeadingText")[0]
    equal(app.prop("moreHeadingText", "text", heading["index"]), "Близкие совпадения", "the heading")
    layout = app.visible_items("otherLayoutText")[0]
    equal(app.prop("otherLayoutText", "text", layout["index"]), "Показаны результаты для «автомат»",
          "the other-layout line")
    rows = [row for row in app.visible_items("productRow") if row["y"] > layout["y"]]
    equal(len(rows), len(app.visible_items("productRow")), "every row under the heading's lines")
    equal(len(rows) > 0, True, "rows under the heading")
    app.screenshot("e2e-search-other-layout")

    # The filter panel's field on the start page: the scan opens the card too.
    app.click("catalogMenuEntry")
    app.click("homePill")
    app.wait_prop("mainCategories", "visible", True, timeout=10)
    app.click("filterSearchField")
    scan(app, products[SCANNED_FROM_FILTER][1])
    app.wait_prop("productPage", "visible", True, timeout=10)
    app.wait_prop("productNameText", "text", products[SCANNED_FROM_FILTER][0], timeout=10)


Scenario("e2e_search").run(body)
