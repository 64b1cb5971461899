"""Debian's nginx serving a published catalogue as static files, for the end-to-end tests.

The server block is the sample configuration of docs/nginx-catalogue.conf with this run's port
(127.0.0.1, picked free), certificate and tree, and an internet-test path; nginx runs from a
prefix folder of its own, in the foreground, and stops with the test. Its access log gives each
request with its Range and If-Range headers, its status and its timing."""
import os
import re
import shutil
import socket
import subprocess
import time

from processes import end as end_process

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SAMPLE = os.path.join(SOURCE_DIR, "docs", "nginx-catalogue.conf")
NGINX = shutil.which("nginx") or "/usr/sbin/nginx"

LOG_FORMAT = ('$request_method $request_uri $status range="$http_range" if_range="$http_if_range" '
              'connection=$connection msec=$msec request_time=$request_time bytes=$body_bytes_sent')


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class NginxServer:
    def __init__(self, work_dir, certs):
        self.work_dir = work_dir
        self.certs = certs
        self.port = None
        self.process = None
        self.tree = None
        # The tree nginx serves is reached through this link, so a newer tree replaces it at once.
        self.root = os.path.join(work_dir, "published")

    @property
    def origin(self):
        return "https://127.0.0.1:%d" % self.port

    def serve_tree(self, tree):
        self.tree = tree
        link = self.root + ".new"
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(tree, link)
        os.replace(link, self.root)

    def _config(self, file_rate):
        server = open(SAMPLE, encoding="utf-8").read()
        server = re.sub(r"(?m)^\s*#.*\n", "", server)
        server = server.replace("listen 443 ssl;", "listen 127.0.0.1:%d ssl;" % self.port)
        server = server.replace("/etc/ssl/nevk/server.pem", os.path.join(self.certs, "server.pem"))
        server = server.replace("/etc/ssl/nevk/server-key.pem", os.path.join(self.certs, "server-key.pem"))
        server = server.replace("/srv/nevk/published", self.root)
        extra = '    location = /reachability {\n        default_type text/plain;\n        return 200 "ok\\n";\n    }\n'
        if "rest" in file_rate:
            extra += "    location /f/rest/ {\n        limit_rate %d;\n    }\n" % file_rate["rest"]
        server = server.replace("    location / {", extra + "    location / {", 1)
        temp = os.path.join(self.work_dir, "temp")
        os.makedirs(temp, exist_ok=True)
        user = "user root;\n" if os.geteuid() == 0 else ""
        return (user + "worker_processes 1;\npid %s;\nerror_log %s warn;\nevents { worker_connections 256; }\n"
                "http {\n    log_format catalogue '%s';\n    access_log %s catalogue;\n"
                "    client_body_temp_path %s/body;\n    proxy_temp_path %s/proxy;\n    fastcgi_temp_path %s/fastcgi;\n"
                "    uwsgi_temp_path %s/uwsgi;\n    scgi_temp_path %s/scgi;\n    types { application/zip zip; "
                "application/pdf pdf; image/png png; application/json json; }\n%s\n}\n") % (
            os.path.join(self.work_dir, "nginx.pid"), os.path.join(self.work_dir, "error.log"),
            LOG_FORMAT, os.path.join(self.work_dir, "access.log"), temp, temp, temp, temp, temp, server)

    def start(self, tree=None, file_rate=None):
        """Starts nginx (on the port it had, when started before). `file_rate`: bytes a second
        for {"rest": the archive and the installer}."""
        os.makedirs(self.work_dir, exist_ok=True)
        if tree:
            self.serve_tree(tree)
        if self.port is None:
            self.port = free_port()
        config = os.path.join(self.work_dir, "nginx.conf")
        with open(config, "w", encoding="utf-8") as out:
            out.write(self._config(file_rate or {}))
        self.process = subprocess.Popen([NGINX, "-p", self.work_dir, "-c", config, "-g", "daemon off;"],
                                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.work_dir, "nginx.err"), "a"))
        deadline = time.time() + 10
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("nginx did not start: " + open(os.path.join(self.work_dir, "nginx.err")).read())
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return self
            except OSError:
                time.sleep(0.05)
        raise RuntimeError("nginx does not listen on port %d" % self.port)

    def stop(self):
        """Stops at once: connections under way are cut."""
        end_process(self.process)
        self.process = None

    def requests(self):
        """The access log's lines as dictionaries: method, uri, status, range, if_range,
        connection, start and end (seconds), bytes."""
        path = os.path.join(self.work_dir, "access.log")
        if not os.path.exists(path):
            return []
        entries = []
        pattern = re.compile(r'^(\S+) (\S+) (\d+) range="([^"]*)" if_range="([^"]*)" connection=(\d+) '
                             r'msec=([\d.]+) request_time=([\d.]+) bytes=(\d+)$')
        for line in open(path, encoding="utf-8", errors="replace"):
            match = pattern.match(line.strip())
            if match:
                end = float(match.group(7))
                entries.append({"method": match.group(1), "uri": match.group(2).split("?")[0], "status": int(match.group(3)),
                                "range": match.group(4), "if_range": match.group(5).replace("\\x22", '"'),
                                "connection": int(match.group(6)), "start": end - float(match.group(8)),
                                "end": end, "bytes": int(match.group(9))})
        return entries

    def write_deployment(self, root, installer_key):
        with open(os.path.join(root, "deployment.ini"), "w", encoding="utf-8") as ini:
            ini.write("[server]\norigin=%s\nreachabilityUrl=%s/reachability\n" % (self.origin, self.origin))
            ini.write("reachabilityTimeoutMs=3000\nreachabilityCacheMs=1\n")
            ini.write("caCertificates=%s\ninstallerPublicKey=%s\n" % (os.path.join(self.certs, "ca.pem"), installer_key))
            ini.write("[map]\nservicesHost=http://127.0.0.1:9/\n")
