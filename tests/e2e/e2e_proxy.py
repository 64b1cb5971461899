"""Behind proxies: the first start finds its way through a proxy named only by https_proxy; then
the settings page names another by hand, which asks for a user name and password: the dialog
says which proxy asks, a wrong password is asked for again, the right one lets a newer catalogue
in. At last the proxy goes away: a status names it and the catalogue stays."""
import os
import subprocess

from common import Scenario, app_ini, check, equal, first_start
from tinyproxy import TinyProxy

NEWER_DATE = "16.12.2026"


def body(app, server):
    open_proxy = TinyProxy(os.path.join(app.root, "proxy-open")).start()
    guarded = TinyProxy(os.path.join(app.root, "proxy-guarded"), "alice", "s3cret").start()
    try:
        run(app, server, open_proxy, guarded)
    finally:
        open_proxy.stop()
        guarded.stop()


def scroll(app, button):
    page = app.visible_item("tuningSettings")
    subprocess.run(["xdotool", "mousemove", "--sync", str(int(page["x"] + page["w"] / 2)),
                    str(int(page["y"] + page["h"] / 2))], check=True)
    subprocess.run(["xdotool", "click", "--repeat", "15", "--delay", "30", button], check=True)


def scroll_to_the_end(app):
    """The proxy section is the last of the settings page: the wheel brings it into the window."""
    scroll(app, "5")


def scroll_to_the_start(app):
    """Back up to the update buttons at the top of the page."""
    scroll(app, "4")


def run(app, server, open_proxy, guarded):
    app.env["https_proxy"] = open_proxy.url
    first_start(app)
    check(open_proxy.tunnels_to(server.port) >= 3, "the first start went through the https_proxy proxy")

    app.click("settingsMenuEntry")
    app.wait_prop("tuningSettings", "visible", True, timeout=10)
    scroll_to_the_end(app)
    app.click("proxyModeRadio2")
    app.wait_prop("manualProxyFields", "visible", True, timeout=5)
    app.type_into("proxyHostField", "127.0.0.1")
    app.key("Tab")
    app.type_into("proxyPortField", str(guarded.port))
    app.key("Tab")
    app.wait_for(lambda: app_ini(app).get("proxyPort") == str(guarded.port), 5, "the proxy's port stored")
    equal(app_ini(app).get("proxyMode"), "2", "proxyMode in app.ini")
    app.screenshot("e2e-proxy-settings")

    server.serve_tree(server.publish("newer", revision=1))
    scroll_to_the_start(app)
    app.click("updateDbButton")
    app.wait_prop("proxyAuthDialog", "visible", True, timeout=20)
    equal(app.prop("proxyAuthText", "text"), "Прокси-сервер %s просит имя пользователя и пароль." % guarded.name,
          "the question")
    app.screenshot("e2e-proxy-question")
    for password, expected in (("wrong", "не принял имя пользователя и пароль. Введите их ещё раз."), ("s3cret", None)):
        # As a user does: the name, Tab, the password, Enter.
        app.type_into("proxyAuthUserField", "alice")
        app.key("Tab")
        app.type_text(password)
        app.wait_prop("proxyAuthPasswordField", "text", password, timeout=5)
        app.key("Return")
        if expected:
            app.wait_prop("proxyAuthText", "text", "Прокси-сервер %s %s" % (guarded.name, expected), timeout=20)
            app.wait_prop("proxyAuthDialog", "visible", True, timeout=5)
    app.wait_prop("fileManager", "status", "Данные актуальны на " + NEWER_DATE, timeout=40)
    equal(app.prop("proxyAuthDialog", "visible"), False, "the dialog after the right password")
    check(guarded.tunnels_to(server.port) >= 3, "the update went through the proxy of the settings")
    check("s3cret" not in open(os.path.join(app.data_dir, "Databases", "app.ini"), encoding="utf-8").read(),
          "no password in app.ini")

    db_name = app_ini(app)["dbName"]
    # The update is over (its documents reconciled) before the proxy goes away.
    app.wait_prop("fileLoaderTimer", "running", False, timeout=30)
    guarded.stop()
    app.click("updateDbButton")
    gone = "Прокси-сервер %s отказал в соединении" % guarded.name
    app.wait_prop("fileManager", "status", gone, timeout=30)
    # The status stays to be read once the check is over.
    app.wait_prop("fileLoaderTimer", "running", False, timeout=10)
    app.wait_prop("updateImage", "visible", True, timeout=10)
    equal(app.status(), gone, "the status after the check")
    app.screenshot("e2e-proxy-gone")
    equal(app_ini(app)["dbName"], db_name, "the catalogue in use after the proxy went away")


Scenario("e2e_proxy").run(body)
