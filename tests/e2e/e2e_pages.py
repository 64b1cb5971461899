"""Every page of the program after its first start, photographed into test-artifacts/ ("pages-"):
the first-start dialog, the start page with the downloaded catalogue, the bulk download of every
document and picture from the settings page, the search, contacts, settings and basket pages, a
function group, a product group, a product card and the card's three tabs. Clicks are real X
input; the pages are checked to be the ones the menu and tabs lead to."""
import os
import subprocess

from common import Scenario, TINY_DATE, check, choose_media_mode_1, equal, first_start, open_from_tree


def window_shot(app, name):
    """The program's window as the screen shows it, with a dialog over it."""
    window = app.find("mainWindow")[0]
    crop = "%dx%d+%d+%d" % (window["w"], window["h"], window["x"], window["y"])
    path = os.path.join(app.artifacts, name + ".png")
    subprocess.run(["import", "-window", "root", "-crop", crop, "+repage", path], check=True)


def shown(app, name):
    return bool(app.visible_items(name))


def body(app, server):
    # The first start asks for the catalogue, with the update icon hidden.
    app.start()
    app.wait_prop("updateBaseDialog", "visible", True)
    app.dialog_window("Обновление данных")
    equal(app.prop("updateImage", "visible"), False, "update icon on the first start")
    window_shot(app, "pages-first-start")
    app.stop()
    first_start(app)
    app.wait_prop("updateImage", "visible", True, timeout=10)
    app.screenshot("pages-catalogue")

    # Settings: documents are fetched when missing, then all of them at once after the question.
    choose_media_mode_1(app)
    app.click("loadAllFilesButton")
    app.dialog_window("Обновление данных")
    window_shot(app, "pages-settings-confirm-download")
    app.answer_dialog("Обновление данных")
    tree = server.tree
    published = [os.path.relpath(os.path.join(d, f), tree) for d, _, files in os.walk(os.path.join(tree, "f"))
                 for f in files if os.path.basename(d) != "rest"]
    app.wait_for(lambda: all(os.path.exists(os.path.join(app.data_dir, p)) for p in published), 60,
                 "every published document and picture downloaded")
    app.wait_for(lambda: shown(app, "loadAllFilesButton") and not shown(app, "stopLoadFilesButton"), 20,
                 "the start button back after the bulk download")
    app.wait_prop("fileManager", "status", "Данные актуальны на " + TINY_DATE, timeout=10)

    # Every menu page, and back to the catalogue.
    for entry, panel, shot in (("searchMenuEntry", "search", "pages-search"),
                               ("contactMenuEntry", "contact", "pages-contacts"),
                               ("settingsMenuEntry", "tuningSettings", "pages-settings"),
                               ("basketButton", "basket", "pages-basket"),
                               ("catalogMenuEntry", "mainCategories", "pages-catalogue-again")):
        app.click(entry)
        app.wait_prop(panel, "visible", True, timeout=10)
        if panel == "contact":
            app.wait_prop("contact", "mapUnavailable", True, timeout=20)
        app.screenshot(shot)
    equal(app.prop("header", "height"), 129, "header height with the catalogue tabs")

    # Down the catalogue: a function group with its pictures, a product group, a product card.
    open_from_tree(app, [10])
    app.wait_prop("funcCategoris", "visible", True, timeout=10)
    app.wait_for(lambda: len(app.visible_items("childTile")) + len(app.visible_items("childLink")) == 2, 10,
                 "the two children of the category")
    app.screenshot("pages-function-group")
    app.click("homePill")
    app.wait_prop("mainCategories", "visible", True, timeout=10)
    open_from_tree(app, [10, 11, 111])
    app.wait_prop("prodCategoris", "visible", True, timeout=10)
    app.wait_for(lambda: len(app.visible_items("productRow")) == 8, 15, "the eight products of the group")
    app.screenshot("pages-product-group")
    app.click("productNameLink", index=0, dx=20)
    app.wait_prop("productPage", "visible", True, timeout=10)
    app.wait_prop("productRight", "visible", True, timeout=10)
    check(not shown(app, "filter"), "no filter panel beside the product card")
    app.screenshot("pages-product-card")

    # The card's tabs keep the right-hand panel beside them.
    for tab, panel, shot in (("specTab", "spec", "pages-product-characteristics"),
                             ("designationsTab", "designations", "pages-product-designations"),
                             ("documentationTab", "documentation", "pages-product-documents")):
        app.click(tab)
        app.wait_prop(panel, "visible", True, timeout=10)
        check(shown(app, "productRight"), "the card's right panel beside " + tab)
        if panel == "designations":
            # The web view is made when the panel is first shown, then loads the table.
            app.wait_prop("designationsText", "loadProgress", 100, timeout=15)
            app.wait_prop("designationsText", "loading", False, timeout=15)
        app.screenshot(shot)


Scenario("pages").run(body)
