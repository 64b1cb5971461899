"""A catalogue update killed with SIGKILL at a fixed point (the program's fault hook,
$NEVK_FAULT_POINT) leaves a catalogue that works: after an offline restart the program uses the
old catalogue or the new one, whole; after an online restart it has finished the update. Either
way the catalogue in use opens, passes PRAGMA quick_check, app.ini's dbHash is the MD5 of its
dbName, the basket has its rows, and nothing half-done is left behind.

usage: crash_consistency.py BUILD_DIR POINT"""
import os
import re
import sqlite3
import sys
import time

from nevkdriver import ProbeError
from common import Scenario, TINY_DATE, app_ini, check, equal, first_start, log_text, md5

NEWER_DATE = "16.12.2026"
POINT = sys.argv[2]
EMPTY_NAME = md5("")
# Articles of both catalogues (rows of articles a catalogue lacks leave the basket for the list
# of rows out of the totals), with the prices and titles of an older one.
BASKET_ROWS = [(123456, 3, "Выключатель автоматический ВА-101 1P 16А", "шт.", 45000, 0.12, 0.0001),
               (123457, 1, "Выключатель автоматический ВА-101 1P 25А", "шт.", 47000, 0.12, 0.0001)]


def databases(app):
    return os.path.join(app.data_dir, "Databases")


def basket_file(app):
    return os.path.join(databases(app), md5("basket") + ".sqlite")


def read_basket(app):
    with sqlite3.connect(basket_file(app)) as db:
        return db.execute("SELECT product_id, quantity, title, measure, price_value, weight, volume "
                          "FROM basket ORDER BY basket_id").fetchall()


def seed_basket(app):
    """Two rows written straight into the basket the first start created."""
    with sqlite3.connect(basket_file(app)) as db:
        db.execute("CREATE TABLE IF NOT EXISTS basket (basket_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
                   "product_id INTEGER NOT NULL, quantity INTEGER NOT NULL, title VARCHAR(255) NOT NULL, "
                   "measure VARCHAR(12) NOT NULL, price_value INTEGER, weight REAL, volume REAL)")
        db.executemany("INSERT INTO basket (product_id, quantity, title, measure, price_value, weight, volume) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)", BASKET_ROWS)


def leftovers(app, update_finished):
    """What an update may not leave behind: catalogues that app.ini does not name (with or without
    their descriptor; the program's named stores stay), part files, temporary copies of unpacked
    entries and, once an update has finished, an unpacked catalogue beside its archive."""
    in_use = app_ini(app).get("dbHash", "")
    keep = {"app.ini", md5("basket") + ".sqlite", md5("basket") + ".ini",
            md5("specifications") + ".sqlite", md5("specifications") + ".ini",
            EMPTY_NAME + ".sqlite", EMPTY_NAME + ".ini", in_use + ".sqlite", in_use + ".ini"}
    catalogue_file = re.compile(r"^[0-9a-f]{32}\.(sqlite|ini)$")
    found = ["Databases/" + f for f in os.listdir(databases(app))
             if f not in keep and (catalogue_file.match(f) or f.startswith(".") or f.endswith(".part"))]
    rest = os.path.join(app.data_dir, "f", "rest")
    for name in os.listdir(rest) if os.path.isdir(rest) else []:
        temporary = name.startswith(".") or name.endswith(".part") or ".sqlite." in name
        if temporary or (update_finished and name.endswith(".sqlite")):
            found.append("f/rest/" + name)
    return sorted(found)


def check_catalogue_in_use(app, dates, update_finished):
    ini = app_ini(app)
    name, base = ini.get("dbName", ""), ini.get("dbHash", "")
    check(name, "app.ini names a catalogue")
    equal(base, md5(name), "dbHash of dbName %r" % name)
    path = os.path.join(databases(app), base + ".sqlite")
    check(os.path.isfile(path) and os.path.getsize(path) > 0, "the catalogue in use exists: " + path)
    check("Description=MainDatabase" in open(path[:-len(".sqlite")] + ".ini", encoding="utf-8").read(),
          "the catalogue in use has its descriptor")
    with sqlite3.connect("file:%s?mode=ro" % path, uri=True) as db:
        equal(db.execute("PRAGMA quick_check").fetchone()[0], "ok", "quick_check of the catalogue in use")
        date = db.execute("SELECT date FROM info").fetchone()[0]
    check(date in dates, "the catalogue in use is dated %s, expected one of %s" % (date, dates))
    equal(app.prop("fileManager", "dbName"), name, "the program's dbName")
    equal(app.prop("updateBaseDialog", "visible"), False, "the first-download dialog")
    equal(read_basket(app), BASKET_ROWS, "the basket rows")
    equal(leftovers(app, update_finished), [], "leftovers of the killed update")
    return date


def set_auto_update(app):
    """A daily check that is due, so the update starts by itself when the program starts."""
    path = os.path.join(databases(app), "app.ini")
    text = open(path, encoding="utf-8").read()
    lines = [l for l in text.splitlines() if not l.split("=")[0] in ("autoUpdate", "updatePeriod", "lastUpdate")]
    at = lines.index("[General]") + 1
    lines[at:at] = ["autoUpdate=true", "updatePeriod=1", "lastUpdate=0"]
    open(path, "w", encoding="utf-8").write("\n".join(lines) + "\n")


def body(app, server):
    newer = server.publish("newer", revision=1)
    first_start(app)
    app.stop()
    seed_basket(app)
    set_auto_update(app)

    # The update, killed at the point.
    server.serve_tree(newer)
    app.env["NEVK_FAULT_POINT"] = POINT
    try:
        app.start()  # the point may come before the window does
    except ProbeError:
        pass
    deadline = time.time() + 60
    while app.process.poll() is None and time.time() < deadline:
        time.sleep(0.1)
    equal(app.process.returncode, -9, "exit of the program killed at %s" % POINT)
    check("Fault point reached: " + POINT in log_text(app), "the update reached the point " + POINT)
    del app.env["NEVK_FAULT_POINT"]
    app.stop()
    print("%s: left by the kill: %s" % (POINT, leftovers(app, update_finished=False)))

    # Offline: the catalogue in use is the old or the new one.
    server.write_deployment(app.root, reachable=False)
    app.start()
    app.wait_prop("fileManager", "status", "Интернет-подключение отсутствует", timeout=30)
    date = check_catalogue_in_use(app, (TINY_DATE, NEWER_DATE), update_finished=False)
    print("%s: offline restart uses the catalogue of %s" % (POINT, date))
    app.stop()

    # Online: the update is taken up again and finishes.
    server.write_deployment(app.root, reachable=True)
    started = int(time.time() * 1000)
    app.start()
    app.wait_for(lambda: int(app_ini(app).get("lastUpdate", "0")) >= started, 40, "the update to finish")
    app.wait_prop("fileManager", "status", lambda s: s.endswith(NEWER_DATE) or s == "Загрузка файлов завершена",
                  timeout=20)
    check_catalogue_in_use(app, (NEWER_DATE,), update_finished=True)


Scenario("crash at " + POINT).run(body)
