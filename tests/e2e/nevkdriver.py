"""Drives the installed nevk-app through its real window, as a user would.

The program is started in a fresh installation folder with $NEVK_UI_PROBE set, so it answers
where its items are (by objectName) over a local socket; input goes to the X server as real
mouse and keyboard events through xdotool. Screenshots are grabbed by the program itself.
"""
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

from processes import end as end_process


class ProbeError(RuntimeError):
    pass


class NevkApp:
    def __init__(self, build_dir, root=None, env=None, args=()):
        self.build_dir = build_dir
        self.root = root or tempfile.mkdtemp(prefix="nevk-e2e-")
        self.artifacts = os.environ.get("NEVK_TEST_ARTIFACTS_DIR", os.path.join(build_dir, "test-artifacts"))
        os.makedirs(self.artifacts, exist_ok=True)
        self.env = dict(os.environ)
        self.env.update({"HOME": os.path.join(self.root, "home"),
                         "XDG_CONFIG_HOME": os.path.join(self.root, "home", ".config")})
        self.env.update(env or {})
        # The probe answers in the window's device-independent pixels; X input is in the
        # screen's own, which a scale factor makes larger.
        self.scale = float(self.env.get("QT_SCALE_FACTOR") or 1)
        self.args = list(args)
        self.process = None
        self.sock = None
        self.reader = None

    # -- installation and process --------------------------------------------------------
    def install(self):
        subprocess.run(["cmake", "--install", self.build_dir, "--prefix", self.root],
                       check=True, stdout=subprocess.DEVNULL)
        os.makedirs(self.env["HOME"], exist_ok=True)
        return self

    @property
    def data_dir(self):
        return os.path.join(self.root, "data")

    def start(self, timeout=60):
        socket_path = os.path.join(self.root, "probe.sock")
        self.env["NEVK_UI_PROBE"] = socket_path
        self.process = subprocess.Popen([os.path.join(self.root, "Win32", "nevk-app")] + self.args,
                                        cwd=os.path.join(self.root, "Win32"), env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.root, "stderr.txt"), "w"))
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise ProbeError("nevk-app exited with %s" % self.process.returncode)
            try:
                self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                self.sock.connect(socket_path)
                self.reader = self.sock.makefile("r", encoding="utf-8")
                return self
            except OSError:
                self.sock.close()
                time.sleep(0.1)
        raise ProbeError("the UI probe did not answer within %s s" % timeout)

    def stop(self):
        if self.sock:
            self.sock.close()
            self.sock = None
        end_process(self.process, 15)

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    # -- the probe -------------------------------------------------------------------------
    def _ask(self, **command):
        self.sock.sendall((json.dumps(command) + "\n").encode("utf-8"))
        line = self.reader.readline()
        if not line:
            raise ProbeError("the program closed the probe")
        return json.loads(line)

    def find(self, name):
        return self._ask(cmd="find", name=name)["items"]

    def prop(self, name, prop, index=0):
        reply = self._ask(cmd="prop", name=name, prop=prop, index=index)
        if not reply["ok"]:
            raise ProbeError("%s.%s: %s" % (name, prop, reply.get("error")))
        return reply["value"]

    def focus(self):
        """The objectNames of the item with the keyboard focus and of the items it lies in,
        innermost first."""
        return self._ask(cmd="focus")["names"]

    def tab_to(self, name, most=40, key="Tab"):
        """Presses Tab (or `key`) until the focus is in the item named `name`; returns the
        presses it took."""
        for presses in range(1, most + 1):
            before = self.focus()
            self.key(key)
            # The key reaches the program through the X server, the question through its socket:
            # the focus is read again until the key has moved it.
            try:
                now = self.wait_for(lambda: self.focus() != before and self.focus(), 3, "the focus to move")
            except ProbeError:
                now = before
            if name in now:
                return presses
        raise ProbeError("%s did not reach %s in %d presses (focus in %s)" % (key, name, most, self.focus()))

    def screenshot(self, name):
        path = os.path.join(self.artifacts, name + ".png")
        if not self._ask(cmd="grab", path=path)["ok"]:
            raise ProbeError("could not grab the window into " + path)
        return path

    def wait_for(self, condition, timeout=30, what="condition"):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = condition()
            if value:
                return value
            time.sleep(0.1)
        raise ProbeError("timed out waiting for " + what)

    def visible_item(self, name, index=0, timeout=30):
        def pick():
            items = [i for i in self.find(name) if i.get("visible")]
            return items[index] if len(items) > index else None
        return self.wait_for(pick, timeout, "a visible %s" % name)

    # -- real input through the X server -----------------------------------------------------
    def click(self, name, index=0, timeout=30, dx=None, dy=None):
        item = self.visible_item(name, index, timeout)
        self.click_at(item["x"] + (item["w"] / 2 if dx is None else dx),
                      item["y"] + (item["h"] / 2 if dy is None else dy))
        return item

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)

    def key(self, *keys):
        subprocess.run(["xdotool", "key"] + list(keys), check=True)

    def type_into(self, name, text, attempts=3):
        """Types `text` over the field's text until the field holds it. xdotool types a Cyrillic
        letter by mapping it to a spare key code first, and on a loaded machine the program can
        read the key before the mapping: the letter is lost, so the field is typed again."""
        for _ in range(attempts):
            self.click(name)
            self.key("ctrl+a")
            subprocess.run(["xdotool", "type", "--delay", "120", text], check=True)
            try:
                return self.wait_prop(name, "text", text, timeout=3)
            except ProbeError:
                pass
        return self.wait_prop(name, "text", text, timeout=1)

    # -- several items of one name, and the program's top-level dialogs -----------------------
    def visible_items(self, name):
        """The visible items of a name, top to bottom, each with its probe index."""
        items = []
        for index, item in enumerate(self.find(name)):
            if item.get("visible"):
                item["index"] = index
                items.append(item)
        return sorted(items, key=lambda i: (i["y"], i["x"]))

    def click_at(self, x, y):
        """A click at a point given in the window's device-independent pixels."""
        x, y = int(x * self.scale), int(y * self.scale)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
        time.sleep(0.05)
        subprocess.run(["xdotool", "click", "1"], check=True)

    def click_item(self, item):
        self.click_at(item["x"] + item["w"] / 2, item["y"] + item["h"] / 2)

    def wait_prop(self, name, prop, expected, timeout=30, index=0):
        """Waits until NAME.PROP equals `expected` (or satisfies it, when it is callable)."""
        test = expected if callable(expected) else (lambda v: v == expected)
        last = []

        def check():
            try:
                last[:] = [self.prop(name, prop, index)]
            except ProbeError as error:
                last[:] = [str(error)]
                return False
            return test(last[0])
        try:
            return self.wait_for(check, timeout, "%s.%s == %r" % (name, prop, expected))
        except ProbeError:
            raise ProbeError("%s.%s stayed %r (waited for %r)" % (name, prop, last[0] if last else None, expected))

    def status(self):
        return self.prop("fileManager", "status")

    def dialog_window(self, title, timeout=30):
        """The X window id of the program's message dialog with this title (a top-level window
        of its own, which the probe does not see)."""
        def search():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                                    "--name", "^%s$" % title], capture_output=True, text=True)
            ids = found.stdout.split()
            return ids[-1] if ids else None
        return self.wait_for(search, timeout, "the dialog " + title)

    def answer_dialog(self, title, key="Return"):
        """Gives the dialog the keyboard focus and presses a key on it (Return: its default button)."""
        window = self.dialog_window(title)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        subprocess.run(["xdotool", "key", key], check=True)

    def screenshot_screen(self, name):
        """The whole screen, with the dialogs the window grab leaves out."""
        path = os.path.join(self.artifacts, name + ".png")
        subprocess.run(["import", "-window", "root", path], check=True)
        return path
