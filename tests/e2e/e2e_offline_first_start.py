"""The first start without a network: Yes in "Обновление данных" reports "Интернет-подключение
отсутствует", installs nothing and gives the update icon back, so the user can try again; once
the network is back, the icon installs the catalogue."""
import os

from common import Scenario, TINY_DATE, answer_files_offer, app_ini, check, equal

ABSENT = "Интернет-подключение отсутствует"


def body(app, server):
    port = server.port
    server.stop()  # the server and its internet test path cannot be reached
    app.start()
    app.wait_prop("updateBaseDialog", "visible", True)
    app.answer_dialog("Обновление данных")
    app.wait_prop("fileManager", "status", ABSENT, timeout=20)
    app.wait_prop("updateImage", "visible", True, timeout=10)
    app.screenshot("e2e-offline-first-start")
    check(not app_ini(app).get("dbName"), "no catalogue recorded in app.ini")
    check("get-sync-info" not in server.requests(), "the server was not asked without a network")
    check(app.visible_items("categoriesNotFound"), "the start page says there are no categories")
    equal(app.status(), ABSENT, "status once the queue is idle")

    # The network comes back: the update icon fetches the catalogue.
    server.start(port=port)
    app.click("updateImageArea")
    app.wait_prop("fileManager", "status", "Данные актуальны на " + TINY_DATE, timeout=40)
    answer_files_offer(app)
    app.wait_for(lambda: len(app.visible_items("categoryTitle")) == 4, 20, "the four top categories")
    check(os.path.isfile(os.path.join(app.data_dir, "Databases", app_ini(app)["dbHash"] + ".sqlite")),
          "the catalogue is installed")


Scenario("e2e_offline_first_start").run(body)
