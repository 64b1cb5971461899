"""A newer catalogue: the server publishes a larger database, the update icon fetches and installs
it, the screens show the new products, the old catalogue's files and a cached document whose size
the newer catalogue does not list are gone, and the basket is intact."""
import os

from common import (Scenario, app_ini, basket_count, catalogue_files, check, equal, first_start, item_in, log_text, md5,
                    open_from_tree, open_product_group_111, product_rows)

NEWER_DATE = "16.12.2026"


def body(app, server):
    newer = server.publish("newer", revision=1)
    first_start(app)
    old_name = app_ini(app)["dbName"]
    old_size = os.path.getsize(os.path.join(app.data_dir, "Databases", md5(old_name) + ".sqlite"))

    open_product_group_111(app)
    app.click_item(item_in(app, "addToBasketButton", product_rows(app)["123456"], "row 123456"))
    app.wait_for(lambda: basket_count(app) == "(1)", 10, "the counter after adding a product")

    app.click("homePill")
    app.wait_prop("mainCategories", "visible", True, timeout=10)
    open_from_tree(app, [40, 42])
    app.wait_prop("prodCategoris", "visible", True, timeout=10)
    app.wait_prop("productsNotFound", "visible", True, timeout=10)

    # Two cached documents: one as the catalogue lists it, one of another size (a stale copy).
    kept, stale = "f/2002/sertifikat-va-101.pdf", "f/2001/instrukciya-va-101.pdf"
    for path, content in ((kept, open(os.path.join(newer, kept), "rb").read()), (stale, b"an older edition")):
        os.makedirs(os.path.dirname(os.path.join(app.data_dir, path)), exist_ok=True)
        with open(os.path.join(app.data_dir, path), "wb") as out:
            out.write(content)

    server.serve_tree(newer)
    app.click("updateImageArea")
    app.wait_prop("updateImage", "visible", False, timeout=5)
    app.wait_prop("fileManager", "status", "Данные актуальны на " + NEWER_DATE, timeout=40)
    app.wait_prop("updateImage", "visible", True, timeout=10)

    app.screenshot("e2e-update-installed")
    for screen in ("MainCategories", "filter", "files"):
        check("Component %s reloaded" % screen in log_text(app), "the %s screen reloaded the catalogue" % screen)
    new_name = app_ini(app)["dbName"]
    check(new_name != old_name, "a new logical name for the newer catalogue")
    equal(app_ini(app)["dbHash"], md5(new_name), "dbHash of the newer catalogue")
    files = catalogue_files(app)
    for suffix in (".sqlite", ".ini"):
        check(md5(new_name) + suffix in files, "the newer catalogue's %s file is installed" % suffix)
        check(md5(old_name) + suffix not in files, "the old catalogue's %s file is gone" % suffix)
    new_size = os.path.getsize(os.path.join(app.data_dir, "Databases", md5(new_name) + ".sqlite"))
    check(new_size > old_size, "the newer catalogue is the larger one (%d, %d)" % (new_size, old_size))
    check(os.path.isfile(os.path.join(app.data_dir, kept)), "a cached document of the right size stays")
    check(not os.path.exists(os.path.join(app.data_dir, stale)), "a cached document of another size is gone")
    check(server.requests().count("/f/rest/catalogue.zip") == 2, "the archive was fetched once per catalogue")

    # The screens read the newer catalogue: the group of new products holds its ten.
    app.click("homePill")
    app.wait_prop("mainCategories", "visible", True, timeout=10)
    open_from_tree(app, [40, 42])
    app.wait_prop("prodCategoris", "visible", True, timeout=10)
    app.wait_for(lambda: len(product_rows(app)) == 10, 15, "the ten products of the newer catalogue")
    app.screenshot("e2e-update-newer-catalogue")

    equal(basket_count(app), "(1)", "basket counter after the update")
    app.click("basketButton")
    app.wait_prop("basket", "visible", True, timeout=10)
    row = app.visible_item("basketRow0", timeout=10)
    article = item_in(app, "articleText", row, "the basket row")
    equal(str(app.prop("articleText", "text", article["index"])), "123456", "the basket row after the update")
    check(not app.visible_items("basketRow1"), "one basket row after the update")


Scenario("e2e_update").run(body)
