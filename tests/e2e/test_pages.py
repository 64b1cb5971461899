"""The first start of the installed program and a walk through its pages.

test_pages.py BUILD_DIR CATALOGUE_SERVER PUBLISHED_TREE

A fresh installation folder whose deployment points at the development catalogue server on
127.0.0.1 (and keeps the map on a closed loopback port). The program starts without a catalogue,
asks for the first download, downloads and installs it after "Yes", and then each menu page,
a function group, a product group and a product card are opened with real clicks and saved as
screenshots in test-artifacts/ (prefix "e2e-").
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nevkdriver import NevkApp, ProbeError  # noqa: E402


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class CatalogueServer:
    def __init__(self, binary, tree):
        self.dir = tempfile.mkdtemp(prefix="nevk-e2e-server-")
        self.certs = os.path.join(self.dir, "certs")
        subprocess.run([binary, "make-certs", self.certs], check=True, stdout=subprocess.DEVNULL)
        self.tree = tree
        self.process = subprocess.Popen(
            [binary, "serve", "--tree", tree, "--cert", os.path.join(self.certs, "server.pem"),
             "--key", os.path.join(self.certs, "server-key.pem"), "--log", os.path.join(self.dir, "requests.log"),
             "--exit-on-stdin-eof"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline().strip())

    @property
    def origin(self):
        return "https://127.0.0.1:%d" % self.port

    def requests(self):
        with open(os.path.join(self.dir, "requests.log"), encoding="utf-8") as log:
            return [line.strip() for line in log if line.strip()]

    def stop(self):
        self.process.stdin.close()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def write_deployment(app, server):
    with open(os.path.join(server.tree, "installer-public-key.txt"), encoding="ascii") as key:
        public_key = key.read().strip()
    with open(os.path.join(app.root, "deployment.ini"), "w", encoding="utf-8") as ini:
        ini.write("[server]\norigin=%s\nreachabilityUrl=%s/reachability\ncaCertificates=%s\n"
                  "installerPublicKey=%s\n\n[map]\nservicesHost=http://127.0.0.1:9/\n"
                  % (server.origin, server.origin, os.path.join(server.certs, "ca.pem"), public_key))


def screen_shot(app, name):
    """The program's window as the X screen shows it, with any dialog over it."""
    window = app.find("mainWindow")[0]
    crop = "%dx%d+%d+%d" % (window["w"], window["h"], window["x"], window["y"])
    path = os.path.join(app.artifacts, name + ".png")
    subprocess.run(["import", "-window", "root", "-crop", crop, "+repage", path], check=True)
    return path


def dialog_window(title, timeout=30):
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                               stdout=subprocess.PIPE, text=True).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.2)
    raise ProbeError("no window titled " + title)


def answer_dialog(window_id, key):
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window_id],
                              stdout=subprocess.PIPE, text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in geometry.split())
    x = int(values["X"]) + int(values["WIDTH"]) // 2
    y = int(values["Y"]) + int(values["HEIGHT"]) // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], check=False)
    time.sleep(0.2)
    subprocess.run(["xdotool", "key", key], check=True)


def visible(app, name):
    return any(i.get("visible") for i in app.find(name))


def main():
    build_dir, server_binary, tree = sys.argv[1:4]
    server = CatalogueServer(server_binary, tree)
    app = NevkApp(build_dir).install()
    try:
        write_deployment(app, server)
        app.start()
        app.wait_for(lambda: visible(app, "mainForm"), what="the main form")

        # First start: no catalogue, so no update icon and the download dialog.
        check(app.prop("lastUpdateText", "text") == "Необходимо обновление базы", "status on first start")
        check(not visible(app, "updateImage"), "no update icon on the first start")
        dialog = dialog_window("Обновление данных")
        time.sleep(0.5)
        screen_shot(app, "e2e-first-start")
        app.screenshot("e2e-first-start-window")

        # "Yes" (the default button): the catalogue is downloaded and installed.
        answer_dialog(dialog, "Return")
        app.wait_for(lambda: str(app.prop("lastUpdateText", "text")).startswith("Данные актуальны на"),
                     timeout=60, what="the installed catalogue")
        check(app.prop("lastUpdateText", "text") == "Данные актуальны на 15.12.2026", "catalogue date")
        check("GET /restapi/get-sync-info" in " ".join(server.requests()), "the sync question reached the server")
        app.wait_for(lambda: visible(app, "updateImage"), timeout=10, what="the update icon back")
        app.wait_for(lambda: visible(app, "categoryRow_10"), timeout=20, what="the category tree")
        time.sleep(0.5)
        app.screenshot("e2e-catalogue")

        # The settings page: documents and pictures are fetched when missing, and all of them
        # are downloaded at once after the confirmation.
        app.click("settingsMenuEntry")
        app.wait_for(lambda: visible(app, "tuningSettings"), timeout=10, what="the settings page")
        app.click("mediaModeRadio1")
        app.wait_for(lambda: app.prop("mediaModeRadio1", "checked"), timeout=5, what="media mode 1")
        app.click("loadAllFilesButton")
        confirm = dialog_window("Обновление данных")
        time.sleep(0.3)
        screen_shot(app, "e2e-settings-confirm-download")
        answer_dialog(confirm, "Return")
        app.wait_for(lambda: visible(app, "loadAllFilesButton") and not visible(app, "stopLoadFilesButton")
                     and os.path.exists(os.path.join(app.data_dir, "f", "1001", "va-101.png")),
                     timeout=60, what="the bulk download to end")
        published = [os.path.join(d, f) for d, _, files in os.walk(os.path.join(tree, "f"))
                     for f in files if os.path.basename(d) != "rest"]
        for path in published:
            local = os.path.join(app.data_dir, os.path.relpath(path, tree))
            check(os.path.exists(local), "downloaded: " + local)
        app.wait_for(lambda: str(app.prop("lastUpdateText", "text")).startswith("Данные актуальны на"),
                     timeout=10, what="the status after the downloads")

        # Every menu page.
        for entry, panel, shot in (("searchMenuEntry", "search", "e2e-search"),
                                   ("contactMenuEntry", "contact", "e2e-contacts"),
                                   ("settingsMenuEntry", "tuningSettings", "e2e-settings"),
                                   ("basketButton", "basket", "e2e-basket"),
                                   ("catalogMenuEntry", "mainCategories", "e2e-catalogue-again")):
            app.click(entry)
            app.wait_for(lambda: visible(app, panel), timeout=10, what=panel)
            if panel == "contact":
                app.wait_for(lambda: app.prop("contact", "mapUnavailable"), timeout=20, what="the drawn map")
            time.sleep(0.4)
            app.screenshot(shot)
        check(app.prop("header", "height") == 129, "the tab bar is back with the catalogue")

        # Down the catalogue: a function group, a product group and a product card.
        app.click("categoryRow_10", dx=60, dy=12)
        app.wait_for(lambda: visible(app, "funcCategoris"), timeout=10, what="the function group")
        time.sleep(0.6)
        app.screenshot("e2e-function-group")
        tiles = [i for i in app.find("tileTitle") if i.get("visible")]
        links = [i for i in app.find("childLink") if i.get("visible")]
        target = "tileTitle" if tiles else "childLink"
        app.click(target, index=0)
        app.wait_for(lambda: visible(app, "funcCategoris") or visible(app, "prodCategoris"), timeout=10,
                     what="the next level")
        if not visible(app, "prodCategoris"):
            time.sleep(0.4)
            target = "tileTitle" if [i for i in app.find("tileTitle") if i.get("visible")] else "childLink"
            app.click(target, index=0)
        app.wait_for(lambda: visible(app, "prodCategoris"), timeout=10, what="the product group")
        time.sleep(0.6)
        app.screenshot("e2e-product-group")
        app.click("productNameLink", index=0, dx=20)
        app.wait_for(lambda: visible(app, "productPage") and visible(app, "productRight"), timeout=10,
                     what="the product card")
        time.sleep(0.8)
        app.screenshot("e2e-product-card")

        # The card's tabs: all characteristics, the designation table and the documents.
        for tab, panel, shot, settle in (("specTab", "spec", "e2e-product-characteristics", 0.4),
                                         ("designationsTab", "designations", "e2e-product-designations", 2.0),
                                         ("documentationTab", "documentation", "e2e-product-documents", 0.4)):
            app.click(tab)
            app.wait_for(lambda: visible(app, panel), timeout=10, what=panel)
            check(visible(app, "productRight"), "the card's right panel stays beside " + tab)
            time.sleep(settle)
            app.screenshot(shot)
        print("e2e pages: ok")
    finally:
        app.cleanup()
        server.stop()


if __name__ == "__main__":
    main()
