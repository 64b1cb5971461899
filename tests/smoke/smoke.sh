#!/usr/bin/env bash
# smoke.sh BUILD_DIR normal|unwritable
# Installs the program into a fresh folder, starts it from ROOT/Win32 with --smoke-test and checks
# that it loaded its root document and laid out its data directory.
set -u
build=$1
variant=$2
root=$(mktemp -d "${TMPDIR:-/tmp}/nevk-smoke-XXXXXX")
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root" >/dev/null || { echo "install failed"; exit 1; }
for f in Win32/nevk-app Win32/translations/qt_ru.qm Win32/translations/qtbase_ru.qm Win32/updater.sh; do
    [ -e "$root/$f" ] || { echo "missing from the installation folder: $f"; exit 1; }
done
export HOME="$root/home" XDG_CONFIG_HOME="$root/home/.config"
mkdir -p "$HOME"
if [ "$variant" = unwritable ]; then
    # Plain files where the logs and offline storage folders belong: nothing can be written
    # below them, even by root.
    mkdir -p "$root/data"
    : >"$root/data/logs"
    : >"$root/data/Databases"
fi
cd "$root/Win32"
timeout 90 ./nevk-app --smoke-test >"$root/stdout.txt" 2>&1
status=$?
if [ $status -ne 0 ]; then
    echo "nevk-app --smoke-test exited with $status"; cat "$root/stdout.txt"; exit 1
fi
if [ "$variant" = normal ]; then
    log=$(ls "$root"/data/logs/*.log 2>/dev/null | head -n 1)
    [ -n "$log" ] || { echo "no log file written"; exit 1; }
    head -n 2 "$log" | tail -n 1 | grep -qx -- "$(printf -- '-%.0s' $(seq 81))" || { echo "log does not begin with the separator"; cat "$log"; exit 1; }
    grep -q "Smoke test: root document loaded" "$log" || { echo "root document not reported loaded"; cat "$log"; exit 1; }
    [ -d "$root/data/Databases" ] || { echo "offline storage directory missing"; exit 1; }
    [ ! -e "$root/data/f" ] || { echo "documents directory made at start"; exit 1; }
fi
echo "smoke $variant: ok"
