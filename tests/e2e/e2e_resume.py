"""A first download on a slow link that breaks off: the status bar shows the thin bar with the
figures beside it while the catalogue comes, the download breaks off at 30 %, is taken up again
with the update icon, cancelled with the cross (the status says so, nothing is installed) and
finally finished from the bytes kept: one Range request each time, from the byte stored."""
import os
import re

from common import Scenario, answer_files_offer, check, equal, md5

FIGURES = re.compile(r"^[\d,]+ из [\d,]+ (КБ|МБ)( · [\d,]+ (Б|КБ|МБ)/с · осталось .+)?$")


def ranges(server):
    return [line for line in server.requests().splitlines() if "Range: " in line]


def body(app, server):
    tree = server.publish("demo", size="demo")
    server.serve_tree(tree)
    archive = os.path.join(tree, "f", "rest", "catalogue.zip")
    size = os.path.getsize(archive)
    cut = size * 3 // 10
    # About eight seconds for the whole archive, broken off after 30 % of it.
    server.set_behaviour("rate=%d" % (size // 8))
    server.set_behaviour("rate-path=^/f/rest/")
    server.set_behaviour("drop-file=%d" % cut)
    server.set_behaviour("drop-file-path=^/f/rest/")

    app.start()
    app.wait_prop("updateBaseDialog", "visible", True)
    app.answer_dialog("Обновление данных")
    app.wait_prop("transferBarPanel", "visible", True, timeout=30)
    app.wait_prop("transferText", "text", lambda t: "/с · осталось " in t, timeout=10)
    text = app.prop("transferText", "text")
    check(FIGURES.match(text), "the figures beside the bar: %r" % text)
    check(0 < app.prop("transferBarFill", "width") <= app.prop("transferBar", "width"), "the bar is partly filled")
    equal(app.prop("transferTooltipArea", "text"), "Загрузка каталога: " + app.prop("transferText", "text"),
          "the tooltip of the bar")
    app.screenshot("e2e-resume-progress-bar")
    app.wait_prop("fileManager", "status", "Ошибка при обновлении", timeout=30)
    app.wait_prop("transferBarPanel", "visible", False, timeout=5)
    kept = os.path.join(app.data_dir, "f", "rest", "catalogue.zip.resume")
    equal(os.path.getsize(kept), cut, "bytes kept of the broken-off download")

    # Taken up again, and cancelled with the cross.
    server.set_behaviour("drop-file=")
    app.wait_prop("updateImage", "visible", True, timeout=10)
    app.click("updateImageArea")
    app.wait_prop("transferBarPanel", "visible", True, timeout=30)
    equal(ranges(server), ["GET /f/rest/catalogue.zip Range: bytes=%d-" % cut], "the first resume")
    app.wait_prop("transferBarFill", "width", lambda w: w > 0.4 * app.prop("transferBar", "width"), timeout=20)
    app.click("transferCancelImage")
    app.wait_prop("fileManager", "status", "Обновление отменено", timeout=10)
    app.wait_prop("transferBarPanel", "visible", False, timeout=5)
    app.screenshot("e2e-resume-cancelled")
    equal(app.prop("fileManager", "dbName"), "", "nothing is installed after the cancel")
    held = os.path.getsize(kept)
    check(cut < held < size, "the cancel kept %d bytes" % held)
    app.wait_prop("updateImage", "visible", True, timeout=10)
    equal(app.status(), "Обновление отменено", "the status after the cancel, once the queue is idle")

    # Finished from there.
    server.set_behaviour("rate=")
    app.click("updateImageArea")
    app.wait_prop("fileManager", "status", lambda s: s.startswith("Данные актуальны на "), timeout=40)
    answer_files_offer(app)
    equal(ranges(server)[1:], ["GET /f/rest/catalogue.zip Range: bytes=%d-" % held], "the second resume")
    name = app.prop("fileManager", "dbName")
    installed = os.path.join(app.data_dir, "Databases", md5(name) + ".sqlite")
    with open(installed, "rb") as got, open(os.path.join(server.work_dir, "demo.sqlite"), "rb") as served:
        check(got.read() == served.read(), "the installed catalogue is the one served, byte for byte")
    check(not os.path.exists(kept), "no part is left once the archive is whole")
    app.wait_for(lambda: len(app.visible_items("categoryTitle")) >= 1, 20, "the catalogue's categories")


Scenario("e2e_resume").run(body)
