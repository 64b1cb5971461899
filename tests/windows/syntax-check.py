#!/usr/bin/env python3
"""Compiles every source of the program and its library for Windows in syntax-only mode.

The file list and each file's defines and include folders come from the build's
compile_commands.json, so a source added to the build is checked without being named here.
The MinGW-w64 cross compiler parses each file with _WIN32 defined, so the Windows branches
(#ifdef Q_OS_WIN) are the ones compiled. Qt's headers are platform-neutral and are used as they
are. The third-party headers (libzip, libxlsxwriter, libsodium) live in /usr/include, which
cannot be handed to the cross compiler whole (it would find glibc's headers before its own):
only the headers of those libraries are linked into a folder of their own in the build tree.

Exit status 1 with the compiler's messages when any file fails.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

# The targets whose sources are the program and its library.
TARGETS = ("nevk", "nevk-app")
# Sources left out, each with the reason (none today).
EXCLUDED = {}
# Folders whose headers belong to the build machine: never handed to the cross compiler.
HOST_INCLUDE_DIRS = ("/usr/include", "/usr/local/include")
# Packages whose headers are the build machine's C library and kernel: MinGW-w64 has its own.
HOST_PACKAGES = ("libc6-dev", "linux-libc-dev", "libstdc++", "libgcc", "gcc-", "g++-")

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)


def entries(compile_commands, source_dir):
    with open(compile_commands, encoding="utf-8") as f:
        for entry in json.load(f):
            words = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
            output = words[words.index("-o") + 1] if "-o" in words else entry.get("output", "")
            if not any(output.startswith("CMakeFiles/%s.dir/" % t) for t in TARGETS):
                continue
            yield entry["file"], words


def cross_flags(words):
    """The defines, warnings and include folders of a host command, less the host's own folders."""
    flags = []
    it = iter(words[1:])
    for word in it:
        if word in ("-I", "-isystem", "-D"):
            word += next(it)
        if word.startswith(("-D", "-W")):
            flags.append(word)
        elif word.startswith(("-I", "-isystem")):
            kind = "-isystem" if word.startswith("-isystem") else "-I"
            path = word[len(kind):]
            if path in HOST_INCLUDE_DIRS or "/mkspecs/" in path or re.fullmatch(r"/usr/include/[^/]+-linux-gnu", path):
                continue
            flags += [kind, path]
    return flags


def compiler_search_dirs(compiler):
    result = subprocess.run([compiler, "-xc++", "-E", "-v", "-"], input="", capture_output=True, text=True)
    dirs, inside = [], False
    for line in result.stderr.splitlines():
        if line.startswith("#include <...> search starts here"):
            inside = True
        elif line.startswith("End of search list"):
            break
        elif inside:
            dirs.append(line.strip())
    return dirs


def owner_package(path):
    result = subprocess.run(["dpkg", "-S", os.path.realpath(path)], capture_output=True, text=True)
    return result.stdout.split(":")[0] if result.returncode == 0 else ""


def third_party_headers(sources, search_dirs, shadow_dir, own_dirs):
    """Links into shadow_dir every header the sources reach that lies in the host's folders,
    belongs to a library package (not to the host's C library) and that the cross compiler lacks."""
    os.makedirs(shadow_dir, exist_ok=True)
    host_dirs = [d for d in HOST_INCLUDE_DIRS if os.path.isdir(d)]
    host_dirs += [os.path.join("/usr/include", d) for d in os.listdir("/usr/include") if d.endswith("-linux-gnu")]
    pending = list(sources)
    seen_files, linked = set(), {}
    while pending:
        path = pending.pop()
        if path in seen_files:
            continue
        seen_files.add(path)
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        for name in INCLUDE_RE.findall(text):
            # The program's own headers are followed: they may include a library's.
            own = [os.path.join(d, name) for d in [os.path.dirname(path)] + own_dirs]
            own = [f for f in own if os.path.isfile(f) and any(f.startswith(d + os.sep) for d in own_dirs)]
            if own:
                pending.append(own[0])
                continue
            top = name.split("/")[0]
            if top in linked or any(os.path.exists(os.path.join(d, name)) for d in search_dirs):
                if linked.get(top):
                    pending.append(os.path.join(linked[top], name[len(top):].lstrip("/")) if "/" in name else linked[top])
                continue
            for host in host_dirs:
                candidate = os.path.join(host, name)
                if os.path.isfile(candidate):
                    if owner_package(candidate).startswith(HOST_PACKAGES):
                        break
                    origin = os.path.join(host, top)
                    link = os.path.join(shadow_dir, top)
                    if not os.path.lexists(link):
                        os.symlink(origin, link)
                    linked[top] = origin
                    pending.append(candidate)
                    # Headers of the same library include each other by plain names.
                    if os.path.isdir(origin):
                        for root, _, files in os.walk(origin):
                            pending += [os.path.join(root, f) for f in files if f.endswith(".h")]
                    break
    return sorted(linked)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--compile-commands", required=True)
    parser.add_argument("--compiler", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--work-dir", required=True, help="folder in the build tree for the linked headers")
    parser.add_argument("--jobs", type=int, default=6)
    args = parser.parse_args()

    try:
        subprocess.run([args.compiler, "--version"], capture_output=True, check=True)
    except (OSError, subprocess.CalledProcessError):
        print("windows syntax check: %s is missing: run scripts/install-deps --tests" % args.compiler)
        return 1

    if not os.path.isfile(args.compile_commands):
        print("windows syntax check: %s is missing: configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON"
              % args.compile_commands)
        return 1
    jobs = [(file, words) for file, words in entries(args.compile_commands, args.source_dir)
            if os.path.relpath(file, args.source_dir) not in EXCLUDED]
    if not jobs:
        print("windows syntax check: no sources of %s in %s" % (", ".join(TARGETS), args.compile_commands))
        return 1
    shadow = os.path.join(args.work_dir, "third-party-include")
    linked = third_party_headers([f for f, _ in jobs], compiler_search_dirs(args.compiler), shadow,
                                 [args.source_dir])
    print("windows syntax check: %d sources; third-party headers: %s" % (len(jobs), ", ".join(linked) or "none"))
    for file, reason in EXCLUDED.items():
        print("windows syntax check: left out %s: %s" % (file, reason))

    def check(job):
        file, words = job
        command = [args.compiler, "-fsyntax-only", "-std=c++17", "-DUNICODE", "-D_UNICODE"]
        command += cross_flags(words) + ["-isystem", shadow, file]
        result = subprocess.run(command, capture_output=True, text=True)
        return file, result.returncode, result.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for file, code, messages in pool.map(check, jobs):
            name = os.path.relpath(file, args.source_dir)
            if code != 0:
                failed += 1
                print("FAIL %s\n%s" % (name, messages))
            else:
                print("ok   %s%s" % (name, "\n" + messages if messages else ""))
    print("%d passed, %d failed" % (len(jobs) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
