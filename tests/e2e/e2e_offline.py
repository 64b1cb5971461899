"""No network: with a catalogue installed and a product in the basket the connection goes away;
the update icon reports "Интернет-подключение отсутствует" and nothing is lost."""
import os

from common import (Scenario, TINY_DATE, TOP_CATEGORIES, app_ini, basket_count, catalogue_files, check, equal,
                    first_start, item_in, md5, open_product_group_111, product_rows)


def body(app, server):
    first_start(app)
    open_product_group_111(app)
    app.click_item(item_in(app, "addToBasketButton", product_rows(app)["123457"], "row 123457"))
    app.wait_for(lambda: basket_count(app) == "(1)", 10, "the counter after adding a product")
    app.click("homePill")
    app.wait_prop("mainCategories", "visible", True, timeout=10)

    settings_before = dict(app_ini(app))
    files_before = catalogue_files(app)
    installed = os.path.join(app.data_dir, "Databases", md5(settings_before["dbName"]) + ".sqlite")
    installed_bytes = open(installed, "rb").read()
    basket_file = os.path.join(app.data_dir, "Databases", md5("basket") + ".sqlite")
    check(os.path.isfile(basket_file), "the basket database exists")

    server.stop()  # the catalogue server and its internet test path are gone
    app.click("updateImageArea")
    app.wait_prop("fileManager", "status", "Интернет-подключение отсутствует", timeout=20)
    app.screenshot("e2e-offline")

    equal(dict(app_ini(app)).get("dbName"), settings_before["dbName"], "app.ini dbName while offline")
    equal(dict(app_ini(app)).get("dbHash"), settings_before["dbHash"], "app.ini dbHash while offline")
    equal(catalogue_files(app), files_before, "catalogue files while offline")
    check(open(installed, "rb").read() == installed_bytes, "the installed catalogue is unchanged")
    for category in TOP_CATEGORIES:
        check(app.visible_items("categoryRow_%d" % category), "category %d still on the start page" % category)
    app.wait_prop("updateImage", "visible", True, timeout=10)
    equal(basket_count(app), "(1)", "basket counter while offline")
    app.click("basketButton")
    app.wait_prop("basket", "visible", True, timeout=10)
    row = app.visible_item("basketRow0", timeout=10)
    equal(str(app.prop("articleText", "text", item_in(app, "articleText", row, "the basket row")["index"])),
          "123457", "the basket row while offline")
    equal(app.prop("dateText", "text"), "Цены актуальны на " + TINY_DATE, "price date while offline")


Scenario("e2e_offline").run(body)
