#!/usr/bin/env bash
# Runs the Windows layer's test program under Wine, in a Wine prefix made fresh in the build
# tree for every run. No display is needed: Wine's first start (wineboot) and the test program
# run with DISPLAY unset, so nothing tries to open a window.
# Usage: run-under-wine.sh PROGRAM.exe UPDATER.bat WORK_DIR
set -euo pipefail
program=$1
updater=$2
work_dir=$3
limit=180 # seconds, for each of Wine's first start and the test run

wine=$(command -v wine64 || true)
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || [ ! -x /usr/lib/wine/wineserver64 ] || wineserver=/usr/lib/wine/wineserver64
if [ -z "$wine" ] || [ -z "$wineserver" ]; then
    echo "windows layer: wine64 is missing: run scripts/install-deps --tests"
    exit 1
fi
if [ ! -f "$program" ]; then
    echo "windows layer: $program was not built: the MinGW-w64 compiler was missing when the build was" \
        "configured (run scripts/install-deps --tests, then configure and build again)"
    exit 1
fi

export WINEPREFIX=$work_dir/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko installer prompts
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# Stops this prefix's Wine server (and whatever still runs in it), never another prefix's.
stop_wine() { "$wineserver" -k 2>/dev/null || true; }
trap stop_wine EXIT

if ! timeout "$limit" "$wine" wineboot --init >"$work_dir/wineboot.log" 2>&1; then
    echo "windows layer: Wine's first start failed or took over $limit s:"
    cat "$work_dir/wineboot.log"
    exit 1
fi

# An installation folder for the self-update case: ROOT\Win32\updater.bat as it is shipped.
root=$WINEPREFIX/drive_c/nevk-root
mkdir -p "$root/Win32"
cp "$updater" "$root/Win32/"
cp "$program" "$WINEPREFIX/drive_c/tst_windowslayer.exe"

timeout "$limit" "$wine" 'C:\tst_windowslayer.exe' 'C:\nevk-root'
