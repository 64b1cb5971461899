"""An update while the window stands still: the program is stopped (as a long stall would hold
it) for longer than the internet test's timeout at points of a catalogue update: while the
server's answer, the reachability tests and the archive's download are under way, while the
archive is unpacked and while the cached documents are checked. On each resumption timers,
socket events and finished transfers arrive together. The program lives through every one and
the status ends on the newer catalogue's date, with the update icon back."""
import os
import signal
import sqlite3
import time

from common import Scenario, check, first_start, log_text

NEWER_DATE = "16.12.2026"
# Longer than reachabilityTimeoutMs of the test deployment (3000).
STALL_S = 3.5
# The log lines after which the program is stopped, in the order an update writes them (the
# first stop comes right after the click).
STALL_AT = ("Create download manager", "Add file for download: /f/rest/catalogue.zip", "Uncompress zip: ",
            "Open db: ")


def stall(app):
    os.kill(app.process.pid, signal.SIGSTOP)
    try:
        time.sleep(STALL_S)  # the stall itself: its length is what is tested
    finally:
        os.kill(app.process.pid, signal.SIGCONT)


def wait_for_log(app, line, after, timeout=60):
    """Polls the log (written a line at a time) until `line` appears past offset `after`."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        text = log_text(app)
        found = text.find(line, after)
        if found >= 0:
            return found
        check(app.process.poll() is None, "the program is running while waiting for %r" % line)
        time.sleep(0.005)
    raise AssertionError("the log did not show %r" % line)


def body(app, server):
    # A newer catalogue large enough that unpacking it and checking its documents take a while.
    newer = server.publish("newer", size="0.2", revision=1)
    first_start(app)
    # Two cached documents of the newer catalogue: one as it lists it, one of another size.
    with sqlite3.connect(os.path.join(server.work_dir, "newer.sqlite")) as db:
        (kept, kept_size), (stale, _) = db.execute("SELECT url, size FROM files ORDER BY file_id LIMIT 2").fetchall()
    for url, size in ((kept, kept_size), (stale, 1)):
        os.makedirs(os.path.dirname(app.data_dir + url), exist_ok=True)
        with open(app.data_dir + url, "wb") as out:
            out.truncate(size)
    server.serve_tree(newer)
    server.set_behaviour("slow=400")
    server.set_behaviour("slow-path=^/(reachability|restapi|f/rest)")

    offset = len(log_text(app))
    app.click("updateImageArea")
    stall(app)  # the server's answer and the first reachability test in flight
    for line in STALL_AT:
        offset = wait_for_log(app, line, offset)
        stall(app)
        check(app.process.poll() is None, "the program lives after the stall at %r" % line)

    app.wait_prop("fileManager", "status", "Данные актуальны на " + NEWER_DATE, timeout=90)
    app.wait_prop("updateImage", "visible", True, timeout=10)
    check(app.process.poll() is None, "the program lives after the update")
    # The date stays once the file loader timer has had its last tick.
    app.wait_prop("fileLoaderTimer", "running", False, timeout=10)
    check(app.status() == "Данные актуальны на " + NEWER_DATE, "the status after the update: %r" % app.status())
    check(os.path.isfile(app.data_dir + kept), "a cached document of the listed size stays")
    check(not os.path.exists(app.data_dir + stale), "a cached document of another size is gone")


Scenario("e2e_stalled_update").run(body)
