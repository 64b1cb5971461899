"""Start-up time and memory of the installed program on the large catalogue, beside a minimal
QtQuick window with a web view started the same way.

  start-up   process start -> the main window's first frame, and -> the category tree shown
             (median of 7 starts, taking turns with the reference's); the reference: process
             start -> its first frame
  memory     resident memory of the program and its web-engine processes after the tree, a
             product group of 2,000 products, a product card and the specification with 500
             rows; the reference: the minimal window's, plus the catalogue file's size

Prints tab-separated lines: startup-frame MS, startup-tree MS, reference-frame MS,
memory MB, reference-memory MB, catalogue MB.
Arguments: the build directory, a scratch directory, the catalogue file, the large group's id."""
import hashlib
import os
import shutil
import socket
import sqlite3
import statistics
import subprocess
import sys
import time

src = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(src, "tests", "e2e"))
from common import open_from_tree, product_rows, item_in  # noqa: E402
from nevkdriver import NevkApp, ProbeError  # noqa: E402
from processes import end as end_process  # noqa: E402

build, scratch, catalogue = (os.path.abspath(a) for a in sys.argv[1:4])
group = int(sys.argv[4])
STARTS = 7
NAME = "0database01.03.2016"
DESCRIPTOR = "[General]\nName=\nVersion=0.1\nDescription=MainDatabase\nEstimatedSize=100\nDriver=QSQLITE"


def md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def now_ms():
    return time.time() * 1000.0


def rss_kb(pid):
    """Resident memory of a process and all its descendants (the web engine's processes)."""
    total = 0
    pending = [pid]
    while pending:
        current = pending.pop()
        try:
            with open("/proc/%d/status" % current) as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
            with open("/proc/%d/task/%d/children" % (current, current)) as children:
                pending += [int(c) for c in children.read().split()]
        except OSError:
            pass
    return total


class Started:
    """A program started with the UI probe on a socket, polled often enough to time its start."""

    def __init__(self, command, cwd, env, socket_path):
        self.socket_path = socket_path
        env = dict(env, NEVK_UI_PROBE=socket_path)
        self.started_ms = now_ms()
        self.process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.time() + 60
        while True:
            if self.process.poll() is not None or time.time() > deadline:
                raise ProbeError("%s did not start" % command[0])
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.connect(socket_path)
                self.reader = self.sock.makefile("r", encoding="utf-8")
                break
            except OSError:
                self.sock.close()
                time.sleep(0.005)

    def ask(self, **command):
        import json
        self.sock.sendall((json.dumps(command) + "\n").encode("utf-8"))
        return json.loads(self.reader.readline())

    def wait(self, condition, what, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if condition():
                return now_ms()
            time.sleep(0.01)
        raise ProbeError("timed out waiting for " + what)

    def first_frame_ms(self):
        self.wait(lambda: self.ask(cmd="frames")["count"] > 0, "the first frame")
        return self.ask(cmd="frames")["first"] - self.started_ms

    def stop(self):
        self.sock.close()
        end_process(self.process, 15)


def tree_shown(started):
    items = started.ask(cmd="find", name="categoryTitle")["items"]
    return any(i.get("visible") for i in items)


def main():
    shutil.rmtree(scratch, ignore_errors=True)
    app = NevkApp(build, root=os.path.join(scratch, "install"),
                  env={"NEVK_DEPLOYMENT": os.path.join(src, "tests", "fixtures", "offline-deployment.ini")})
    app.install()
    databases = os.path.join(app.data_dir, "Databases")
    os.makedirs(databases, exist_ok=True)
    base = md5(NAME)
    shutil.copyfile(catalogue, os.path.join(databases, base + ".sqlite"))
    with open(os.path.join(databases, base + ".ini"), "w") as descriptor:
        descriptor.write(DESCRIPTOR)
    with open(os.path.join(databases, "app.ini"), "w") as ini:
        ini.write("[General]\ndbHash=%s\ndbName=%s\n" % (base, NAME))
    win32 = os.path.join(app.root, "Win32")
    program = [os.path.join(win32, "nevk-app")]

    # A first start makes the basket; then 500 products go into it.
    first = Started(program, win32, app.env, os.path.join(scratch, "probe.sock"))
    first.wait(lambda: tree_shown(first), "the tree")
    first.stop()
    basket = os.path.join(databases, md5("basket") + ".sqlite")
    with sqlite3.connect(basket) as db, sqlite3.connect(catalogue) as cat:
        rows = cat.execute("SELECT product_id, title, measure, price_value, weight, volume FROM product "
                           "WHERE measure IS NOT NULL AND title IS NOT NULL LIMIT 500").fetchall()
        db.executemany("INSERT INTO basket (product_id, quantity, title, measure, price_value, weight, volume) "
                       "VALUES (?, 1, ?, ?, ?, ?, ?)", rows)

    # The program's and the reference's starts take turns, so a machine that grows busier or
    # quieter during the run weighs on both alike.
    reference = [os.path.join(build, "bench", "startup", "bench-startup-reference")]
    frames, trees, reference_frames, reference_kb = [], [], [], 0
    for _ in range(STARTS):
        started = Started(program, win32, app.env, os.path.join(scratch, "probe.sock"))
        trees.append(started.wait(lambda: tree_shown(started), "the tree") - started.started_ms)
        frames.append(started.first_frame_ms())
        started.stop()

        started = Started(reference, win32, app.env, os.path.join(scratch, "reference.sock"))
        reference_frames.append(started.first_frame_ms())
        time.sleep(1.0)  # the web view's page rendered and its processes settled
        reference_kb = max(reference_kb, rss_kb(started.process.pid))
        started.stop()

    # Memory after the screens a user opens first.
    app.start()
    app.wait_for(lambda: len(app.visible_items("categoryTitle")) > 0, 60, "the tree")
    path = []
    with sqlite3.connect(catalogue) as cat:
        category = group
        while category and category != 1:
            path.insert(0, category)
            category = cat.execute("SELECT parent_id FROM product_category WHERE product_category_id = ?",
                                   (category,)).fetchone()[0]
    open_from_tree(app, path)
    app.wait_prop("prodCategoris", "visible", True, timeout=30)
    app.wait_for(lambda: len(product_rows(app)) > 0, 30, "the group's rows")
    row = next(iter(product_rows(app).values()))
    app.click_item(item_in(app, "productNameLink", row, "a product row"))
    app.wait_prop("productPage", "visible", True, timeout=30)
    app.click("basketButton")
    app.wait_prop("basket", "visible", True, timeout=30)
    app.wait_for(lambda: app.visible_items("basketRow0"), 30, "the basket's rows")
    time.sleep(1.0)
    program_kb = rss_kb(app.process.pid)
    app.stop()

    print("startup-frame\t%.0f" % statistics.median(frames))
    print("startup-tree\t%.0f" % statistics.median(trees))
    print("reference-frame\t%.0f" % statistics.median(reference_frames))
    print("memory\t%.0f" % (program_kb / 1024))
    print("reference-memory\t%.0f" % (reference_kb / 1024))
    print("catalogue\t%.0f" % (os.path.getsize(catalogue) / 1048576))


main()
