"""The kill -9 harness: the program's catalogue update and its saved specifications are killed
with SIGKILL, by process id, at random moments drawn from a seed that the row prints; after each
kill the program starts (its clean-up runs) and what it holds must be consistent:

- an update: the catalogue in use is the old or the new one, whole (it opens, passes quick_check,
  app.ini's dbHash is the MD5 of its dbName), nothing half-done is left in the offline storage,
  the basket and the saved specifications are byte for byte as they were;
- saving, renaming, replacing and deleting saved specifications: the store opens, passes
  quick_check and holds the state before the change that was killed or after it.

usage: crashkill.py BUILD_DIR SCRATCH_DIR RUNS [SEED]
prints one line: "update-runs update-inconsistent specification-runs specification-inconsistent seed"
"""
import hashlib
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

BUILD, SCRATCH, RUNS = sys.argv[1], sys.argv[2], int(sys.argv[3])
SEED = int(sys.argv[4]) if len(sys.argv) > 4 else random.randrange(1 << 30)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from catalogueserver import CatalogueServer  # noqa: E402

CHILD = os.path.join(BUILD, "bench", "crashkill", "bench-crashkill")
OLD_DATE, NEW_DATE = "15.12.2026", "16.12.2026"


def installation(name):
    root = os.path.join(SCRATCH, name)
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.join(root, "Win32"))
    os.makedirs(os.path.join(root, "home"))
    return root


def child(root, *args, timeout=120):
    env = dict(os.environ, HOME=os.path.join(root, "home"), XDG_CONFIG_HOME=os.path.join(root, "home", ".config"),
               QT_QPA_PLATFORM="offscreen")
    return subprocess.Popen([CHILD] + list(args), cwd=os.path.join(root, "Win32"), env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)


def finish(process, timeout=120):
    out, _ = process.communicate(timeout=timeout)
    return process.returncode, out.decode("utf-8", "replace").strip()


def kill_after(process, seconds):
    """Kills the process by its id after `seconds`, unless it has ended; whether it was killed."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and process.poll() is None:
        time.sleep(0.002)
    if process.poll() is None:
        os.kill(process.pid, signal.SIGKILL)
        process.wait()
        return True
    return False


def snapshot(root, names):
    files = {}
    for name in names:
        path = os.path.join(root, "data", "Databases", name)
        if os.path.exists(path):
            files[name] = hashlib.md5(open(path, "rb").read()).hexdigest()
    return files


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def update_runs(server, trees, rng):
    """Each run: a fresh installation with the old catalogue, the basket and a saved specification;
    the newer catalogue's update killed after a random part of its usual time."""
    inconsistent = 0
    root = installation("update-template")
    server.serve_tree(trees[0])
    server.write_deployment(root)
    code, out = finish(child(root, "update"))
    if code != 0:
        raise RuntimeError("the first update failed: " + out)
    databases = os.path.join(root, "data", "Databases")
    user_files = [md5("basket") + ".sqlite", md5("specifications") + ".sqlite"]
    with sqlite3.connect(os.path.join(databases, user_files[0])) as basket:
        basket.execute("CREATE TABLE basket (basket_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, product_id INTEGER "
                       "NOT NULL, quantity INTEGER NOT NULL, title VARCHAR(255) NOT NULL, measure VARCHAR(12) NOT NULL, "
                       "price_value INTEGER, weight REAL, volume REAL)")
        basket.execute("INSERT INTO basket (product_id, quantity, title, measure, price_value) "
                       "VALUES (111001, 3, 'Выключатель автоматический ВА-101', 'шт.', 45000)")
    with open(os.path.join(databases, md5("basket") + ".ini"), "w") as descriptor:
        descriptor.write("[General]\nName=basket\nVersion=0.1\nDescription=BasketDatabase\nEstimatedSize=100\n"
                         "Driver=QSQLITE")
    # saved specifications, made by the program's store (killed at some moment of its changes)
    kill_after(child(root, "specifications", "1", os.path.join(root, "template.journal")), 0.3)
    # a typical update's length, to draw the kill moments from
    server.serve_tree(trees[1])
    trial = os.path.join(SCRATCH, "update-trial")
    shutil.rmtree(trial, ignore_errors=True)
    shutil.copytree(root, trial, symlinks=True)
    started = time.monotonic()
    finish(child(trial, "update"))
    usual = time.monotonic() - started
    for run in range(RUNS):
        work = os.path.join(SCRATCH, "update-run")
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(root, work, symlinks=True)
        server.write_deployment(work)
        before = snapshot(work, user_files)
        moment = rng.uniform(0.05, 1.0) * usual
        process = child(work, "update")
        killed = kill_after(process, moment)
        if not killed:
            process.communicate()
        problems = []
        left = work + "-left"  # as the kill left it, to look into when it is not consistent
        shutil.rmtree(left, ignore_errors=True)
        shutil.copytree(work, left, symlinks=True)
        code, out = finish(child(work, "start"))
        if code != 0:
            problems.append("the start after the kill failed (%d): %s" % (code, out))
        code, out = finish(child(work, "check", OLD_DATE, NEW_DATE))
        if code != 0:
            problems.append(out)
        if snapshot(work, user_files) != before:
            problems.append("the basket or the saved specifications changed")
        if problems:
            inconsistent += 1
            kept = os.path.join(SCRATCH, "update-run-%d" % run)
            shutil.rmtree(kept, ignore_errors=True)
            shutil.move(left, kept)
            print("update run %d (kill at %.3f s of %.3f): %s" % (run, moment, usual, "; ".join(problems)),
                  file=sys.stderr)
    return inconsistent


def specification_runs(rng):
    inconsistent = 0
    root = installation("specifications-run")
    journal = os.path.join(root, "changes.journal")
    for run in range(RUNS):
        process = child(root, "specifications", str(rng.randrange(1 << 30)), journal)
        kill_after(process, rng.uniform(0.05, 0.8))
        if process.poll() is None:
            process.kill()
        process.wait()
        if process.returncode != -signal.SIGKILL:
            inconsistent += 1
            print("specification run %d ended by itself: %s" % (run, process.stdout.read().decode()), file=sys.stderr)
            continue
        finish(child(root, "start"))
        code, out = finish(child(root, "specifications-check", journal))
        if code != 0:
            inconsistent += 1
            print("specification run %d: %s" % (run, out), file=sys.stderr)
        # the next run goes on from what this one left, in a journal of its own
        os.remove(journal)
    return inconsistent


def main():
    rng = random.Random(SEED)
    os.makedirs(SCRATCH, exist_ok=True)
    server = CatalogueServer(BUILD, os.path.join(SCRATCH, "server"))
    trees = [server.publish("old", revision=0), server.publish("new", revision=1)]
    server.start(trees[0])
    try:
        updates = update_runs(server, trees, rng)
    finally:
        server.stop()
    specifications = specification_runs(rng)
    print(RUNS, updates, RUNS, specifications, SEED)


main()
