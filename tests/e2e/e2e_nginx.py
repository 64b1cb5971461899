"""The catalogue served by an ordinary web server: Debian's nginx with the sample configuration
of docs/nginx-catalogue.conf (static files, keep-alive, gzip for JSON, a fixed registration
answer). The first start installs the catalogue, an update installs a newer one, a download cut
off by the server's stop is taken up with nginx's own Range, If-Range and ETag handling and
installs the catalogue served byte for byte, and "Загрузить все файлы" fetches every document
whole, six at a time."""
import hashlib
import os

from common import Scenario, app_ini, check, choose_media_mode_1, equal, first_start, md5
from nginxserver import NginxServer

NEWER_DATE = "16.12.2026"


def digest(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


def body(app, server):
    key = open(os.path.join(server.build_dir, "fixtures", "tiny-published", "installer-public-key.txt")).read().strip()
    nginx = NginxServer(os.path.join(app.root, "nginx"), server.certs)
    nginx.start(server.tree)
    nginx.write_deployment(app.root, key)

    # First start: the catalogue from nginx.
    first_start(app)
    gets = [(e["uri"], e["status"]) for e in nginx.requests() if e["method"] == "GET"]
    check(("/restapi/get-sync-info", 200) in gets, "the sync answer came from nginx: %s" % gets)
    check(("/f/rest/catalogue.zip", 200) in gets, "the archive came from nginx: %s" % gets)

    # An update: a newer tree in the same place.
    nginx.serve_tree(server.publish("newer", revision=1))
    app.click("updateImageArea")
    app.wait_prop("fileManager", "status", "Данные актуальны на " + NEWER_DATE, timeout=40)
    app.wait_prop("updateImage", "visible", True, timeout=10)

    # A larger catalogue, its download cut off by nginx's stop and taken up where it broke off.
    demo = server.publish("demo", size="demo", revision=2)
    archive = os.path.join(demo, "f", "rest", "catalogue.zip")
    nginx.stop()
    nginx.start(demo, file_rate={"rest": os.path.getsize(archive) // 8})
    app.click("updateImageArea")
    app.wait_prop("transferBarPanel", "visible", True, timeout=30)
    app.wait_prop("transferBarFill", "width", lambda w: w > 0.25 * app.prop("transferBar", "width"), timeout=20)
    nginx.stop()
    app.wait_prop("fileManager", "status", lambda s: s in ("Ошибка при обновлении", "Интернет-подключение отсутствует"),
                  timeout=40)
    kept = os.path.join(app.data_dir, "f", "rest", "catalogue.zip.resume")
    held = os.path.getsize(kept) if os.path.exists(kept) else 0
    check(0 < held < os.path.getsize(archive), "a part of the archive is kept (%d bytes)" % held)
    nginx.start()
    app.wait_prop("updateImage", "visible", True, timeout=20)
    app.click("updateImageArea")
    app.wait_prop("fileManager", "status", lambda s: s.startswith("Данные актуальны на "), timeout=40)
    resumed = [e for e in nginx.requests() if e["uri"] == "/f/rest/catalogue.zip" and e["range"] != "-"]
    equal(len(resumed), 1, "one request for the rest of the archive")
    equal(resumed[0]["range"], "bytes=%d-" % held, "the range asked for")
    check(resumed[0]["if_range"].startswith('"'), "If-Range names nginx's entity tag: %s" % resumed[0]["if_range"])
    equal(resumed[0]["status"], 206, "nginx's answer to the range")
    equal(resumed[0]["bytes"], os.path.getsize(archive) - held, "the bytes of the rest")
    name = app_ini(app)["dbName"]
    equal(digest(os.path.join(app.data_dir, "Databases", md5(name) + ".sqlite")),
          digest(os.path.join(server.work_dir, "demo.sqlite")), "the installed catalogue is the one served")
    check(not os.path.exists(kept), "no part is left once the archive is whole")

    # Every document at once, six at a time, each whole.
    nginx.stop()
    nginx.start()
    app.wait_prop("updateImage", "visible", True, timeout=20)
    choose_media_mode_1(app)
    app.click("loadAllFilesButton")
    app.answer_dialog("Обновление данных")
    published = [os.path.relpath(os.path.join(d, f), demo) for d, _, files in os.walk(os.path.join(demo, "f"))
                 for f in files if os.path.basename(d) != "rest"]
    app.wait_for(lambda: all(os.path.exists(os.path.join(app.data_dir, p)) for p in published), 90,
                 "every published document downloaded")
    app.wait_for(lambda: app.visible_items("loadAllFilesButton") and not app.visible_items("stopLoadFilesButton"),
                 20, "the start button back after the bulk download")
    wrong = [p for p in published if digest(os.path.join(app.data_dir, p)) != digest(os.path.join(demo, p))]
    equal(wrong, [], "documents that differ from the served ones")
    documents = [e for e in nginx.requests() if e["uri"].startswith("/f/") and not e["uri"].startswith("/f/rest/")]
    equal(len(documents), len(published), "one request per document")
    # Six at a time on kept connections: one after another they would share one connection, and
    # without keep-alive each would have one of its own.
    connections = {e["connection"] for e in documents}
    check(6 <= len(connections) <= 8, "the documents came over %d connections" % len(connections))


Scenario("e2e_nginx").run(body)
