"""First start in a fresh installation: the program asks to download the catalogue, Yes fetches
the archive from the catalogue server and installs it, the status bar shows the catalogue date
and the start page shows the category tree."""
import os

from common import (Scenario, TINY_DATE, TOP_CATEGORIES, answer_files_offer, app_ini, catalogue_files, check, equal,
                    first_start, md5, qm_dependencies)

TOP_TITLES = ["Модульное оборудование", "Электроустановочные изделия",
              "Корпуса и кабеленесущие системы", "Светотехника"]


def offer(app, server):
    """Once the catalogue is in, its files are offered, with their size from its file list."""
    app.wait_prop("offerFilesDialog", "visible", True, timeout=20)
    text = app.prop("offerFilesDialog", "text")
    check(text.startswith("Загрузить сейчас изображения и документы каталога (около ") and "КБ" in text, text)
    app.screenshot_screen("e2e-first-start-files-offer")
    answer_files_offer(app)
    check("/f/2001/instrukciya-va-101.pdf" not in server.requests(), "nothing downloaded after \"Позже\"")


def body(app, server):
    # The dialog's buttons are the toolkit's, in Russian only when qt_ru.qm loads, which needs
    # every catalogue it is made of in the same folder.
    translations = os.path.join(app.root, "Win32", "translations")
    for catalogue in qm_dependencies(os.path.join(translations, "qt_ru.qm")):
        check(os.path.isfile(os.path.join(translations, catalogue + ".qm")),
              "the installation holds %s.qm, which qt_ru.qm loads" % catalogue)
    first_start(app, before_yes=lambda a: a.screenshot_screen("e2e-first-start-dialog"),
                files_offer=lambda a: offer(a, server))
    app.screenshot("e2e-first-start-tree")

    titles = [app.prop("categoryTitle", "text", i["index"]) for i in app.visible_items("categoryTitle")]
    equal(titles, TOP_TITLES, "top categories on the start page, top to bottom")
    for category in TOP_CATEGORIES:
        check(app.visible_items("categoryRow_%d" % category), "category %d is on the start page" % category)

    settings = app_ini(app)
    name = settings.get("dbName", "")
    check(name, "app.ini names the installed catalogue")
    equal(settings.get("dbHash"), md5(name), "dbHash of the installed catalogue")
    for suffix in (".sqlite", ".ini"):
        check(md5(name) + suffix in catalogue_files(app), "the installed catalogue's %s file" % suffix)
    requests = server.requests()
    check("/restapi/get-sync-info" in requests, "the program asked for the sync information")
    check("/f/rest/catalogue.zip" in requests, "the program downloaded the archive")
    check(app.prop("updateImage", "visible"), "the update icon is back once the download is done")
    equal(app.prop("lastUpdateText", "text"), "Данные актуальны на " + TINY_DATE, "status bar text")


Scenario("e2e_first_start").run(body)
