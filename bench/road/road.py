"""The update road in the real window at one catalogue size (see run). Prints the benchmark rows.

Arguments: the build directory, a scratch directory, the catalogue file, its published tree, and
a newer revision of it with its published tree."""
import os
import re
import sqlite3
import subprocess
import sys
import time

src = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(src, "tests", "e2e"))
from catalogueserver import CatalogueServer  # noqa: E402
from common import answer_files_offer, log_text  # noqa: E402
from nevkdriver import NevkApp, ProbeError  # noqa: E402

build, scratch, catalogue, tree, newer_catalogue, newer = (os.path.abspath(a) for a in sys.argv[1:7])
size = os.environ.get("NEVK_BENCH_SIZE", "60k")
STALL_LIMIT_MS = 100


def row(figure, ours, reference, ratio, target, ok):
    print("\t".join((figure, ours, reference, ratio, target, "PASS" if ok else "FAIL")))
    sys.stdout.flush()


def catalogue_date(path):
    with sqlite3.connect(path) as db:
        return db.execute("SELECT date FROM info").fetchone()[0]


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def deployment(server, root):
    """The server's deployment with the program's own internet test timeout and cache."""
    server.write_deployment(root)
    path = os.path.join(root, "deployment.ini")
    lines = [line for line in open(path, encoding="utf-8") if not line.startswith(("reachabilityTimeoutMs",
                                                                                   "reachabilityCacheMs"))]
    open(path, "w", encoding="utf-8").writelines(lines)
    return path


def wait_for_log(app, pattern, after, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        match = re.compile(pattern).search(log_text(app), after)
        if match:
            return match
        time.sleep(0.005)
    raise RuntimeError("the log did not show %r" % pattern)


def settled(app, status, timeout):
    """Waits for the status and for the file loader timer's last tick."""
    app.wait_prop("fileManager", "status", status, timeout=timeout)
    app.wait_prop("fileLoaderTimer", "running", False, timeout=30)


def choose_media_mode_1(app):
    """The settings page with "download missing files when first needed"; the menu is clicked
    again while the window is still busy with the new catalogue's screens."""
    for attempt in range(3):
        app.click("settingsMenuEntry")
        try:
            app.wait_prop("tuningSettings", "visible", True, timeout=20)
            break
        except ProbeError:
            if attempt == 2:
                raise
    app.click("mediaModeRadio1")
    app.wait_prop("mediaModeRadio1", "checked", True, timeout=10)


def harness_queueing(server):
    """bench-sync bulk-stall on the same catalogue: the harness's queueing time in seconds."""
    root = os.path.join(scratch, "harness")
    os.makedirs(os.path.join(root, "Win32"), exist_ok=True)
    # The document area as the window has it after its catalogue download: the rows' folders are
    # looked up in an existing folder, as there.
    os.makedirs(os.path.join(root, "data", "f", "rest"), exist_ok=True)
    env = dict(os.environ, NEVK_DEPLOYMENT=deployment(server, root))
    out = subprocess.run([os.path.join(build, "bench", "sync", "bench-sync"), "bulk-stall", catalogue, "500"],
                         cwd=os.path.join(root, "Win32"), env=env, check=True, capture_output=True, text=True)
    # "seconds growth-MB stall-ms queued queueing-s in-order ...": the fifth field.
    return float(out.stdout.split()[4])


def fill_cache(app, database):
    """Every document and picture of the catalogue in the cache at its listed size (sparse)."""
    files = 0
    with sqlite3.connect(database) as db:
        for fid, filename, length in db.execute("SELECT file_id, filename, size FROM files"):
            folder = os.path.join(app.data_dir, "f", str(fid))
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, filename), "wb") as out:
                out.truncate(length)
            files += 1
    return files


app = NevkApp(build, root=os.path.join(scratch, "app")).install()
server = CatalogueServer(build, os.path.join(scratch, "server"))
try:
    server.start(tree=tree, behaviours=("missing-files=a document",))
    deployment(server, app.root)
    date = catalogue_date(catalogue)

    # The first install: from the question's Yes to the catalogue's date in the status.
    app.start(timeout=120)
    app.wait_prop("updateBaseDialog", "visible", True, timeout=60)
    app.dialog_window("Обновление данных")
    app._ask(cmd="stall")
    started = time.time()
    app.answer_dialog("Обновление данных")
    settled(app, "Данные актуальны на " + date, 600)
    install_s = time.time() - started
    stall = app._ask(cmd="stall")["longest"]
    answer_files_offer(app)  # "Позже": the documents are asked for from the settings page below
    row("first install in the window (%.1f s to the date): longest stall" % install_s, "%.0f ms" % stall, "-", "-",
        "<= %d ms" % STALL_LIMIT_MS, stall <= STALL_LIMIT_MS)

    # "Загрузить все файлы": every missing document queued.
    choose_media_mode_1(app)
    offset = len(log_text(app))
    before_kb = rss_kb(app.process.pid)
    app._ask(cmd="stall")
    app.click("loadAllFilesButton")
    app.dialog_window("Обновление данных")
    app.answer_dialog("Обновление данных")
    begun = wait_for_log(app, r"Start download all files!!!", offset, 60).start()
    ended = wait_for_log(app, r"Download all: queueing ended after (\d+) ms, (\d+) in the queue", begun, 600)
    growth_kb = rss_kb(app.process.pid) - before_kb
    stall = app._ask(cmd="stall")["longest"]
    app.click("stopLoadFilesButton")
    queueing_s, queued = int(ended.group(1)) / 1000.0, int(ended.group(2))
    reference_s = harness_queueing(server)
    ratio = queueing_s / reference_s
    row("\"Загрузить все файлы\" in the window: queueing %d files" % queued, "%.2f s" % queueing_s,
        "%.2f s (harness)" % reference_s, "%.2f" % ratio, "<= 1.5x", ratio <= 1.5)
    row("\"Загрузить все файлы\" in the window: longest stall", "%.0f ms" % stall, "-", "-",
        "<= %d ms" % STALL_LIMIT_MS, stall <= STALL_LIMIT_MS)
    per_row = growth_kb / max(queued, 1)
    row("\"Загрузить все файлы\" in the window: memory per queued row (%.0f MB in all)" % (growth_kb / 1024.0),
        "%.2f KB" % per_row, "-", "-", "<= 0.2 KB", per_row <= 0.2)
    app.wait_prop("loadAllFilesButton", "visible", True, timeout=60)

    # An update over a full document cache.
    files = fill_cache(app, newer_catalogue)
    server.serve_tree(newer)
    app._ask(cmd="stall")
    started = time.time()
    app.click("updateImageArea")
    settled(app, "Данные актуальны на " + catalogue_date(newer_catalogue), 600)
    update_s = time.time() - started
    stall = app._ask(cmd="stall")["longest"]
    row("update over a full document cache (%d files) in the window (%.1f s): longest stall" % (files, update_s),
        "%.0f ms" % stall, "-", "-", "<= %d ms" % STALL_LIMIT_MS, stall <= STALL_LIMIT_MS)
finally:
    app.stop()
    server.stop()
