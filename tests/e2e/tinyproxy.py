"""Debian's tinyproxy for one scenario: on 127.0.0.1 at a free port, tunnelling with CONNECT,
optionally behind basic authentication; its log says which tunnels it opened."""
import ctypes
import os
import signal
import socket
import subprocess
import time


def _die_with_parent():
    """Runs in the child before tinyproxy: it is killed when this scenario's process ends."""
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class TinyProxy:
    def __init__(self, work_dir, user=None, password=None):
        self.work_dir = work_dir
        self.user = user
        self.password = password
        self.port = None
        self.process = None
        self.log_file = os.path.join(work_dir, "tinyproxy.log")

    @property
    def url(self):
        return "http://127.0.0.1:%d" % self.port

    @property
    def name(self):
        return "127.0.0.1:%d" % self.port

    def start(self, attempts=3):
        os.makedirs(self.work_dir, exist_ok=True)
        for _ in range(attempts):
            with socket.socket() as probe:
                probe.bind(("127.0.0.1", 0))
                port = probe.getsockname()[1]
            config = os.path.join(self.work_dir, "tinyproxy.conf")
            with open(config, "w") as out:
                out.write("Port %d\nListen 127.0.0.1\nTimeout 30\nLogLevel Connect\nMaxClients 50\nAllow 127.0.0.1\n" % port)
                if self.user:
                    out.write("BasicAuth %s %s\n" % (self.user, self.password))
            self.process = subprocess.Popen(["tinyproxy", "-d", "-c", config], stdin=subprocess.DEVNULL,
                                            stdout=open(self.log_file, "w"), stderr=subprocess.STDOUT,
                                            preexec_fn=_die_with_parent)
            deadline = time.time() + 10
            while time.time() < deadline and self.process.poll() is None:
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
                    self.port = port
                    return self
                except OSError:
                    time.sleep(0.05)
            self.stop()
        raise RuntimeError("tinyproxy did not start (scripts/install-deps --tests installs it): " + self.log())

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def log(self):
        return open(self.log_file, encoding="utf-8", errors="replace").read() if os.path.exists(self.log_file) else ""

    def tunnels_to(self, port):
        return self.log().count("CONNECT 127.0.0.1:%d " % port)
