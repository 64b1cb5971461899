"""A damaged archive: the server announces a newer catalogue but serves a broken zip; the program
says that the update failed, keeps the installed catalogue in use (the status bar goes back to its
date) and loses nothing."""
import os

from common import (Scenario, TINY_DATE, app_ini, catalogue_files, check, equal, first_start, md5, log_text,
                    TOP_CATEGORIES)


def body(app, server):
    newer = server.publish("newer", revision=1)
    first_start(app)
    before = dict(app_ini(app))
    installed = os.path.join(app.data_dir, "Databases", md5(before["dbName"]) + ".sqlite")
    installed_bytes = open(installed, "rb").read()
    files_before = catalogue_files(app)

    server.serve_tree(newer)
    server.set_behaviour("archive=corrupt")
    app.click("updateImageArea")
    app.wait_prop("fileManager", "status", "Ошибка при обновлении", timeout=40)
    app.screenshot("e2e-corrupt-archive")
    check("/f/rest/catalogue.zip" in server.requests().split("get-sync-info", 2)[-1],
          "the program fetched the announced archive")
    check("Catalogue not installed, the catalogue in use stays" in log_text(app), "the log tells why")

    after = dict(app_ini(app))
    for key in ("dbName", "dbHash"):
        equal(after.get(key), before.get(key), "app.ini %s after the broken archive" % key)
    check(open(installed, "rb").read() == installed_bytes, "the installed catalogue is unchanged")
    equal(catalogue_files(app), files_before, "catalogue files after the broken archive")
    equal(app.prop("fileManager", "dbName"), before["dbName"], "the catalogue in use")
    # The screens still read the installed catalogue.
    for category in TOP_CATEGORIES:
        check(app.visible_items("categoryRow_%d" % category), "category %d still on the start page" % category)
    app.wait_prop("updateImage", "visible", True, timeout=10)
    # Once the queue is idle the status bar names the date of the catalogue still in use.
    app.wait_prop("fileManager", "status", "Данные актуальны на " + TINY_DATE, timeout=10)


Scenario("e2e_corrupt_archive").run(body)
