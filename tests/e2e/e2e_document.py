"""A document in media mode 1 ("download missing files when they are asked for"): chosen on the
settings screen, a click on a document of a product group downloads it from the catalogue server
and asks the desktop to open the local copy. The desktop's opener (xdg-open, which Qt's desktop
services call for local files) is a recorder first on PATH."""
import os
import stat

from common import Scenario, check, choose_media_mode_1, equal, first_start, open_product_group_111

DOCUMENT = "/f/2001/instrukciya-va-101.pdf"
TITLE = "Руководство по эксплуатации ВА-101"


def install_recorder(app):
    folder = os.path.join(app.root, "opener")
    os.makedirs(folder)
    record = os.path.join(app.root, "opened.txt")
    script = os.path.join(folder, "xdg-open")
    with open(script, "w") as out:
        out.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> "%s"\n' % record)
    os.chmod(script, os.stat(script).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
    app.env["PATH"] = folder + os.pathsep + app.env.get("PATH", "")
    return record


def opened(record):
    return open(record).read().split("\n")[:-1] if os.path.exists(record) else []


def body(app, server):
    record = install_recorder(app)
    first_start(app)

    choose_media_mode_1(app)
    app.screenshot("e2e-settings")

    app.click("catalogMenuEntry")
    app.wait_prop("mainCategories", "visible", True, timeout=10)
    open_product_group_111(app)
    app.click("documentationTab")
    app.wait_prop("documentation", "visible", True, timeout=10)
    titles = app.visible_items("documentTitle")
    target = [t for t in titles if app.prop("documentTitle", "text", t["index"]) == TITLE]
    check(target, "the document %s is listed" % TITLE)
    local = os.path.join(app.data_dir, DOCUMENT.lstrip("/"))
    check(not os.path.exists(local), "no local copy before the click")
    equal(app.prop("documentTitle", "color", target[0]["index"]), "#808080", "title of a missing document (grey)")
    app.screenshot("e2e-documents")

    app.click_item(target[0])
    app.wait_for(lambda: opened(record), 30, "the desktop asked to open the document")
    served = open(os.path.join(server.tree, DOCUMENT.lstrip("/")), "rb").read()
    check(os.path.isfile(local) and open(local, "rb").read() == served, "the local copy is the served document")
    equal(opened(record), ["file://" + os.path.realpath(local)], "what the desktop was asked to open")
    check("GET " + DOCUMENT in server.requests(), "the document came from the catalogue server")

    # A second click opens the local copy at once, without another download.
    app.click_item(target[0])
    app.wait_for(lambda: len(opened(record)) == 2, 15, "the second opening")
    equal(server.requests().count(DOCUMENT), 1, "downloads of the document")


Scenario("e2e_document").run(body)
