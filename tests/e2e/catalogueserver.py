"""The project's own catalogue server for the end-to-end tests.

Publishes a catalogue with catalogue-maker (or takes the tiny tree the build made), makes a CA
and a server certificate for the run, starts catalogue-server over TLS on 127.0.0.1 with a port
it picks itself, and writes ROOT/deployment.ini so that the installed program talks to it.
"""
import os
import ssl
import subprocess
import urllib.request

from processes import end as end_process


class CatalogueServer:
    def __init__(self, build_dir, work_dir):
        self.build_dir = build_dir
        self.work_dir = work_dir
        self.maker = os.path.join(build_dir, "tools", "catalogue-maker", "catalogue-maker")
        self.server = os.path.join(build_dir, "tools", "catalogue-server", "catalogue-server")
        self.certs = os.path.join(work_dir, "certs")
        self.tree = os.path.join(build_dir, "fixtures", "tiny-published")
        self.process = None
        self.port = None

    @property
    def origin(self):
        return "https://127.0.0.1:%d" % self.port

    # -- catalogues ---------------------------------------------------------------------------
    def publish(self, name, size="tiny", revision=0):
        """Publishes a catalogue into WORK/NAME and returns the tree. The installer of every tree
        is signed with the key of the build's tiny tree, so one deployment.ini fits them all."""
        tree = os.path.join(self.work_dir, name)
        secret = os.path.join(self.build_dir, "fixtures", "tiny-published", "private", "installer-secret-key.txt")
        subprocess.run([self.maker, "--quiet", "--size", size, "--revision", str(revision),
                        "--out", os.path.join(self.work_dir, name + ".sqlite"), "--publish", tree,
                        "--signing-key", secret], check=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        return tree

    # -- the server process ---------------------------------------------------------------------
    def start(self, tree=None, behaviours=(), port=0):
        """Starts the server; `port` 0 lets it pick a free one (a stopped server can be started
        again on the port it had, so that a written deployment.ini stays right)."""
        if tree:
            self.tree = tree
        os.makedirs(self.work_dir, exist_ok=True)
        if not os.path.exists(os.path.join(self.certs, "server.pem")):
            subprocess.run([self.server, "make-certs", self.certs], check=True)
        command = [self.server, "serve", "--tree", self.tree,
                   "--cert", os.path.join(self.certs, "server.pem"),
                   "--key", os.path.join(self.certs, "server-key.pem"),
                   "--log", os.path.join(self.work_dir, "requests.log"), "--port", str(port),
                   "--exit-on-stdin-eof"]
        for b in behaviours:
            command += ["--behaviour", b]
        # The server ends when its standard input closes, so it never outlives the test.
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=open(os.path.join(self.work_dir, "server.err"), "w"))
        line = self.process.stdout.readline().decode().strip()
        if not line.isdigit():
            raise RuntimeError("catalogue-server did not start: " + open(os.path.join(self.work_dir, "server.err")).read())
        self.port = int(line)
        return self

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.stdin.close()
        end_process(self.process)

    def _control(self, path, body=b""):
        context = ssl.create_default_context(cafile=os.path.join(self.certs, "ca.pem"))
        request = urllib.request.Request(self.origin + path, data=body, method="POST")
        with urllib.request.urlopen(request, context=context, timeout=10) as answer:
            return answer.read()

    def serve_tree(self, tree):
        """From now on the server answers from another published tree."""
        self.tree = tree
        self._control("/control/tree", tree.encode())

    def set_behaviour(self, assignment):
        self._control("/control/behaviour", assignment.encode())

    def requests(self):
        with open(os.path.join(self.work_dir, "requests.log"), encoding="utf-8", errors="replace") as log:
            return log.read()

    # -- the program's side -----------------------------------------------------------------------
    def write_deployment(self, root, reachable=True):
        """ROOT/deployment.ini for the installed program: this server's origin, its internet test
        path (or a closed port when `reachable` is false), the run's CA and the installer key."""
        key_file = os.path.join(self.build_dir, "fixtures", "tiny-published", "installer-public-key.txt")
        key = open(key_file).read().strip()
        reachability = self.origin + "/reachability" if reachable else "http://127.0.0.1:9/"
        with open(os.path.join(root, "deployment.ini"), "w", encoding="utf-8") as ini:
            ini.write("[server]\n")
            ini.write("origin=%s\n" % self.origin)
            ini.write("reachabilityUrl=%s\n" % reachability)
            ini.write("reachabilityTimeoutMs=3000\n")
            ini.write("reachabilityCacheMs=1\n")
            ini.write("caCertificates=%s\n" % os.path.join(self.certs, "ca.pem"))
            ini.write("installerPublicKey=%s\n" % key)
            # The contact page's map never leaves the machine.
            ini.write("[map]\nservicesHost=http://127.0.0.1:9/\n")
